// Running a list of handlers as one, with fault notification in reverse.
#include "engine/core/HandlerChain.h"

namespace {

// Handler code is foreign: an exception escaping it counts as a failure and
// must not unwind through the engine, which still has instances to give back.
int GuardedInvoke(BasicHandler* handler, IMessageData* message) {
  try {
    return handler->Invoke(message);
  } catch (...) {
    return FAIL;
  }
}

void GuardedOnFault(BasicHandler* handler, IMessageData* message) {
  try {
    handler->OnFault(message);
  } catch (...) {
  }
}

}  // namespace

int HandlerChain::Invoke(IMessageData* message) {
  for (cursor_ = 0; cursor_ < nodes_.size(); ++cursor_) {
    if (GuardedInvoke(nodes_[cursor_].handler, message) != SUCCESS) {
      OnFault(message);
      return FAIL;
    }
  }
  return SUCCESS;
}

void HandlerChain::OnFault(IMessageData* message) {
  if (nodes_.empty()) return;
  std::size_t at = cursor_ < nodes_.size() ? cursor_ : nodes_.size() - 1;
  for (std::size_t i = at + 1; i-- > 0;) GuardedOnFault(nodes_[i].handler, message);
}

int HandlerChain::Init() {
  nodes_.clear();
  cursor_ = 0;
  return SUCCESS;
}

int HandlerChain::Fini() {
  nodes_.clear();
  cursor_ = 0;
  return SUCCESS;
}

void HandlerChain::AddHandler(BasicHandler* handler, int scope, int libraryId) {
  nodes_.push_back(Node{handler, scope, libraryId});
}
