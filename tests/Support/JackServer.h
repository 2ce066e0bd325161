// A private JACK server with the dummy driver for the tests of one process, ended by its process id.
#pragma once

#include <jack/jack.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace ZQTest {

// jackd runs without realtime priority and without sound hardware; its server name is its own
// (JACK_DEFAULT_SERVER, set in this process too), so parallel tests and a user's server are never
// touched. The destructor ends it with SIGTERM (SIGKILL after a limit) and reaps it, also when a
// test failed.
class JackServer {
public:
    static constexpr auto kAnswerLimit = std::chrono::seconds(10);

    // Where jackd is on PATH; empty when it is not installed.
    static std::string JackdPath()
    {
        const char* path = std::getenv("PATH");
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= folders.size()) {
            const size_t end = std::min(folders.find(':', start), folders.size());
            const std::filesystem::path candidate =
                std::filesystem::path(folders.substr(start, end - start)) / "jackd";
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
            start = end + 1;
        }
        return {};
    }

    // The reason to skip the JACK tests: jackd is missing and this is not CI (in CI they must run
    // and fail instead). Empty when they run.
    static std::string SkipReason()
    {
        const char* ci = std::getenv("CI");
        if (!JackdPath().empty() || (ci != nullptr && *ci != '\0'))
            return {};
        return "jackd is not installed (Debian package jackd2); the JACK tests need it";
    }

    JackServer()
    {
        jack_set_error_function(&Quiet);
        jack_set_info_function(&Quiet);
        const std::string jackd = JackdPath();
        if (jackd.empty())
            return;
        // Names come from a small fixed set: jackd takes over the registry slot of a dead server of
        // the same name, so servers killed without cleaning up never fill the registry (it holds
        // eight). A name a live server holds (another test run) makes jackd exit: take the next.
        for (int slot = 0; slot < kSlots && !mAnswering; ++slot) {
            mName = "zq-test-" + std::to_string(slot);
            mAnswering = StartOn(jackd);
            if (!mAnswering)
                Stop();
        }
    }

    ~JackServer() { Stop(); }

    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool Answering() const { return mAnswering; }
    const std::string& Name() const { return mName; }
    // What jackd said, for failure messages.
    std::string Log() const { return mProcess ? mProcess->Out() + mProcess->Err() : mLastLog; }

    // Whether a client can connect now.
    static bool Answers()
    {
        jack_status_t status{};
        jack_client_t* client = jack_client_open("zq-test-probe", JackNoStartServer, &status);
        if (client == nullptr)
            return false;
        jack_client_close(client);
        return true;
    }

private:
    static constexpr int kSlots = 8;

    // libjack's connection attempts while the server starts are expected to fail.
    static void Quiet(const char*) {}

    // Starts jackd under mName; true once it runs and answers.
    bool StartOn(const std::string& jackd)
    {
        mFolder = std::filesystem::temp_directory_path() / (mName + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        ::setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
        mProcess = std::make_unique<ChildProcess>(
            std::vector<std::string>{jackd, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "2048"},
            std::map<std::string, std::string>{{"JACK_DEFAULT_SERVER", mName},
                                               {"JACK_NO_AUDIO_RESERVATION", "1"}},
            mFolder / "jackd", true);
        if (!mProcess->Started())
            return false;
        const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        // Our own server must be the one answering: a live server of the same name would answer too.
        while (!(mProcess->Running() && Answers())) {
            if (std::chrono::steady_clock::now() >= deadline || !mProcess->Running())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return mProcess->Running();
    }

    void Stop()
    {
        if (mProcess) {
            (void)mProcess->Stop(SIGTERM, std::chrono::seconds(5));
            mLastLog = mProcess->Out() + mProcess->Err();
        }
        mProcess.reset();
        std::error_code ignored;
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }

    std::string mName;
    std::filesystem::path mFolder;
    std::unique_ptr<ChildProcess> mProcess;
    std::string mLastLog = "jackd not started";
    bool mAnswering = false;
};

}  // namespace ZQTest
