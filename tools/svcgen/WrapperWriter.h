// Writes the C++ sources of a service library from the class model: the
// wrapper class declaration, its implementation (with the functions of every
// bean class) and the two library exports.
#ifndef VELA_SVCGEN_WRAPPERWRITER_H
#define VELA_SVCGEN_WRAPPERWRITER_H

#include <ostream>
#include <string>

#include "tools/svcgen/ServiceDescription.h"

// Each returns 0, or 1 after printing "No web service class found" to
// `messages` when the description has no service class. The model must have
// passed CheckModel.
int WriteWrapperDeclaration(const ServiceDescription& description, std::ostream& out, std::ostream& messages);
// `serviceName` names the WSDL schema namespace bean values are typed in.
int WriteWrapperImplementation(const ServiceDescription& description, const std::string& serviceName,
                               std::ostream& out,
                               std::ostream& messages);
int WriteExportFile(const ServiceDescription& description, std::ostream& out, std::ostream& messages);

#endif
