// Deploy and undeploy: the descriptor is edited for the one service,
// checked by reading it back, written under a temporary name and renamed
// into place, and the state read back is published. Any failure leaves the
// file and the running deployment as they were.
#include <sys/stat.h>

#include <vector>

#include "engine/deploy/DeploymentConfig.h"
#include "engine/deploy/DeploymentNames.h"
#include "engine/deploy/DescriptorEditor.h"
#include "engine/deploy/DescriptorFile.h"
#include "engine/deploy/WsddReader.h"
#include "engine/log/Diagnostics.h"

namespace {

// stat follows symbolic links, so a link to a regular file counts and a folder does not.
bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void Report(const std::string& what, const std::string& path, const std::string& outcome) {
  ReportNotice(what + ", descriptor " + path + ": " + outcome);
}

// The deployment the edited descriptor declares; null when it does not read.
std::unique_ptr<DeploymentSnapshot> ReadBack(const DeploymentSnapshot& base, const std::string& text) {
  std::unique_ptr<DeploymentSnapshot> next = DeploymentSnapshot::Fresh(base);
  // Parses the text from memory, before it reaches the disk, but with the real descriptor's
  // folder, so library paths resolve as they will for the file itself.
  if (ReadDeploymentDescriptorText(text.data(), text.size(), DescriptorFolder(base.descriptorPath), next.get()) !=
      SUCCESS)
    return nullptr;
  return next;
}

bool DeclaresService(const DeploymentSnapshot& state, const ServiceEdit& edit) {
  const ServiceEntry* service = nullptr;
  if (state.services) {
    auto found = state.services->find(edit.name);
    if (found != state.services->end()) service = found->second;
  }
  if (!service) return false;
  // The lists are compared in order, so the methods must read back in the sequence the caller
  // gave. With no methods given, the entry read back must have an empty list.
  std::list<VelaString> methods(edit.methods.begin(), edit.methods.end());
  return service->GetLibraryPath() == edit.libraryPath && service->GetAllowedMethods() == methods;
}

bool LacksService(const DeploymentSnapshot& state, const ServiceEdit& edit) {
  return !state.services || state.services->count(edit.name) == 0;
}

}  // namespace

// Call with writeLock_ held and a base acquired under it. The text edited is what the file holds
// now, not what the running state was read from. `holds` checks that the edit took effect, and
// `found` is filled in by the editor.
int DeploymentConfig::WriteEdit(const DeploymentSnapshot& base, const std::string& what, const ServiceEdit& edit,
                                bool (*holds)(const DeploymentSnapshot&, const ServiceEdit&), bool* found) {
  const std::string& path = base.descriptorPath;
  std::string old, text, error;
  if (!ReadWholeFile(path, &old, &error) || !EditDescriptor(old, edit, &text, found, &error)) {
    Report(what, path, "failed: " + error);
    return DEPLOY_NO_DESCRIPTOR;
  }
  std::unique_ptr<DeploymentSnapshot> next = ReadBack(base, text);
  if (!next || !holds(*next, edit)) {
    Report(what, path, "failed: the edited descriptor does not read back");
    return DEPLOY_NO_DESCRIPTOR;
  }
  // The file is replaced only after the check and the state is published only after the file, so a
  // failed write leaves both as they were. What is published was parsed from the very text just
  // written.
  if (!ReplaceFileContents(path, text, &error)) {
    Report(what, path, "failed: " + error);
    return DEPLOY_WRITE_FAILED;
  }
  Publish(std::move(next));
  return SUCCESS;
}

int DeploymentConfig::Deploy(VelaString serviceName, VelaString className, VelaString* methods, int count) {
  if (!IsPlainServiceName(serviceName)) return DEPLOY_BAD_SERVICE_NAME;
  if (count < 0 || (count > 0 && methods == nullptr)) return DEPLOY_BAD_METHOD_NAME;
  ServiceEdit edit;
  edit.name = serviceName;
  edit.libraryPath = className;
  // One bad method name refuses the whole deployment, before the lock is taken or the descriptor
  // read.
  for (int i = 0; i < count; ++i) {
    if (!IsXmlNcName(methods[i])) return DEPLOY_BAD_METHOD_NAME;
    edit.methods.push_back(methods[i]);
  }
  if (!IsWritableLibraryPath(className)) return DEPLOY_BAD_LIBRARY;

  // Held from reading the descriptor to publishing, so two deployments at once cannot overwrite
  // each other's edit.
  std::lock_guard<std::mutex> lock(writeLock_);
  DeploymentState base = Acquire();
  const std::string& path = base->descriptorPath;
  const std::string what = "deploy of " + serviceName;
  if (path.empty()) return DEPLOY_NO_DESCRIPTOR;
  // A relative className is looked up from the descriptor's folder, the same folder ReadBack uses.
  // The name comes from the caller, so it goes through LogSafeText before it is logged.
  if (!IsRegularFile(ResolveLibraryPath(DescriptorFolder(path), className))) {
    Report(what, path, "refused: no library file " + LogSafeText(className));
    return DEPLOY_BAD_LIBRARY;
  }
  bool found = false;
  int result = WriteEdit(*base, what, edit, &DeclaresService, &found);
  if (result != SUCCESS) return result;
  Report(what, path, found ? "replaced and reloaded" : "added and reloaded");
  return SUCCESS;
}

int DeploymentConfig::UnDeploy(VelaString serviceName) {
  std::lock_guard<std::mutex> lock(writeLock_);
  DeploymentState base = Acquire();
  // Decided by the running deployment: a service that stands only in the file counts as not
  // deployed. The name needs no syntax check, since it must equal a deployed one.
  if (!base->services || base->services->count(serviceName) == 0) return DEPLOY_NOT_DEPLOYED;
  const std::string& path = base->descriptorPath;
  const std::string what = "undeploy of " + serviceName;
  ServiceEdit edit;
  edit.name = serviceName;
  // With remove set, the library path and methods stay empty; LacksService looks at the name
  // alone.
  edit.remove = true;
  if (path.empty()) {
    Report(what, path, "failed: ");
    return DEPLOY_NO_DESCRIPTOR;
  }
  bool found = false;
  int result = WriteEdit(*base, what, edit, &LacksService, &found);
  if (result != SUCCESS) return result;
  Report(what, path, "removed and reloaded");
  return SUCCESS;
}
