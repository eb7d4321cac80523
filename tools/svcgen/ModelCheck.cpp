// Types a wrapper can carry: the basic codes by value or reference, string
// the same way, beans by value, reference or single pointer; void only as a
// return.
#include "tools/svcgen/ModelCheck.h"

#include <set>
#include <string>

namespace {

std::string Spelled(const TypedName& typed) {
  std::string text = typed.spelled.empty() ? std::string("(no type)") : typed.spelled;
  if (typed.pointers) text += ' ' + std::string(typed.pointers, '*');
  if (typed.reference) text += " &";
  return text;
}

// Why `typed` cannot be carried, or empty when it can.
std::string Problem(const TypedName& typed, bool isReturn, bool isMember) {
  if (typed.typeCode == TYPE_NONE) {
    if (isReturn && typed.spelled == "void" && typed.pointers == 0 && !typed.reference) return "";
    return "has no XML Schema type";
  }
  if (typed.typeCode == TYPE_USER) {
    if (typed.pointers > 1) return "is a pointer to a pointer";
    if (isMember && typed.reference) return "is a reference member";
    return "";
  }
  if (typed.pointers > 0) return "is a pointer to a basic type";
  if (isMember && typed.reference) return "is a reference member";
  return "";
}

bool Report(const TypedName& typed, bool isReturn, bool isMember, const std::string& what,
            std::ostream& messages) {
  const std::string problem = Problem(typed, isReturn, isMember);
  if (problem.empty()) return true;
  messages << "Unknown type at line " << typed.line << ": \"" << Spelled(typed) << "\" of " << what << ' '
           << problem << '\n';
  return false;
}

}  // namespace

bool CheckModel(const ServiceDescription& description, std::ostream& messages) {
  bool ok = true;
  for (const BeanClass& bean : description.beans) {
    for (const TypedName& member : bean.members) {
      ok &= Report(member, false, true, "member " + member.name + " of " + bean.className, messages);
    }
  }
  if (description.serviceClass) {
    std::set<std::string> names;
    for (const ServiceMethod& method : description.serviceClass->methods) {
      // Operations are told apart by name alone.
      if (!names.insert(method.name).second) {
        messages << "Overloaded method at line " << method.returnType.line << ": " << method.name
                 << " is declared more than once\n";
        ok = false;
      }
      ok &= Report(method.returnType, true, false, "the return of " + method.name, messages);
      for (const TypedName& parameter : method.parameters) {
        ok &= Report(parameter, false, false, "parameter " + parameter.name + " of " + method.name, messages);
      }
    }
  }
  return ok;
}
