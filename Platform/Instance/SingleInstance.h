// Platform::Instance::SingleInstance: one running copy per user; later copies hand it their command line.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Instance/RuntimeFolder.h"

namespace Platform::Instance {

struct SingleInstanceOptions {
    // Names the files "<className>Prevent.lock" and "<className>.sock".
    std::string className;
    // Where they live, or why no folder could be had (RuntimeFolder::Choose).
    RuntimeFolderChoice runtime;
    // How long a later copy waits for the running copy to listen and then to acknowledge its line, and
    // how long the running copy waits for the rest of a message that has begun.
    std::chrono::milliseconds answerWait{5000};
};

enum class InstanceRole {
    First,      // this copy holds the lock and listens: it runs
    Second,     // another copy runs and was handed this copy's command line: this copy ends
    Unguarded,  // the rule could not be set up (see GetProblem): this copy runs without it
};

// The lock file is held with flock for the life of the object and the socket is bound while it is
// held, before anything else starts, so a later copy that finds the lock taken always finds a copy
// that listens (it waits up to answerWait for the socket while the lock holder binds).
class SingleInstance {
public:
    // Called on the acceptor thread with each line handed over, after its acknowledgement.
    using LineReceiver = std::function<void(std::string line)>;

    // Takes the lock or hands commandLine (UTF-8) over to the copy that holds it. A first copy
    // removes a socket left by a copy that was killed, binds, listens and starts its acceptor thread,
    // which passes each well-formed line to receiver.
    SingleInstance(const SingleInstanceOptions& options, std::string_view commandLine, LineReceiver receiver);
    // A first copy stops its acceptor, removes its socket and releases the lock.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    InstanceRole GetRole() const;
    // A second copy: whether the running copy acknowledged the line.
    bool WasDelivered() const;
    // Why the rule could not be set up, or why a hand-over was not acknowledged; empty otherwise.
    const std::string& GetProblem() const;

    std::filesystem::path GetLockPath() const;
    std::filesystem::path GetSocketPath() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace Platform::Instance
