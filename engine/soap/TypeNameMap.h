// Reverse of TypeNameOf for the types a request may name in xsi:type or
// arrayType. Read-only after start-up; safe to read from any thread.
#ifndef VELA_SOAP_TYPENAMEMAP_H
#define VELA_SOAP_TYPENAMEMAP_H

#include <vela/common/GDefine.h>
#include <vela/common/XsdType.h>

class TypeNameMap {
public:
  // Fills the table; later calls do nothing. Lookup fills it on first use too.
  static void Initialize();
  // The type named, or XSD_UNKNOWN (also for null).
  static XsdType Lookup(const VelaChar* name);
};

#endif
