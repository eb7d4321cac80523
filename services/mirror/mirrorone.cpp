// The two exports of the mirrorone library.
#include <vela/common/BasicHandler.h>

#include "services/mirror/LibraryExports.h"
#include "services/mirror/MirrorOneWrapper.h"

extern "C" {

VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return CreateWrapperInstance<MirrorOneWrapper>(inst); }

VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return DestroyWrapperInstance(inst); }
}
