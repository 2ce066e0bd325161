// Platform::Shell::MessageBox: the message box stand-in, with the style flags and answers of the framework.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Shell {

// The style word: buttons | icon | default button, with the numbers the framework passes.
namespace MessageBoxStyle {
constexpr uint32_t kOk = 0x0;
constexpr uint32_t kOkCancel = 0x1;
constexpr uint32_t kAbortRetryIgnore = 0x2;
constexpr uint32_t kYesNoCancel = 0x3;
constexpr uint32_t kYesNo = 0x4;
constexpr uint32_t kRetryCancel = 0x5;
constexpr uint32_t kCancelTryContinue = 0x6;
constexpr uint32_t kButtonsMask = 0xF;
constexpr uint32_t kIconError = 0x10;
constexpr uint32_t kIconQuestion = 0x20;
constexpr uint32_t kIconWarning = 0x30;
constexpr uint32_t kIconInformation = 0x40;
constexpr uint32_t kIconMask = 0xF0;
constexpr uint32_t kDefaultButton2 = 0x100;
constexpr uint32_t kDefaultButton3 = 0x200;
constexpr uint32_t kDefaultButton4 = 0x300;
constexpr uint32_t kDefaultButtonMask = 0xF00;
}  // namespace MessageBoxStyle

// The answers: the button the user chose.
namespace MessageBoxAnswer {
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;
constexpr int32_t kAbort = 3;
constexpr int32_t kRetry = 4;
constexpr int32_t kIgnore = 5;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
constexpr int32_t kTryAgain = 10;
constexpr int32_t kContinue = 11;
}  // namespace MessageBoxAnswer

struct MessageBoxRequest {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    uint32_t style = MessageBoxStyle::kOk;
};

// Shows a request and answers, or answers nothing when it cannot show it.
using MessageBoxPresenter = std::function<std::optional<int32_t>(const MessageBoxRequest& request)>;

// Where a message box goes, first that applies:
// 1. the test presenter, when one is installed;
// 2. standard error when ZQ_MESSAGE_BOX=stderr;
// 3. the video presenter (the SDL message box, installed by whoever starts video), when it shows it;
// 4. standard error, as one line "<caption>: <text>".
// Standard error answers with the style's default button.
class MessageBox {
public:
    static constexpr std::string_view kRouteVariable = "ZQ_MESSAGE_BOX";

    // Shows it on the first route that applies and returns the answer. Call on the UI thread.
    static int32_t Show(const MessageBoxRequest& request);

    // The answers of the style's buttons, in their order (an unknown button set is kOk).
    static std::vector<int32_t> AnswersOf(uint32_t style);
    // The answer of the default button (the first when the style names a button that is not there).
    static int32_t DefaultAnswerOf(uint32_t style);
    // The label of an answer's button ("OK", "Cancel", "Yes" ...).
    static std::string_view LabelOf(int32_t answer);

    // Install a presenter and get the one replaced; an empty one removes it.
    static MessageBoxPresenter SetTestPresenter(MessageBoxPresenter presenter);
    static MessageBoxPresenter SetVideoPresenter(MessageBoxPresenter presenter);
};

}  // namespace Platform::Shell
