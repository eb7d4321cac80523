// Decides whether the caller of a request may use a service that lists
// allowed roles. The caller's identity is its HTTP Basic credentials,
// checked with crypt(3) against a users file of lines "name:hash:role,role".
// The file is read again when it changes, or while it cannot be read; only a
// regular file is read. Credentials are never logged or
// kept. Thread-safe.
#ifndef VELA_CORE_CALLERAUTHENTICATOR_H
#define VELA_CORE_CALLERAUTHENTICATOR_H

#include <ctime>
#include <list>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include <vela/common/GDefine.h>

class CallerAuthenticator {
 public:
  enum Outcome {
    CALLER_ALLOWED = 0,
    CALLER_UNAUTHENTICATED = 1,  // no credentials, or they do not verify
    CALLER_FORBIDDEN = 2         // verified, but holds none of the roles
  };

  // `usersFile` empty: nobody can authenticate.
  explicit CallerAuthenticator(std::string usersFile);

  // `authorization` is the value of the request's Authorization header, or
  // null. An empty role list allows everyone without looking at credentials.
  Outcome Check(const VelaChar* authorization, const std::list<VelaString>& roles);

 private:
  struct User {
    std::string hash;
    std::vector<std::string> roles;
  };

  // Copies the entry of `name` out of the (re)loaded file; false when absent,
  // with a stand-in hash that costs as much to check.
  bool FindUser(const std::string& name, User* out);
  bool LookUp(const std::string& name, User* out) const;  // caller holds lock_
  void ReloadIfChanged();  // caller holds lock_ alone

  std::string usersFile_;
  std::shared_mutex lock_;
  std::map<std::string, User> users_;
  std::string dummyHash_;  // a hash of the file, checked for unknown names
  bool loaded_ = false;
  struct timespec modified_ = {0, 0};
  off_t size_ = -1;
};

#endif
