// Platform::Shell::MessageBox: the routes of a message box, and standard error as the last one.
#include "Platform/Shell/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace Platform::Shell {

namespace {

// Immortal, so a box shown late at exit still finds its routes.
struct Routes {
    // Guards both presenters; it is held only while they are read or replaced, never while one
    // runs.
    std::mutex lock;
    MessageBoxPresenter test;
    MessageBoxPresenter video;
};

Routes& GetRoutes()
{
    static Routes* const routes = new Routes;
    return *routes;
}

bool StandardErrorForced()
{
    // Read on every call, so setting the variable takes effect for the next box.
    const char* route = std::getenv(std::string(MessageBox::kRouteVariable).c_str());
    return route && std::string_view(route) == "stderr";
}

int32_t ShowOnStandardError(const MessageBoxRequest& request)
{
    // One write, so the line stays whole beside other threads' output.
    const std::string line = request.caption + ": " + request.text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // No one is asked, so the box's default answer stands in as the reply.
    return MessageBox::DefaultAnswerOf(request.style);
}

}  // namespace

int32_t MessageBox::Show(const MessageBoxRequest& request)
{
    // Copies are taken under the lock and called after it is released, so a presenter may itself
    // show a box or swap presenters without deadlocking on the mutex.
    MessageBoxPresenter test;
    MessageBoxPresenter video;
    {
        Routes& routes = GetRoutes();
        std::lock_guard<std::mutex> guard(routes.lock);
        test = routes.test;
        video = routes.video;
    }
    // The test presenter comes first and is used even when standard error is forced; a presenter
    // that returns no answer passes the box on.
    if (test)
        if (const auto answer = test(request))
            return *answer;
    if (!StandardErrorForced() && video)
        if (const auto answer = video(request))
            return *answer;
    return ShowOnStandardError(request);
}

std::vector<int32_t> MessageBox::AnswersOf(uint32_t style)
{
    using namespace MessageBoxAnswer;
    // Any button value not listed below gives a single OK.
    switch (style & MessageBoxStyle::kButtonsMask) {
    case MessageBoxStyle::kOkCancel:
        return {kOk, kCancel};
    case MessageBoxStyle::kAbortRetryIgnore:
        return {kAbort, kRetry, kIgnore};
    case MessageBoxStyle::kYesNoCancel:
        return {kYes, kNo, kCancel};
    case MessageBoxStyle::kYesNo:
        return {kYes, kNo};
    case MessageBoxStyle::kRetryCancel:
        return {kRetry, kCancel};
    case MessageBoxStyle::kCancelTryContinue:
        return {kCancel, kTryAgain, kContinue};
    default:
        return {kOk};
    }
}

int32_t MessageBox::DefaultAnswerOf(uint32_t style)
{
    const std::vector<int32_t> answers = AnswersOf(style);
    // For kYesNo with a default-button field of 1 the answer is kNo; a field of 3 is beyond the
    // two buttons and gives kYes, the first.
    const size_t index = (style & MessageBoxStyle::kDefaultButtonMask) >> 8;
    return index < answers.size() ? answers[index] : answers.front();
}

std::string_view MessageBox::LabelOf(int32_t answer)
{
    switch (answer) {
    case MessageBoxAnswer::kOk:
        return "OK";
    case MessageBoxAnswer::kCancel:
        return "Cancel";
    case MessageBoxAnswer::kAbort:
        return "Abort";
    case MessageBoxAnswer::kRetry:
        return "Retry";
    case MessageBoxAnswer::kIgnore:
        return "Ignore";
    case MessageBoxAnswer::kYes:
        return "Yes";
    case MessageBoxAnswer::kNo:
        return "No";
    case MessageBoxAnswer::kTryAgain:
        return "Try Again";
    case MessageBoxAnswer::kContinue:
        return "Continue";
    default:
        // An unknown answer gets an empty label.
        return "";
    }
}

MessageBoxPresenter MessageBox::SetTestPresenter(MessageBoxPresenter presenter)
{
    Routes& routes = GetRoutes();
    std::lock_guard<std::mutex> guard(routes.lock);
    // Returns the previous presenter so a test can put it back when done.
    return std::exchange(routes.test, std::move(presenter));
}

MessageBoxPresenter MessageBox::SetVideoPresenter(MessageBoxPresenter presenter)
{
    Routes& routes = GetRoutes();
    std::lock_guard<std::mutex> guard(routes.lock);
    // A presenter that tests false turns the route off; Show then falls through to standard error.
    return std::exchange(routes.video, std::move(presenter));
}

}  // namespace Platform::Shell
