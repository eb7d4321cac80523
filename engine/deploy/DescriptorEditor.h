// Changes one service entry of a descriptor's text and leaves everything
// else in it as it was: global and transport configuration, flows, other
// services, comments and elements the reader does not use.
#ifndef VELA_DEPLOY_DESCRIPTOREDITOR_H
#define VELA_DEPLOY_DESCRIPTOREDITOR_H

#include <string>
#include <vector>

struct ServiceEdit {
  std::string name;
  bool remove = false;
  // For an added or replaced service: its library and callable methods. A
  // service that exists keeps everything else of its entry (roles, scope,
  // description, flows, other parameters).
  std::string libraryPath;
  std::vector<std::string> methods;
};

// Applies `edit` to the descriptor `text` and gives the new text in *out.
// Returns false with a reason when `text` is not a well-formed descriptor.
// `*found` tells whether the descriptor had an entry of that name.
bool EditDescriptor(const std::string& text, const ServiceEdit& edit, std::string* out, bool* found,
                    std::string* error);

#endif
