// Storage of the server-side flag; set once at engine start.
#include "engine/soap/ServerSide.h"

#include <atomic>

namespace {

std::atomic<bool> g_serverSide(false);

}  // namespace

void SetServerSide(bool isServer) { g_serverSide.store(isServer); }

bool IsServerSide() { return g_serverSide.load(); }
