// The clipboard on a private Xvfb display: our text and objects, another program (our small helper) reading our text and taking the clipboard, and the edit requests that reach the focus control's edit target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DisplayTestSupport.h"
#include "Platform/Window/SdlWindowSystem.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

constexpr const char* kTitle = "ZQ clipboard test";
// Non-ASCII on purpose: Latin, CJK, a symbol outside the first plane's Latin blocks.
constexpr const char16_t* kOurText = u"Gr\u00fc\u00dfe, \u65e5\u672c \u2713";
constexpr const char* kOurTextUtf8 =
    "Gr\xC3\xBC\xC3\x9F"
    "e, \xE6\x97\xA5\xE6\x9C\xAC \xE2\x9C\x93";
constexpr const char* kHelperTextUtf8 = "vom Helfer \xE2\x82\xAC \xC3\xA9";
constexpr const char16_t* kHelperText = u"vom Helfer \u20ac \u00e9";

// An edit target that records the commands it performs.
class LFakeEditTarget : public LControl {
public:
    using LControl::LControl;
    bool IsEditTarget() override { return true; }
    bool CanPerformEdit(int32_t) override { return true; }
    ZQRESULT PerformEdit(int32_t command) override
    {
        performed.push_back(command);
        return S_OK;
    }
    std::vector<int32_t> performed;
};

std::u16string TextOf(const RCPtr<LRefCountedObject>& object)
{
    const auto* wrapper = dynamic_cast<const LStringWrapper*>(object.Get());
    return wrapper ? std::u16string(wrapper->GetValue().GetString()) : u"<not text>";
}

void PostRequest(const char16_t* name)
{
    const auto center = LNotificationCenterManager::GetDefaultNotificationCenter();
    (void)center->GetPostingReceiver()->ReceiveNotification(nullptr, LNotification::Create(name));
}

TEST(ClipboardDisplay, TextAndObjectsAgainstAnotherProgramAndEditRequests)
{
    if (!XvfbServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup.sh installs them)";
    XvfbServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    UseDisplay(server);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zq-clipboard-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    DisplayApp app;
    RegisterGDIRenderer();
    Platform::SdlWindowSystem system;
    const LeakCheckWhileVideoRuns leakCheck;
    auto* window = new OSWindow(system);
    app.window = window;
    Platform::WindowOptions options;
    options.title = kTitle;
    options.clientRect = {40, 30, 200, 100};
    ASSERT_TRUE(window->Create(options));
    ASSERT_EQ(S_OK, window->CreateRenderer(app.GetRendererType()));
    const RCPtr<LRootWindow> rootWindow = window->GetRootWindow();
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    ASSERT_EQ(S_OK, rootWindow->SetRootControl(top));
    app.AddRootWindow(rootWindow);
    RCPtr<LFakeEditTarget> box(new LFakeEditTarget(top, WString(u"box")));

    // What the program's start-up does.
    const RCPtr<LClipboard>& clipboard = app.GetClipboard();
    clipboard->SetWindowSystem(&system);
    clipboard->Initialize();

    const RCPtr<LRefCountedObject> ours(LStringWrapper::Create(WString(kOurText)));
    const RCPtr<LRefCountedObject> object(new LWrapper<std::vector<int>>(std::vector<int>{7, 8}));
    std::unique_ptr<ChildProcess> helper;
    std::vector<std::string> steps;
    std::string helperRead;
    RCPtr<LRefCountedObject> firstRead;
    RCPtr<LRefCountedObject> secondRead;
    RCPtr<LRefCountedObject> objectRead;
    int32_t stage = 0;
    auto startHelper = [&](std::vector<std::string> args, const char* name) {
        args.insert(args.begin(), CLIPBOARD_OWNER_PATH);
        helper = std::make_unique<ChildProcess>(args, std::map<std::string, std::string>{}, folder / name,
                                                true);
    };
    app.onIdle = [&](int32_t cycle) {
        RCPtr<LRefCountedObject> got;
        switch (stage) {
        case 0:
            if (cycle < 3)
                return;
            EXPECT_EQ(S_OK, clipboard->SetText(ours));
            // Read back without asking the system: the very object we stored.
            EXPECT_EQ(ours.Get(), clipboard->GetText(got).Get());
            startHelper({"read"}, "read");
            stage = 1;
            return;
        case 1:
            if (helper->Running())
                return;
            helperRead = helper->Out();
            startHelper({"take", kHelperTextUtf8, std::to_string(4 * WAIT_LIMIT_MS)}, "take");
            stage = 2;
            return;
        case 2:
            // The helper owns it, and the window has told the clipboard to forget our text.
            if (helper->Out().find("owned") == std::string::npos || ours->GetReferenceCount() != 1)
                return;
            steps.push_back("forgotten");
            clipboard->GetText(firstRead);
            clipboard->GetText(secondRead);
            EXPECT_EQ(S_OK, clipboard->SetText(object));
            clipboard->GetText(objectRead);
            rootWindow->SetFocusControl(nullptr);
            PostRequest(u"NID_EDIT_COPY_REQ");
            stage = 3;
            return;
        case 3:
            // The request without a focus control was delivered in this idle pass and did nothing.
            steps.push_back(box->performed.empty() ? "no focus: nothing" : "no focus: performed");
            rootWindow->SetFocusControl(ControlRCPtr(box.Get()));
            PostRequest(u"NID_EDIT_COPY_REQ");
            stage = 4;
            return;
        case 4:
            (void)rootWindow->EndModal(1);
            return;
        default:
            return;
        }
    };
    EXPECT_EQ(1, window->RunModal()) << "stage " << stage << (helper ? ", helper: " + helper->Err() : "");
    if (helper)
        (void)helper->Stop(SIGTERM, std::chrono::milliseconds(WAIT_LIMIT_MS));

    EXPECT_EQ(steps, (std::vector<std::string>{"forgotten", "no focus: nothing"}));
    // Our non-ASCII text reached the other program whole.
    EXPECT_EQ(helperRead, std::string("text:") + kOurTextUtf8 + "\n");
    // The other program's text: a new wrapper, the same one on the next read.
    EXPECT_EQ(TextOf(firstRead), kHelperText);
    EXPECT_NE(firstRead.Get(), ours.Get());
    EXPECT_EQ(firstRead.Get(), secondRead.Get());
    // An object that is not text comes back while we own the clipboard.
    EXPECT_EQ(objectRead.Get(), object.Get());
    EXPECT_EQ(box->performed, std::vector<int32_t>{kEditCopy});

    clipboard->SetWindowSystem(nullptr);
    app.RemoveRootWindow(rootWindow.Get());
    (void)top->ReleaseInternalReferences();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
