// Pool constants beside the scope codes of the deployment: the session key
// that holds session-scope instances bound to no session, and the answer of
// the application pool while another request holds its instance.
#ifndef VELA_CORE_SCOPECODES_H
#define VELA_CORE_SCOPECODES_H

#include "engine/deploy/HandlerEntry.h"  // SCOPE_APPLICATION, SCOPE_SESSION, SCOPE_REQUEST

#define SPARE_SESSION_KEY "0aaaaa"

#define APP_SCOPE_BUSY 6

// Chain building: an instance named in a flow is not a plain handler.
#define CHAIN_NOT_PLAIN_HANDLER 8

#endif
