// Running a list of handlers as one, with fault notification in reverse.
#include "engine/core/HandlerChain.h"

int HandlerChain::Invoke(IMessageData* message) {
  for (cursor_ = 0; cursor_ < nodes_.size(); ++cursor_) {
    if (nodes_[cursor_].handler->Invoke(message) != SUCCESS) {
      OnFault(message);
      return FAIL;
    }
  }
  return SUCCESS;
}

void HandlerChain::OnFault(IMessageData* message) {
  if (nodes_.empty()) return;
  std::size_t at = cursor_ < nodes_.size() ? cursor_ : nodes_.size() - 1;
  for (std::size_t i = at + 1; i-- > 0;) nodes_[i].handler->OnFault(message);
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
