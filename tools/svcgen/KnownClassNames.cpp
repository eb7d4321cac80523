// Ordered, searchable list of the class names seen so far.
#include "tools/svcgen/KnownClassNames.h"

void KnownClassNames::Add(const std::string& name) {
  if (lookup_.insert(name).second) names_.push_back(name);
}
