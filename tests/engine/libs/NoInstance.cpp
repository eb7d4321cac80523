// Test library whose GetClassInstance claims success but sets nothing.
#include <vela/common/BasicHandler.h>

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler**) { return SUCCESS; }

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return inst ? SUCCESS : FAIL; }
