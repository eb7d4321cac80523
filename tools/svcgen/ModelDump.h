// A plain-text listing of a ServiceDescription, for looking at what the
// front end made of a header.
#ifndef VELA_SVCGEN_MODELDUMP_H
#define VELA_SVCGEN_MODELDUMP_H

#include <ostream>

#include "tools/svcgen/ServiceDescription.h"

// One line per class, member, method, parameter and namespace entry; a
// typed name shows as: <code> "<type name>" <name>.
void DumpModel(const ServiceDescription& description, std::ostream& out);

#endif
