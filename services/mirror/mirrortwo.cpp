// The two exports of the mirrortwo library.
#include <vela/common/BasicHandler.h>

#include "services/mirror/LibraryExports.h"
#include "services/mirror/MirrorTwoWrapper.h"

extern "C" {

VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return CreateWrapperInstance<MirrorTwoWrapper>(inst); }

VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return DestroyWrapperInstance(inst); }
}
