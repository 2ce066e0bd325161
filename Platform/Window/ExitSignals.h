// Platform::InstallExitSignals: SIGINT and SIGTERM become one exit request that the event pump takes.
#pragma once

namespace Platform {

// Installs the handlers once per process (later calls do nothing). A signal only sets a flag and wakes
// the event loop (WakeEventLoop) from a helper thread, so nothing unsafe runs inside the handler.
void InstallExitSignals();
// True once for any number of signals that arrived since the last call.
bool TakeExitSignal();

}  // namespace Platform
