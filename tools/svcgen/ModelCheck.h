// Checks that every type of a parsed service can be carried by a generated
// wrapper before anything is generated.
#ifndef VELA_SVCGEN_MODELCHECK_H
#define VELA_SVCGEN_MODELCHECK_H

#include <ostream>

#include "tools/svcgen/ServiceDescription.h"

// Writes one line per type that cannot be mapped (naming its line, the item
// and why) to `messages`; true when there is none.
bool CheckModel(const ServiceDescription& description, std::ostream& messages);

#endif
