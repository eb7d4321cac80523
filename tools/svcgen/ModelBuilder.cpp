// Turns class heads and member declarations into service and bean models.
#include "tools/svcgen/ModelBuilder.h"

#include <utility>

#include "tools/svcgen/NamespaceHost.h"

ModelBuilder::ModelBuilder(ServiceDescription& description, KnownClassNames& classNames,
                           std::string serviceClassName, std::ostream& messages)
    : description_(description),
      classNames_(classNames),
      serviceClassName_(std::move(serviceClassName)),
      messages_(messages) {}

void ModelBuilder::BeginClass(const std::string& name) {
  if (classNames_.Contains(name)) {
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
    open_.push_back(OpenClass{KIND_BEAN, description_.beans.size() - 1});
  }
  description_.classNamespaces[name] = ClassNamespaceUri(name);
  classNames_.Add(name);
}

void ModelBuilder::EndClass() {
  if (!open_.empty()) open_.pop_back();
}

TypedName ModelBuilder::ResolveType(const SpecifierTexts& specifiers) const {
  TypedName type;
  for (const std::string& text : specifiers) {
    TypeCode code = TYPE_NONE;
    if (text == "int") {
      code = TYPE_INT;
    } else if (text == "float") {
      code = TYPE_FLOAT;
    } else if (text == "string") {
      code = TYPE_STRING;
    } else if (text == "char") {
      code = TYPE_CHAR;
    } else if (text == "double") {
      code = TYPE_DOUBLE;
    } else if (classNames_.Contains(text)) {
      type.typeCode = TYPE_USER;
      type.typeName = text;
      continue;
    } else {
      continue;  // wchar_t, bool, short, long, signed, unsigned, void
    }
    type.typeCode = code;
    type.typeName = TypeCodeName(code);
  }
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
      TypedName member = type;
      member.name = declarator.name;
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
  if (specifiers.empty()) {
    messages_ << "Ignoring constructor or destructor\n";
    return;
  }
  ServiceMethod method;
  method.name = declarator.name;
  method.returnType = type;
  method.returnType.name.clear();
  for (const Parameter& parameter : declarator.parameters) {
    TypedName typed = ResolveType(parameter.specifiers);
    typed.name = parameter.name;
    method.parameters.push_back(std::move(typed));
  }
  if (description_.serviceClass) description_.serviceClass->methods.push_back(std::move(method));
}
