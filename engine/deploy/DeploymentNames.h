// What an administrator may name in a deploy: texts that could break the
// descriptor, the service page or the loader are refused up front.
#ifndef VELA_DEPLOY_DEPLOYMENTNAMES_H
#define VELA_DEPLOY_DEPLOYMENTNAMES_H

#include <string>

// 1 to 128 characters, each a letter, digit, '_', '-' or '.'.
bool IsPlainServiceName(const std::string& name);
// An XML NCName: a letter or '_' first, then letters, digits, '.', '-', '_';
// characters beyond ASCII count as letters when the text is valid UTF-8.
bool IsXmlNcName(const std::string& name);
// Not empty, valid UTF-8, no control characters.
bool IsWritableLibraryPath(const std::string& path);

#endif
