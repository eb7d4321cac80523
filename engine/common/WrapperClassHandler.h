// Base of service wrappers: the adapter between the engine and a service class.
// It adds no operation to BasicHandler; wrappers implement Invoke, OnFault,
// Init and Fini.
#ifndef VELA_COMMON_WRAPPERCLASSHANDLER_H
#define VELA_COMMON_WRAPPERCLASSHANDLER_H

#include <vela/common/BasicHandler.h>
#include <vela/common/IMessageData.h>

class WrapperClassHandler : public BasicHandler {
 public:
  ~WrapperClassHandler() override {}
  int GetType() override { return SERVICE_WRAPPER; }
};

#endif
