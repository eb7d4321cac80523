// The class names the parser has read in class heads, in the order it read
// them. The scanner consults them to tell class names from other identifiers.
#ifndef VELA_SVCGEN_KNOWNCLASSNAMES_H
#define VELA_SVCGEN_KNOWNCLASSNAMES_H

#include <string>
#include <unordered_set>
#include <vector>

class KnownClassNames {
 public:
  // Appends a name; a name already present is not added again.
  void Add(const std::string& name);
  bool Contains(const std::string& name) const { return lookup_.count(name) != 0; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> lookup_;
};

#endif
