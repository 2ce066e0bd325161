// A test presenter for Platform::Shell::MessageBox: records every box and answers from a script.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Shell/MessageBox.h"

namespace ZQTest {

// Installed for its lifetime. Answers the scripted answers in turn, then the style's default button.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        mPrevious = Platform::Shell::MessageBox::SetTestPresenter(
            [this](const Platform::Shell::MessageBoxRequest& request) -> std::optional<int32_t> {
                std::lock_guard<std::mutex> guard(mLock);
                mShown.push_back(request);
                if (mAnswers.empty())
                    return Platform::Shell::MessageBox::DefaultAnswerOf(request.style);
                const int32_t answer = mAnswers.front();
                mAnswers.pop_front();
                return answer;
            });
    }
    ~MessageBoxRecorder() { Platform::Shell::MessageBox::SetTestPresenter(mPrevious); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void Answer(int32_t answer)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mAnswers.push_back(answer);
    }
    std::vector<Platform::Shell::MessageBoxRequest> Shown() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mShown;
    }

private:
    mutable std::mutex mLock;
    std::vector<Platform::Shell::MessageBoxRequest> mShown;
    std::deque<int32_t> mAnswers;
    Platform::Shell::MessageBoxPresenter mPrevious;
};

}  // namespace ZQTest
