// The value union passed through the engine's interfaces and by generated
// wrappers. Every member starts at the first byte.
#ifndef VELA_COMMON_PARAMVALUE_H
#define VELA_COMMON_PARAMVALUE_H

#include <ctime>

#include <vela/common/GDefine.h>

union uParamValue {
  int nValue;
  float fValue;
  const VelaChar* pStrValue;
  long lValue;             // only the low 32 bits are meaningful
  short sValue;
  char cValue;
  double dValue;
  bool bValue;
  unsigned long ulValue;   // only the low 32 bits are meaningful
  unsigned int unValue;
  unsigned short usValue;
  unsigned char ucValue;
  void* pIBean;            // value holder of an array or user type
  struct tm tValue;
};

#endif
