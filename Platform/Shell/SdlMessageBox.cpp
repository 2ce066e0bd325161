// Platform::Shell::SdlMessageBox: SDL_ShowMessageBox with the style's buttons, icon and default.
#include "Platform/Shell/SdlMessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Diagnostics/Diagnostics.h"

namespace Platform::Shell {

void SdlMessageBox::Install()
{
    // From here on MessageBox can route requests to Show; until this runs, the video route is
    // empty.
    MessageBox::SetVideoPresenter(&SdlMessageBox::Show);
}

std::optional<int32_t> SdlMessageBox::Show(const MessageBoxRequest& request)
{
    // Without SDL video the empty answer lets MessageBox fall through to standard error.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return std::nullopt;
    const std::vector<int32_t> answers = MessageBox::AnswersOf(request.style);
    const int32_t fallback = MessageBox::DefaultAnswerOf(request.style);
    // Looked up once, for the answer given when the box is closed without a button.
    const bool hasCancel = std::find(answers.begin(), answers.end(), MessageBoxAnswer::kCancel) !=
                           answers.end();
    std::vector<std::string> labels;
    std::vector<SDL_MessageBoxButtonData> buttons;
    // The labels are all made before any pointer into them is taken, so growing this vector cannot
    // move a string whose c_str a button already holds.
    for (const int32_t answer : answers)
        labels.emplace_back(MessageBox::LabelOf(answer));
    for (size_t i = 0; i < answers.size(); ++i) {
        Uint32 flags = 0;
        // With kYesNo | kDefaultButton2 the fallback is kNo, so Return picks No; a style naming a
        // button that is not there marks the first.
        if (answers[i] == fallback)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (answers[i] == MessageBoxAnswer::kCancel)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The button id is the answer itself, so the id SDL hands back needs no mapping.
        buttons.push_back({flags, answers[i], labels[i].c_str()});
    }
    Uint32 flags = 0;
    // SDL has no question icon, so a question shows the information icon; no icon, or an unknown
    // one, leaves the flags 0.
    switch (request.style & MessageBoxStyle::kIconMask) {
    case MessageBoxStyle::kIconError:
        flags = SDL_MESSAGEBOX_ERROR;
        break;
    case MessageBoxStyle::kIconWarning:
        flags = SDL_MESSAGEBOX_WARNING;
        break;
    case MessageBoxStyle::kIconInformation:
    case MessageBoxStyle::kIconQuestion:
        flags = SDL_MESSAGEBOX_INFORMATION;
        break;
    default:
        break;
    }
    // No parent window and a null colour scheme, so SDL uses its own window placement and colours.
    const SDL_MessageBoxData data = {flags,
                                     nullptr,
                                     request.caption.c_str(),
                                     request.text.c_str(),
                                     static_cast<int>(buttons.size()),
                                     buttons.data(),
                                     nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        Diagnostics::ReportProblemFormatted("message box \"%s\": SDL cannot show it: %s",
                                            request.caption.c_str(), SDL_GetError());
        return std::nullopt;
    }
    if (chosen < 0)  // closed without a button
        return hasCancel ? MessageBoxAnswer::kCancel : fallback;
    // A button was pressed: its id is already a MessageBoxAnswer value.
    return chosen;
}

}  // namespace Platform::Shell
