// Writes the class model as indented text.
#include "tools/svcgen/ModelDump.h"

#include <string>

namespace {

// Lists a class model as text in a fixed order: header path, beans with their members, the service
// with its methods and parameters, then namespaces. DumpModel walks the model and leaves each
// typed name to WriteTyped, which writes no line end. A const Point* parameter p shows as 13
// "Point" const * p.
void WriteTyped(std::ostream& out, const TypedName& typed) {
  out << typed.typeCode << " \"" << typed.typeName << '"';
  if (typed.isConst) out << " const";
  if (typed.pointers) out << ' ' << std::string(typed.pointers, '*');
  if (typed.reference) out << " &";
  if (!typed.name.empty()) out << ' ' << typed.name;
}

}  // namespace

void DumpModel(const ServiceDescription& description, std::ostream& out) {
  out << "header " << description.headerPath << '\n';
  for (const BeanClass& bean : description.beans) {
    out << "bean " << bean.className << '\n';
    for (const TypedName& member : bean.members) {
      out << "  member ";
      WriteTyped(out, member);
      out << '\n';
    }
  }
  // A model without a service class still lists its beans and namespaces.
  if (!description.serviceClass) {
    out << "service (none)\n";
  } else {
    const ServiceClass& service = *description.serviceClass;
    out << "service " << service.className << " wrapper " << service.wrapperClassName << '\n';
    for (const ServiceMethod& method : service.methods) {
      out << "  method " << method.name << " returns ";
      WriteTyped(out, method.returnType);
      out << '\n';
      for (const TypedName& parameter : method.parameters) {
        out << "    parameter ";
        WriteTyped(out, parameter);
        out << '\n';
      }
    }
  }
  // The map iterates in class name order, not in the order of the class heads.
  for (const auto& entry : description.classNamespaces) {
    out << "namespace " << entry.first << ' ' << entry.second << '\n';
  }
}
