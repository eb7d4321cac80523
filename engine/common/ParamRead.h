// Reading one received parameter into a C++ variable of the type a service
// method takes, whatever XML Schema type the client sent it under: a value
// typed as that type is read directly, any other basic value (an untyped one
// too) is converted from its text. Generated wrappers use these; each returns false
// for a missing parameter or a text that is not a value of the wanted type,
// so the wrapper answers a fault instead of calling the service with junk.
#ifndef VELA_COMMON_PARAMREAD_H
#define VELA_COMMON_PARAMREAD_H

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <vela/common/GDefine.h>
#include <vela/common/IParam.h>
#include <vela/common/XsdType.h>

namespace vela_param_read {

// Types whose value is a text the conversions can start from.
inline bool HasText(XsdType type) {
  return type != USER_TYPE && type != XSD_ARRAY && type != XSD_REFERENCE;
}

inline bool TextAsBool(const VelaChar* text, bool& out) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  std::size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  if ((n == 4 && std::strncmp(text, "true", 4) == 0) || (n == 1 && text[0] == '1')) {
    out = true;
    return true;
  }
  if ((n == 5 && std::strncmp(text, "false", 5) == 0) || (n == 1 && text[0] == '0')) {
    out = false;
    return true;
  }
  return false;
}

// A whole text as a signed integer in [low, high].
inline bool TextAsInteger(const VelaChar* text, long long low, long long high, long long& out) {
  if (!text) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

inline bool TextAsReal(const VelaChar* text, double& out) {
  if (!text) return false;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end != '\0') return false;
  out = v;
  return true;
}

// A parameter typed as the wanted type is read directly; any other value,
// untyped ones included, from its text through fromText (a boolean reads
// as 0 or 1).
template <typename T, typename FromText>
bool ReadValue(IParam* param, XsdType wanted, T (IParam::*get)(), FromText fromText, T& out) {
  if (!param) return false;
  XsdType type = param->GetType();
  if (type == wanted) {
    out = (param->*get)();
    return true;
  }
  if (type == XSD_BOOL) {
    out = static_cast<T>(param->GetBool() ? 1 : 0);
    return true;
  }
  return HasText(type) && fromText(param->GetString(), out);
}

// The text must be a whole value in range.
template <typename T>
bool ReadInteger(IParam* param, XsdType wanted, T (IParam::*get)(), long long low, long long high, T& out) {
  return ReadValue(param, wanted, get, [low, high](const VelaChar* text, T& value) {
    long long v = 0;
    if (!TextAsInteger(text, low, high, v)) return false;
    value = static_cast<T>(v);
    return true;
  }, out);
}

template <typename T>
bool ReadReal(IParam* param, XsdType wanted, T (IParam::*get)(), T& out) {
  return ReadValue(param, wanted, get, [](const VelaChar* text, T& value) {
    double v = 0;
    if (!TextAsReal(text, v)) return false;
    value = static_cast<T>(v);
    return true;
  }, out);
}

}  // namespace vela_param_read

// "long" and "unsigned long" carry 32-bit values, as the engine writes them.
inline bool VelaReadParam(IParam* p, int& v) {
  return vela_param_read::ReadInteger<int>(p, XSD_INT, &IParam::GetInt, INT_MIN, INT_MAX, v);
}
inline bool VelaReadParam(IParam* p, unsigned int& v) {
  return vela_param_read::ReadInteger<unsigned int>(p, XSD_UNSIGNEDINT, &IParam::GetUnsignedInt, 0, UINT_MAX, v);
}
inline bool VelaReadParam(IParam* p, short& v) {
  return vela_param_read::ReadInteger<short>(p, XSD_SHORT, &IParam::GetShort, SHRT_MIN, SHRT_MAX, v);
}
inline bool VelaReadParam(IParam* p, unsigned short& v) {
  return vela_param_read::ReadInteger<unsigned short>(p, XSD_UNSIGNEDSHORT, &IParam::GetUnsignedShort, 0,
                                                      USHRT_MAX, v);
}
inline bool VelaReadParam(IParam* p, char& v) {
  return vela_param_read::ReadInteger<char>(p, XSD_CHAR, &IParam::GetChar, SCHAR_MIN, SCHAR_MAX, v);
}
inline bool VelaReadParam(IParam* p, unsigned char& v) {
  return vela_param_read::ReadInteger<unsigned char>(p, XSD_UNSIGNED_CHAR, &IParam::GetUnsignedChar, 0,
                                                     UCHAR_MAX, v);
}
inline bool VelaReadParam(IParam* p, long& v) {
  return vela_param_read::ReadInteger<long>(p, XSD_LONG, &IParam::GetLong, INT_MIN, INT_MAX, v);
}
inline bool VelaReadParam(IParam* p, unsigned long& v) {
  return vela_param_read::ReadInteger<unsigned long>(p, XSD_UNSIGNEDLONG, &IParam::GetUnsignedLong, 0, UINT_MAX,
                                                     v);
}
inline bool VelaReadParam(IParam* p, float& v) {
  return vela_param_read::ReadReal<float>(p, XSD_FLOAT, &IParam::GetFloat, v);
}
inline bool VelaReadParam(IParam* p, double& v) {
  return vela_param_read::ReadReal<double>(p, XSD_DOUBLE, &IParam::GetDouble, v);
}
inline bool VelaReadParam(IParam* p, bool& v) {
  if (!p) return false;
  XsdType type = p->GetType();
  if (type == XSD_BOOL) {
    v = p->GetBool();
    return true;
  }
  if (!vela_param_read::HasText(type)) return false;
  return vela_param_read::TextAsBool(p->GetString(), v);
}
// Any basic value reads as its text.
inline bool VelaReadParam(IParam* p, VelaString& v) {
  if (!p || !vela_param_read::HasText(p->GetType())) return false;
  const VelaChar* text = p->GetString();
  v = text ? text : "";
  return true;
}

#endif
