// Whether a text is a valid lexical form of a basic XML Schema type, and
// within the range this engine stores for it. Requests that declare a type
// with xsi:type are held to it, so "abc" typed int or month 13 typed
// dateTime is refused instead of being read as some other value.
#ifndef VELA_SOAP_LEXICALFORM_H
#define VELA_SOAP_LEXICALFORM_H

#include <string_view>

#include <vela/common/GDefine.h>
#include <vela/common/XsdType.h>

// The basic type a schema type name stands for: every name TypeNameOf
// gives (hexBinary, base64Binary, anyURI, QName and the g* types
// included), XSD_UNKNOWN for any other name.
XsdType SchemaTypeOf(std::string_view name);

// True when `text` (leading and trailing blanks allowed where the schema
// collapses them) is a valid lexical form of `type` whose value fits the
// storage of the type ("long", "integer" and "unsignedLong" are 32-bit
// here). Types without a checkable form (string, anyURI, arrays, user
// types, unknown) always pass.
bool IsValidLexicalForm(XsdType type, std::string_view text);

#endif
