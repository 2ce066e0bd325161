// A started program for end-to-end tests: output to files, reaped by its wait, its stop or its destructor.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ZQTest {

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A started process: stdout and stderr go to files; reaped by Wait or, at the latest, by the destructor.
class ChildProcess {
public:
    // dieWithParent: the process gets SIGTERM when this one ends, even when it crashes and no
    // destructor runs (for servers that would otherwise outlive a failed test).
    ChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                 const std::filesystem::path& output, bool dieWithParent = false)
        : mOutput(output)
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (env.count(text.substr(0, text.find('='))) == 0)
                environment.push_back(text);
        }
        for (const auto& [name, value] : env)
            environment.push_back(name + "=" + value);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        const std::string out = output.string() + ".out";
        const std::string err = output.string() + ".err";
        if (dieWithParent) {
            SpawnTiedToParent(argv, envp, out, err);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
            mPid = pid;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~ChildProcess()
    {
        if (mPid > 0 && !mStatus)
            (void)Stop(SIGKILL, std::chrono::seconds(5));
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return mPid > 0; }

    // Whether it still runs (an ended process is reaped here).
    bool Running()
    {
        if (mPid <= 0 || mStatus)
            return false;
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid) {
            mStatus = status;
            return false;
        }
        return true;
    }

    // The wait status once the process ended within the limit; a process still running then is killed
    // and reaped, and nullopt is the answer.
    std::optional<int> Wait(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!mStatus && mPid > 0) {
            int status = 0;
            const pid_t done = ::waitpid(mPid, &status, WNOHANG);
            if (done == mPid) {
                mStatus = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                (void)Stop(SIGKILL, std::chrono::seconds(5));
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return mStatus;
    }

    // Sends the signal and reaps; the wait status.
    std::optional<int> Stop(int signal, std::chrono::milliseconds limit)
    {
        if (mPid <= 0 || mStatus)
            return mStatus;
        (void)::kill(mPid, signal);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            if (::waitpid(mPid, &status, WNOHANG) == mPid) {
                mStatus = status;
                return mStatus;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                (void)::kill(mPid, SIGKILL);
                if (::waitpid(mPid, &status, 0) == mPid)
                    mStatus = status;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string Out() const { return ReadFile(mOutput.string() + ".out"); }
    std::string Err() const { return ReadFile(mOutput.string() + ".err"); }

private:
    // fork and exec with the parent-death signal set in between (posix_spawn cannot set it); only
    // async-signal-safe calls run in the child before exec.
    void SpawnTiedToParent(std::vector<char*>& argv, std::vector<char*>& envp, const std::string& out,
                           const std::string& err)
    {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);  // the parent ended already
            if (outFd >= 0)
                ::dup2(outFd, 1);
            if (errFd >= 0)
                ::dup2(errFd, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        for (const int fd : {outFd, errFd})
            if (fd >= 0)
                ::close(fd);
        if (pid > 0)
            mPid = pid;
    }

    std::filesystem::path mOutput;
    pid_t mPid = -1;
    std::optional<int> mStatus;
};

// The exit code of a run that ended normally, -1 for a signal, -2 for a hang.
inline int ExitCodeOf(const std::optional<int>& status)
{
    if (!status)
        return -2;
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace ZQTest
