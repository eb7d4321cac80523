// An ordered list of handlers run as one. The chain only borrows its
// handlers: Init and Fini forget them, they never destroy them.
#ifndef VELA_CORE_HANDLERCHAIN_H
#define VELA_CORE_HANDLERCHAIN_H

#include <cstddef>
#include <vector>

#include <vela/common/BasicHandler.h>

class HandlerChain : public BasicHandler {
 public:
  struct Node {
    BasicHandler* handler;
    int scope;
    int libraryId;
  };

  HandlerChain() = default;
  ~HandlerChain() override = default;

  // Runs every handler in order; at the first failure tells the handlers
  // from the failing one back to the first (OnFault) and returns -1.
  int Invoke(IMessageData* message) override;
  // From the handler that failed back to the first one.
  void OnFault(IMessageData* message) override;
  int GetType() override { return CHAIN_HANDLER; }
  int Init() override;
  int Fini() override;

  void AddHandler(BasicHandler* handler, int scope, int libraryId);
  const std::vector<Node>& Nodes() const { return nodes_; }

 private:
  std::vector<Node> nodes_;  // capacity is kept across uses
  std::size_t cursor_ = 0;
};

#endif
