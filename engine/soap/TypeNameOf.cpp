// Schema names of the value types.
#include "engine/soap/TypeNameOf.h"

// Turns a value type into its XML Schema name with one switch over string literals, so the
// returned pointer stays valid for the whole run and is not to be freed.
const VelaChar* TypeNameOf(XsdType type) {
  switch (type) {
    case XSD_INT: return "int";
    case XSD_FLOAT: return "float";
    case XSD_STRING: return "string";
    case XSD_LONG: return "long";
    case XSD_SHORT: return "short";
    // The schema's byte is the signed 8-bit type; the unsigned one is unsignedByte below.
    case XSD_CHAR: return "byte";
    case XSD_UNSIGNEDLONG: return "unsignedLong";
    case XSD_BOOL: return "boolean";
    case XSD_UNSIGNEDINT: return "unsignedInt";
    case XSD_UNSIGNEDSHORT: return "unsignedShort";
    case XSD_UNSIGNED_CHAR: return "unsignedByte";
    case XSD_DOUBLE: return "double";
    case XSD_DECIMAL: return "decimal";
    case XSD_DURATION: return "duration";
    case XSD_DATETIME: return "dateTime";
    case XSD_TIME: return "time";
    case XSD_DATE: return "date";
    // TypeNameMap has no entry for the names from here to QName, so Lookup does not turn them back
    // into a type.
    case XSD_YEARMONTH: return "gYearMonth";
    case XSD_YEAR: return "gYear";
    case XSD_MONTHDAY: return "gMonthDay";
    case XSD_DAY: return "gDay";
    case XSD_MONTH: return "gMonth";
    case XSD_HEXBINARY: return "hexBinary";
    case XSD_BASE64BINARY: return "base64Binary";
    case XSD_ANYURI: return "anyURI";
    case XSD_QNAME: return "QName";
    case XSD_INTEGER: return "integer";
    default: return " ";
  }
}
