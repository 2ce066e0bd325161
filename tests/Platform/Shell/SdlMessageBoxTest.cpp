// The SDL message box route: taken only while SDL video runs; a box SDL cannot show falls to stderr.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Shell/MessageBox.h"
#include "Platform/Shell/SdlMessageBox.h"

namespace {

using namespace Platform::Shell;

TEST(SdlMessageBoxTest, NothingIsShownWhileVideoDoesNotRun)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(SdlMessageBox::Show({"text", "caption", MessageBoxStyle::kOk}));
}

TEST(SdlMessageBoxTest, BoxThatSdlCannotShowIsReportedAndAnsweredOnStandardError)
{
    // The dummy driver has no message boxes and, without a display, neither has X11.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("ZQ_MESSAGE_BOX");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string problems;
    std::mutex lock;
    auto previous = Platform::Diagnostics::SetProblemSink([&](std::string_view text) {
        std::lock_guard<std::mutex> guard(lock);
        problems += std::string(text) + "\n";
    });
    SdlMessageBox::Install();
    const int32_t answer = MessageBox::Show(
        {"Update now?", "Updater", MessageBoxStyle::kYesNo | MessageBoxStyle::kDefaultButton2});
    MessageBox::SetVideoPresenter(nullptr);
    Platform::Diagnostics::SetProblemSink(previous);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(answer, MessageBoxAnswer::kNo);
    EXPECT_NE(problems.find("message box \"Updater\": SDL cannot show it"), std::string::npos) << problems;
}

}  // namespace
