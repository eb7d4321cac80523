// One-time engine start for a transport.
#ifndef VELA_CORE_STARTENGINE_H
#define VELA_CORE_STARTENGINE_H

#include <vela/common/GDefine.h>

// Starts the XML parser, creates the process-wide objects and, on the
// server side (isServer nonzero), loads the deployment descriptor named by
// velacpp.conf. Returns 0, or -1 when the parser does not start or the
// descriptor could not be loaded (the engine then serves without services).
// `reserved` is not examined. Call before the first request; only the first
// call in a process starts the engine, later calls return its result.
int StartEngine(int isServer, const VelaChar* reserved);

#endif
