// A scripted Platform::Shell::FileChooser for tests: records every request and answers from a script.
#pragma once

#include <deque>
#include <vector>

#include "Platform/Shell/FileChooser.h"

namespace ZQTest {

// Answers the scripted results in turn, then Cancelled. Calls the request's whileWaiting once, as the
// real chooser does while it is open.
class FakeFileChooser : public Platform::Shell::FileChooser {
public:
    void Answer(Platform::Shell::FileChooserResult result) { mAnswers.push_back(std::move(result)); }
    void AnswerChosen(std::vector<std::string> paths)
    {
        Answer({Platform::Shell::FileChooserStatus::Chosen, std::move(paths)});
    }

    Platform::Shell::FileChooserResult Choose(const Platform::Shell::FileChooserRequest& request) override
    {
        mRequests.push_back(request);
        if (request.whileWaiting)
            request.whileWaiting();
        if (mAnswers.empty())
            return {Platform::Shell::FileChooserStatus::Cancelled, {}};
        Platform::Shell::FileChooserResult result = std::move(mAnswers.front());
        mAnswers.pop_front();
        return result;
    }

    const std::vector<Platform::Shell::FileChooserRequest>& Requests() const { return mRequests; }

private:
    std::vector<Platform::Shell::FileChooserRequest> mRequests;
    std::deque<Platform::Shell::FileChooserResult> mAnswers;
};

}  // namespace ZQTest
