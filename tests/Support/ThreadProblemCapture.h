// Captures the thread-problem reports made while it lives, in place of the default sink.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ZQFramework/System/ThreadProblemReport.h"

namespace ZQTest {

// Installs its own sink for as long as it lives and puts the returned previous sink back when
// destroyed. Copying is deleted because the installed sink captures this.
class ThreadProblemCapture {
public:
    ThreadProblemCapture()
    {
        mPrevious = ZQ::SetThreadProblemSink([this](const std::string& text) {
            // Reports may come from other threads, so each append is locked.
            std::lock_guard<std::mutex> guard(mLock);
            mReports.push_back(text);
        });
    }
    ~ThreadProblemCapture() { ZQ::SetThreadProblemSink(mPrevious); }
    ThreadProblemCapture(const ThreadProblemCapture&) = delete;
    ThreadProblemCapture& operator=(const ThreadProblemCapture&) = delete;

    // Returns a copy taken under the lock, so a caller can inspect it while reports keep arriving.
    std::vector<std::string> Reports() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mReports;
    }

private:
    mutable std::mutex mLock;
    std::vector<std::string> mReports;
    // The sink that was in place before construction.
    ZQ::ThreadProblemSink mPrevious;
};

}  // namespace ZQTest
