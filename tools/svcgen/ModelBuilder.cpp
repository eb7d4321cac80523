// Turns class heads and member declarations into service and bean models.
#include "tools/svcgen/ModelBuilder.h"

#include <utility>

#include "tools/svcgen/NamespaceHost.h"

// Builds the service and bean models from the calls the grammar makes while it reads a header.
// Each class head pushes an entry on open_ and each closing brace pops one, so the last entry
// tells which class a member declaration belongs to. MemberDeclaration resolves the shared type
// once, then stores each declarator as a bean member or passes it to FunctionMember for a service
// method. Types resolve against classNames_, which BeginClass fills, so a class has to be opened
// before a type can name it.
ModelBuilder::ModelBuilder(ServiceDescription& description, KnownClassNames& classNames,
                           std::string serviceClassName, std::ostream& messages)
    : description_(description),
      classNames_(classNames),
      serviceClassName_(std::move(serviceClassName)),
      messages_(messages) {}

void ModelBuilder::BeginClass(const std::string& name) {
  if (classNames_.Contains(name)) {
    // The skipped body still gets an entry, so that the EndClass of its brace pops this one and
    // not the enclosing class.
    open_.push_back(OpenClass{KIND_SKIPPED, 0});
    return;
  }
  if (name == serviceClassName_) {
    ServiceClass service;
    service.className = name;
    service.wrapperClassName = name + "Wrapper";
    description_.serviceClass = std::move(service);
    open_.push_back(OpenClass{KIND_SERVICE, 0});
  } else {
    BeanClass bean;
    bean.className = name;
    description_.beans.push_back(std::move(bean));
    // An index, not a pointer: a class nested in this one appends to beans and may move the
    // elements.
    open_.push_back(OpenClass{KIND_BEAN, description_.beans.size() - 1});
  }
  description_.classNamespaces[name] = ClassNamespaceUri(name);
  // Registered at the head, before the body, so a class can name itself: a member Point* next
  // inside Point resolves to TYPE_USER.
  classNames_.Add(name);
}

void ModelBuilder::EndClass() {
  if (!open_.empty()) open_.pop_back();
}

TypedName ModelBuilder::ResolveType(const SpecifierTexts& specifiers) const {
  // The last base word decides; long, short, signed and unsigned modify an
  // integer base (int when there is none). Combinations C++ has but the
  // engine cannot carry (long long, long double, wchar_t) keep code 0.
  TypedName type;
  std::string base;
  int longs = 0, shorts = 0;
  bool isUnsigned = false, isSigned = false;
  for (const std::string& text : specifiers) {
    if (text == "const") {
      type.isConst = true;
      continue;
    }
    if (!type.spelled.empty()) type.spelled += ' ';
    type.spelled += text;
    if (text == "long") {
      ++longs;
    } else if (text == "short") {
      ++shorts;
    } else if (text == "unsigned") {
      isUnsigned = true;
    } else if (text == "signed") {
      isSigned = true;
    } else {
      base = text;
    }
  }
  // For const unsigned long, spelled is now unsigned long, base is empty, longs is 1 and
  // isUnsigned is set, which gives TYPE_UNSIGNED_LONG below.
  const bool modified = longs + shorts > 0 || isUnsigned || isSigned;
  // Stays TYPE_NONE for void, for an unknown name, and when there are no words but const.
  TypeCode code = TYPE_NONE;
  if (base.empty() || base == "int") {
    if (longs > 1 || (longs && shorts)) {
      code = TYPE_NONE;
    } else if (longs) {
      code = isUnsigned ? TYPE_UNSIGNED_LONG : TYPE_LONG;
    } else if (shorts) {
      code = isUnsigned ? TYPE_UNSIGNED_SHORT : TYPE_SHORT;
    } else if (modified || base == "int") {
      code = isUnsigned ? TYPE_UNSIGNED_INT : TYPE_INT;
    }
  } else if (base == "char") {
    // signed char and plain char share TYPE_CHAR; only unsigned changes the code.
    if (!longs && !shorts) code = isUnsigned ? TYPE_UNSIGNED_CHAR : TYPE_CHAR;
  } else if (!modified) {
    if (base == "float") {
      code = TYPE_FLOAT;
    } else if (base == "double") {
      code = TYPE_DOUBLE;
    } else if (base == "bool") {
      code = TYPE_BOOL;
    } else if (base == "string") {
      code = TYPE_STRING;
    } else if (classNames_.Contains(base)) {
      // Returns here because TypeCodeName gives an empty name for TYPE_USER, which would overwrite
      // the class name.
      type.typeCode = TYPE_USER;
      type.typeName = base;
      return type;
    }
  }
  type.typeCode = code;
  type.typeName = TypeCodeName(code);
  return type;
}

void ModelBuilder::MemberDeclaration(const SpecifierTexts& specifiers,
                                     const DeclaratorList& declarators) {
  if (open_.empty()) return;
  const OpenClass current = open_.back();
  if (current.kind == KIND_SKIPPED) return;
  const TypedName type = ResolveType(specifiers);
  for (const Declarator& declarator : declarators) {
    if (declarator.isFunction) {
      FunctionMember(specifiers, type, declarator, current);
    } else if (current.kind == KIND_BEAN) {
      // Each declarator copies the shared type and adds its own operators: int a, *b; gives a with
      // 0 pointers and b with 1.
      TypedName member = type;
      member.name = declarator.name;
      member.pointers = declarator.indirection.pointers;
      member.reference = declarator.indirection.reference;
      member.line = declarator.line;
      description_.beans[current.beanIndex].members.push_back(std::move(member));
    } else {
      messages_ << "Ignoring variables in web service class : we dont wrap them :)\n";
    }
  }
}

void ModelBuilder::FunctionMember(const SpecifierTexts& specifiers, const TypedName& type,
                                  const Declarator& declarator, const OpenClass& current) {
  if (current.kind == KIND_BEAN) {
    messages_ << "Ignoring methods in a bean class\n";
    return;
  }
  // Without specifiers there is no return type, which is how constructors and destructors are
  // recognised.
  if (specifiers.empty()) {
    messages_ << "Ignoring constructor or destructor\n";
    return;
  }
  ServiceMethod method;
  method.name = declarator.name;
  method.returnType = type;
  method.returnType.name.clear();
  method.returnType.pointers = declarator.indirection.pointers;
  method.returnType.reference = declarator.indirection.reference;
  method.returnType.line = declarator.line;
  for (const Parameter& parameter : declarator.parameters) {
    TypedName typed = ResolveType(parameter.specifiers);
    typed.name = parameter.name;
    typed.pointers = parameter.indirection.pointers;
    typed.reference = parameter.indirection.reference;
    typed.line = parameter.line;
    method.parameters.push_back(std::move(typed));
  }
  if (description_.serviceClass) description_.serviceClass->methods.push_back(std::move(method));
}
