// XML Schema name of a value type, as written in xsi:type and arrayType.
#ifndef VELA_SOAP_TYPENAMEOF_H
#define VELA_SOAP_TYPENAMEOF_H

#include <vela/common/GDefine.h>
#include <vela/common/XsdType.h>

// A constant text; a single blank for types without a schema name.
const VelaChar* TypeNameOf(XsdType type);

#endif
