// Fuzz target: the deployment descriptor reader over arbitrary documents.
#include <cstddef>
#include <cstdint>

#include "engine/deploy/DeploymentSnapshot.h"
#include "engine/deploy/WsddReader.h"

// Parses each input as a deployment descriptor and traps if a service with a nonzero library id
// has no path for that id in the snapshot; without services there is nothing to check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DeploymentSnapshot deployment;
  ReadDeploymentDescriptorText(reinterpret_cast<const char*>(data), size, "/deploy", &deployment);
  if (deployment.services) {
    for (const auto& item : *deployment.services)
      if (item.second->GetLibraryId() != 0 && !deployment.LibraryPath(item.second->GetLibraryId()))
        __builtin_trap();
  }
  return 0;
}
