// A small program that claims the single-instance rule: the copies that the process tests start.
// Prints "first", then "line:<text>" for each line handed over, until SIGTERM; or "second delivered=<0|1>";
// or "unguarded:<problem>" (exit code 3).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "Platform/Instance/RuntimeFolder.h"
#include "Platform/Instance/SingleInstance.h"

namespace {

std::mutex gOutputLock;

void Say(const std::string& text)
{
    std::lock_guard<std::mutex> guard(gOutputLock);
    const std::string line = text + "\n";
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::perror("write");
}

}  // namespace

int main(int argc, char** argv)
{
    // Blocked before any thread starts, so that only sigwait below takes SIGTERM.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    std::string commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine += (i ? " " : "") + std::string(argv[i]);

    using namespace Platform::Instance;
    SingleInstanceOptions options;
    options.className = "ZQInstanceProbe";
    options.runtime = RuntimeFolder::ChooseForThisProcess(options.className);
    SingleInstance instance(options, commandLine, [](std::string line) { Say("line:" + line); });
    switch (instance.GetRole()) {
    case InstanceRole::First: {
        Say("first");
        int signal = 0;
        sigwait(&stop, &signal);
        return 0;
    }
    case InstanceRole::Second:
        Say(std::string("second delivered=") + (instance.WasDelivered() ? "1" : "0"));
        return 0;
    case InstanceRole::Unguarded:
        Say("unguarded:" + instance.GetProblem());
        return 3;
    }
    return 4;
}
