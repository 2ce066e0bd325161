// Captures the debug log's narrow text while it lives, in place of the process's output sink.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ZQFramework/System/DebugOutputSink.h"

namespace ZQTest {

class DebugLogCapture {
public:
    DebugLogCapture() { mPrevious = ZQ::SetDebugOutputSink(mSink); }
    ~DebugLogCapture() { ZQ::SetDebugOutputSink(mPrevious); }
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // Every line written so far, without its line end (texts are joined first, so a line
    // delivered in pieces reads whole).
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string text = mSink->Text();
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }

    // The lines that contain every one of the parts.
    std::vector<std::string> LinesWith(const std::vector<std::string>& parts) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            bool all = true;
            for (const std::string& part : parts)
                all = all && line.find(part) != std::string::npos;
            if (all)
                found.push_back(line);
        }
        return found;
    }

private:
    class Sink final : public ZQ::IDebugOutputSink {
    public:
        void Output(std::string_view text) override
        {
            std::lock_guard<std::mutex> guard(mLock);
            mText.append(text);
        }
        void Output(std::u16string_view) override {}
        std::string Text() const
        {
            std::lock_guard<std::mutex> guard(mLock);
            return mText;
        }

    private:
        mutable std::mutex mLock;
        std::string mText;
    };

    std::shared_ptr<Sink> mSink = std::make_shared<Sink>();
    std::shared_ptr<ZQ::IDebugOutputSink> mPrevious;
};

}  // namespace ZQTest
