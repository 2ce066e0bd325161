// ZQ::Thread: one thread, created suspended, that runs one function once and turns its done light green.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

namespace ZQ {

class Thread {
public:
    // The thread-routine convention: one pointer argument, a 32-bit exit code.
    using Function = uint32_t (*)(void* argument);

    // The platform's thread priorities.
    static constexpr int32_t PRIORITY_IDLE = -15;
    static constexpr int32_t PRIORITY_LOWEST = -2;
    static constexpr int32_t PRIORITY_BELOW_NORMAL = -1;
    static constexpr int32_t PRIORITY_NORMAL = 0;
    static constexpr int32_t PRIORITY_ABOVE_NORMAL = 1;
    static constexpr int32_t PRIORITY_HIGHEST = 2;
    static constexpr int32_t PRIORITY_TIME_CRITICAL = 15;

    // How long the destructor waits for the function after asking it to stop.
    static constexpr uint32_t DEFAULT_JOIN_TIMEOUT_MS = 60000;

    // Creates the thread suspended; raises a "Runtime Error" when the system refuses it.
    Thread(Function function, void* argument, uint32_t joinTimeoutMs = DEFAULT_JOIN_TIMEOUT_MS);
    // keepAlive stays alive while the thread runs, also after this object is gone;
    // the argument may point into it.
    Thread(Function function, void* argument, std::shared_ptr<void> keepAlive,
           uint32_t joinTimeoutMs = DEFAULT_JOIN_TIMEOUT_MS);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Asks the thread to stop and joins it with the join time-out; a thread still
    // running then is reported and detached, never killed. On its own thread it only detaches.
    virtual ~Thread();

    // Resumes the thread the first time (true); false afterwards.
    bool Start();
    // True once the function has returned. Starts a thread never started. From
    // the thread itself it answers false at once: the function cannot have returned.
    bool Join(uint32_t timeoutMs);
    // True once the function has returned; a thread not yet running is not idle.
    bool IsIdle();

    // Recorded, and applied as far as this process may (lowering always works,
    // raising needs privileges). False for a value that is not one of the priorities.
    bool SetPriority(int32_t priority);
    int32_t GetPriority() const;
    // Recorded only: this system has no dynamic priority boost.
    bool SetPriorityBoost(bool enable);
    bool IsPriorityBoostEnabled() const;

    // Cooperative stop: from now on every observing wait on this thread ends at once.
    void RequestStop();
    bool IsStopRequested() const;
    // Whether the calling thread is a ZQ::Thread that has been asked to stop.
    static bool IsCurrentThreadStopRequested();

    bool IsCurrentThread() const;
    // The function's result once it has returned; 0 before.
    uint32_t GetExitCode() const;
    uint32_t GetJoinTimeout() const { return mJoinTimeoutMs; }

    static void Sleep(uint32_t milliseconds);

    // For tests of the failure path: the next count creations fail as if the system refused them.
    static void SimulateCreationFailures(uint32_t count);

private:
    struct State;
    static void ThreadProc(std::shared_ptr<State> state);

    std::shared_ptr<State> mState;
    std::thread mThread;
    uint32_t mJoinTimeoutMs;
};

}  // namespace ZQ
