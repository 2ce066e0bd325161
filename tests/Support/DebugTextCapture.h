// Captures the narrow debug-log text written while it lives, in place of the installed sink.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/System/DebugOutputSink.h"

namespace ZQTest {

class DebugTextCapture {
public:
    DebugTextCapture() : mSink(std::make_shared<Sink>()) { mPrevious = ZQ::SetDebugOutputSink(mSink); }
    ~DebugTextCapture() { ZQ::SetDebugOutputSink(mPrevious); }
    DebugTextCapture(const DebugTextCapture&) = delete;
    DebugTextCapture& operator=(const DebugTextCapture&) = delete;

    // Everything written so far (pending stream text flushed first).
    std::string Text()
    {
        ZQ::DebugLog::Get().Flush();
        std::lock_guard<std::mutex> guard(mSink->lock);
        return mSink->text;
    }

private:
    struct Sink : ZQ::IDebugOutputSink {
        void Output(std::string_view text) override
        {
            std::lock_guard<std::mutex> guard(lock);
            this->text += text;
        }
        void Output(std::u16string_view) override {}
        std::mutex lock;
        std::string text;
    };

    std::shared_ptr<Sink> mSink;
    std::shared_ptr<ZQ::IDebugOutputSink> mPrevious;
};

}  // namespace ZQTest
