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
        static int counter = 0;
        mName = "zq-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        mFolder = std::filesystem::temp_directory_path() / mName;
        std::filesystem::create_directories(mFolder);
        ::setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
        jack_set_error_function(&Quiet);
        jack_set_info_function(&Quiet);
        const std::string jackd = JackdPath();
        if (jackd.empty())
            return;
        mProcess = std::make_unique<ChildProcess>(
            std::vector<std::string>{jackd, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "2048"},
            std::map<std::string, std::string>{{"JACK_DEFAULT_SERVER", mName},
                                               {"JACK_NO_AUDIO_RESERVATION", "1"}},
            mFolder / "jackd", true);
        if (!mProcess->Started())
            return;
        const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        while (!Answers()) {
            if (std::chrono::steady_clock::now() >= deadline || !mProcess->Running())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        mAnswering = true;
    }

    ~JackServer()
    {
        if (mProcess)
            (void)mProcess->Stop(SIGTERM, std::chrono::seconds(5));
        mProcess.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool Answering() const { return mAnswering; }
    const std::string& Name() const { return mName; }
    // What jackd said, for failure messages.
    std::string Log() const { return mProcess ? mProcess->Out() + mProcess->Err() : "jackd not started"; }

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
    // libjack's connection attempts while the server starts are expected to fail.
    static void Quiet(const char*) {}

    std::string mName;
    std::filesystem::path mFolder;
    std::unique_ptr<ChildProcess> mProcess;
    bool mAnswering = false;
};

}  // namespace ZQTest
