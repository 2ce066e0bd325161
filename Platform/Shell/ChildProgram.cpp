// Platform::Shell::ChildProgram: posix_spawnp with captured output, and started programs reaped by a thread.
#include "Platform/Shell/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "Platform/Diagnostics/Diagnostics.h"

// The environment as it stands at each spawn, passed to the child unchanged.
extern char** environ;

namespace Platform::Shell {

namespace {

// Everything a started child gets besides its arguments; built before the spawn, freed after it.
class SpawnSetup {
public:
    explicit SpawnSetup(int outputFd)
    {
        posix_spawn_file_actions_init(&mActions);
        posix_spawnattr_init(&mAttributes);
        // The child never reads the caller's standard input.
        posix_spawn_file_actions_addopen(&mActions, 0, "/dev/null", O_RDONLY, 0);
        // File actions run in order: fd 1 becomes a copy of outputFd before the close from 3 up
        // removes outputFd itself, and the copy has no close-on-exec.
        if (outputFd >= 0)
            posix_spawn_file_actions_adddup2(&mActions, outputFd, 1);
        // A descriptor of ours that lacks close-on-exec (a lock, a socket) must not live on in the child.
        posix_spawn_file_actions_addclosefrom_np(&mActions, 3);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigmask(&mAttributes, &none);
        posix_spawnattr_setsigdefault(&mAttributes, &defaults);
        // Without these flags posix_spawnp ignores the mask and defaults set above.
        posix_spawnattr_setflags(&mAttributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&mActions);
        posix_spawnattr_destroy(&mAttributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child's id, or -errno.
    pid_t Spawn(const std::vector<std::string>& args)
    {
        // argv[0] is also the program searched for on PATH.
        if (args.empty())
            return -EINVAL;
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        // posix_spawnp returns an error number instead of setting errno; negated, it cannot be
        // taken for a child id.
        const int error = ::posix_spawnp(&pid, argv[0], &mActions, &mAttributes, argv.data(), environ);
        return error == 0 ? pid : -error;
    }

private:
    posix_spawn_file_actions_t mActions;
    posix_spawnattr_t mAttributes;
};

int ExitCodeOf(int status)
{
    // A normal exit gives its code; an end by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DescribeEnd(int status)
{
    if (WIFEXITED(status))
        return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "was ended by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}

// waitpid without WNOHANG, taking interruptions; the status, or -1.
int WaitFor(pid_t pid)
{
    int status = 0;
    for (;;) {
        // EINTR retries; any other failure gives -1 with errno kept for the caller.
        if (::waitpid(pid, &status, 0) == pid)
            return status;
        if (errno != EINTR)
            return -1;
    }
}

}  // namespace

ChildRun ChildProgram::Run(const std::vector<std::string>& args, const std::function<void()>& whileWaiting,
                           size_t outputLimit)
{
    ChildRun run;
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of programs started elsewhere; the child still gets the
    // write end as fd 1.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.startError = errno;
        return run;
    }
    pid_t pid;
    {
        SpawnSetup setup(pipeEnds[1]);
        pid = setup.Spawn(args);
    }
    ::close(pipeEnds[1]);
    // The parent's write end is closed by now, so read returns 0 once the child, and anything it
    // handed fd 1 to, closes it.
    const int output = pipeEnds[0];
    if (pid < 0) {
        ::close(output);
        run.startError = -pid;
        return run;
    }
    // Read until the child closes its output, letting the caller paint every step.
    for (;;) {
        pollfd ready{output, POLLIN, 0};
        // A timeout, or an interrupted poll, falls through to whileWaiting.
        const int count = ::poll(&ready, 1, static_cast<int>(kWaitStep.count()));
        if (count < 0 && errno != EINTR)
            break;
        if (count > 0) {
            char buffer[4096];
            const ssize_t got = ::read(output, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            // With limit 10, 8 bytes kept and 5 read, room is 2: two bytes are kept and outputCut
            // is set. At room 0 reading goes on, so the child never blocks on a full pipe.
            const size_t room = outputLimit - std::min(outputLimit, run.output.size());
            run.output.append(buffer, std::min(room, static_cast<size_t>(got)));
            run.outputCut = run.outputCut || static_cast<size_t>(got) > room;
            continue;
        }
        if (whileWaiting)
            whileWaiting();
    }
    ::close(output);
    // A child may close its output and still run a while.
    for (;;) {
        int status = 0;
        // WNOHANG with a kWaitStep sleep keeps whileWaiting running while the child lives on.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.exitCode = ExitCodeOf(status);
            break;
        }
        if (done < 0 && errno != EINTR) {
            Diagnostics::ReportProblemFormatted("%s: cannot wait for its end: %s", args[0].c_str(),
                                                std::strerror(errno));
            break;
        }
        if (whileWaiting)
            whileWaiting();
        std::this_thread::sleep_for(kWaitStep);
    }
    return run;
}

int ChildProgram::Start(const std::vector<std::string>& args)
{
    pid_t pid;
    {
        // -1 adds no dup2, so the child shares the caller's standard output.
        SpawnSetup setup(-1);
        pid = setup.Spawn(args);
    }
    // On a failed spawn there is nothing to reap; the error number is returned.
    if (pid < 0)
        return -pid;
    try {
        // The name is copied into the lambda since args may be gone before the thread ends.
        std::thread([pid, program = args[0]] {
            const int status = WaitFor(pid);
            // errno is per thread, so it still holds what WaitFor's waitpid failed with.
            if (status == -1)
                Diagnostics::ReportProblemFormatted("%s: cannot wait for its end: %s", program.c_str(),
                                                    std::strerror(errno));
            else if (ExitCodeOf(status) != 0)
                Diagnostics::ReportProblem(program + " " + DescribeEnd(status));
        }).detach();
    } catch (const std::system_error& error) {
        // Without a thread to reap it, wait here rather than leave a zombie behind.
        Diagnostics::ReportProblemFormatted("%s: no thread to reap it (%s); waiting for its end",
                                            args[0].c_str(), error.what());
        // Blocks the caller until the child ends.
        const int status = WaitFor(pid);
        if (status != -1 && ExitCodeOf(status) != 0)
            Diagnostics::ReportProblem(args[0] + " " + DescribeEnd(status));
    }
    return 0;
}

}  // namespace Platform::Shell
