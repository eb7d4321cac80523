// The base interface of everything a service or handler library hands out,
// the handler kinds, and the two exports every such library provides.
// The order of the virtual operations is a binary contract with libraries
// built separately from the engine: never reorder, append only at the end.
#ifndef VELA_COMMON_BASICHANDLER_H
#define VELA_COMMON_BASICHANDLER_H

#include <vela/common/GDefine.h>

class IMessageData;

// Values of BasicHandler::GetType.
enum HandlerKind {
  PLAIN_HANDLER = 0,
  SERVICE_WRAPPER = 1,
  CHAIN_HANDLER = 2
};

class BasicHandler {
 public:
  virtual ~BasicHandler() {}
  // Process the message; 0 on success.
  virtual int Invoke(IMessageData* message) = 0;
  // Told that processing failed after or at this handler.
  virtual void OnFault(IMessageData* message) = 0;
  virtual int GetType() = 0;
  // Prepare for use / end of use; 0 on success.
  virtual int Init() = 0;
  virtual int Fini() = 0;
};

// Library exports, resolved by these exact (unmangled) names:
//   extern "C" int GetClassInstance(BasicHandler** inst);  0 when *inst was set
//   extern "C" int DestroyInstance(BasicHandler* inst);    -1 for null, else 0
// A library marks them with VELA_EXPORT so they stay visible when the rest of
// the library is built with hidden visibility.
#define VELA_EXPORT __attribute__((visibility("default")))
#define VELA_GET_CLASS_INSTANCE_NAME "GetClassInstance"
#define VELA_DESTROY_INSTANCE_NAME "DestroyInstance"

extern "C" {
typedef int (*VELA_GET_CLASS_INSTANCE_FUNCT)(BasicHandler** inst);
typedef int (*VELA_DESTROY_INSTANCE_FUNCT)(BasicHandler* inst);
}

#endif
