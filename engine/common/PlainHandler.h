// Interface of handlers that may stand in a handler chain (a flow of the
// deployment). Continues the slot order of BasicHandler with the option
// operations; the order is a binary contract.
#ifndef VELA_COMMON_PLAINHANDLER_H
#define VELA_COMMON_PLAINHANDLER_H

#include <map>

#include <vela/common/BasicHandler.h>
#include <vela/common/IMessageData.h>

// Name/value options of a handler's descriptor entry. Owned by the deployment.
typedef std::map<VelaString, VelaString> HandlerOptionList;

class PlainHandler : public BasicHandler {
 public:
  ~PlainHandler() override {}
  // Value of the named option; an empty string when absent or no list was given.
  virtual const VelaString& GetOption(const VelaString& name) = 0;
  // The handler keeps the pointer; the list stays owned by the deployment
  // and may be null (no options).
  virtual void SetOptionList(const HandlerOptionList* options) = 0;

  int GetType() override { return PLAIN_HANDLER; }
};

#endif
