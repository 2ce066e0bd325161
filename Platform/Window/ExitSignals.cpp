// The exit signals: an async-signal-safe flag and semaphore, and one helper thread that wakes the pump.
#include "Platform/Window/ExitSignals.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Window/WindowSystem.h"

namespace Platform {

namespace {

std::atomic<bool> gExitSignalled{false};
sem_t gExitSemaphore;

void OnExitSignal(int)
{
    // Saved and restored because sem_post may set errno, and the handler can interrupt code that
    // is reading errno.
    const int savedErrno = errno;
    gExitSignalled.store(true);
    // sem_post is async-signal-safe, so posting the semaphore is the handler's only way to reach
    // the helper thread.
    sem_post(&gExitSemaphore);
    errno = savedErrno;
}

// Lives as long as the process: it only ever waits on the semaphore.
void WakeOnSignals()
{
    for (;;) {
        // A wait cut short by a signal is retried. Each post wakes the loop once, so two quick
        // signals give two wakes.
        if (sem_wait(&gExitSemaphore) != 0) {
            if (errno == EINTR)
                continue;
            Diagnostics::ReportProblem("ExitSignals: sem_wait failed; exit signals no longer wake the loop");
            return;
        }
        WakeEventLoop();
    }
}

}  // namespace

void InstallExitSignals()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // The semaphore is initialised before the thread starts and before the handlers exist,
        // because both use it.
        if (sem_init(&gExitSemaphore, 0, 0) != 0) {
            Diagnostics::ReportProblem(
                "ExitSignals: sem_init failed; SIGINT and SIGTERM keep their defaults");
            return;
        }
        std::thread(WakeOnSignals).detach();
        struct sigaction action = {};
        action.sa_handler = OnExitSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls resume instead of failing with EINTR. The empty mask blocks no
        // extra signals during the handler.
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGINT, SIGTERM}) {
            if (sigaction(signal, &action, nullptr) != 0)
                Diagnostics::ReportProblemFormatted("ExitSignals: sigaction(%d) failed", signal);
        }
    });
}

bool TakeExitSignal()
{
    // The flag is read and cleared in one step, so any number of signals yields one true.
    return gExitSignalled.exchange(false);
}

}  // namespace Platform
