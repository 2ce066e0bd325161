// Platform::Shell::ChildProgram: programs found on PATH and started without a shell.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Platform::Shell {

// How a program run through ChildProgram::Run went.
struct ChildRun {
    int startError = 0;  // errno of a failed start (ENOENT: not found on PATH); 0 when it started
    int exitCode = -1;   // its exit code; -1 when it did not end normally or did not start
    std::string output;  // what it wrote to its standard output, up to the limit
    bool outputCut = false;
};

// The children get standard input from /dev/null, the caller's standard error, default signal
// handling with nothing blocked, and no descriptor of ours besides 0 to 2.
class ChildProgram {
public:
    // How often Run calls whileWaiting.
    static constexpr std::chrono::milliseconds kWaitStep{50};

    // Runs args[0] (searched on PATH) with args and waits for its end, reading its standard output
    // (beyond outputLimit bytes it is read and dropped) and calling whileWaiting every kWaitStep.
    static ChildRun Run(const std::vector<std::string>& args, const std::function<void()>& whileWaiting,
                        size_t outputLimit);

    // Starts args[0] (searched on PATH) with args, standard output inherited, and leaves it running; a
    // background thread reaps it and reports an unsuccessful end. 0 when it started, else the errno.
    static int Start(const std::vector<std::string>& args);
};

}  // namespace Platform::Shell
