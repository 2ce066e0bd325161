// The first real screen: the updater's main control from the embedded descriptor in a native window on a private Xvfb display, its back buffer against a reviewed golden, and a click and a key from xdotool.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PixelAssertions.h"
#include "Platform/Window/SdlWindowSystem.h"
#include "PngWriter.h"
#include "WindowTestSupport.h"
#include "XvfbServer.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

// LeakSanitizer's suppressions (fontconfig, libdbus under SDL's X11 driver) come with the pinned fonts.

using namespace ZQ;
using namespace ZQTest;

namespace {

constexpr const char* kTitle = "ORBEL Firmware Updater screen test";
constexpr int32_t kIdleCyclesBeforeShot = 10;

std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

void RecordKey(const RCPtr<LKeyParam>& p)
{
    Seen().push_back("Key " + Narrow(p->ToString()));
}

// The base control, but the top of the tree answers every hit itself, so the pointer and key
// events the root window routes show up here with their point and code.
class LScreenTop : public LControl {
public:
    using LControl::LControl;

    void FindControlAtPoint(ControlRCPtr& out, const PointL& point, bool, PointL& local, int32_t&) override
    {
        out = ControlRCPtr(this);
        local = point;
    }
    ZQRESULT MouseButtonDown(const RCPtr<LMouseButtonParam>& p) override
    {
        Seen().push_back("Down " + std::to_string(p->button) + " at " + std::to_string(p->x) + "," +
                         std::to_string(p->y));
        return S_OK;
    }
    ZQRESULT KeyInput(const RCPtr<LKeyParam>& p) override
    {
        RecordKey(p);
        return S_OK;
    }
};

// The base control, recording the keys it gets: a press on the top hands the focus on to the
// first focusable control inside, which then receives the keys.
class LScreenChild : public LControl {
public:
    using LControl::LControl;

    ZQRESULT KeyInput(const RCPtr<LKeyParam>& p) override
    {
        RecordKey(p);
        return S_OK;
    }
};

void MakeBaseControls(const RCPtr<LControlDescriptor>& descriptor)
{
    descriptor->SetCreateFunction(&LControl::Create<LScreenChild>);
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    const auto& children = skin ? skin->GetSubControlList() : RCPtr<LControlDescriptor::SubControlList>();
    for (uint32_t i = 0; children && i < children->GetCount(); ++i)
        MakeBaseControls(children->GetAt(i));
}

// Counts idle cycles and hands each to the test.
class ScreenApp : public TestFrameworkApp {
public:
    bool Idle(bool first) override
    {
        const bool more = TestFrameworkApp::Idle(first);
        ++cycles;
        if (onIdle)
            onIdle(cycles);
        return more;
    }
    int32_t cycles = 0;
    std::function<void(int32_t)> onIdle;
};

// SDL's X11 driver leaves a few bytes behind in libraries it unloads when video stops, where no
// suppression can name them. Under the leak checker the check runs once, here, while video still
// runs (everything of ours is gone or still referenced by then); the end-of-process check is skipped.
struct LeakCheckWhileVideoRuns {
    ~LeakCheckWhileVideoRuns()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();
#endif
    }
};

TEST(MainWindowScreen, TheMainControlShowsInANativeWindowAndTakesAClickAndAKey)
{
    if (!XvfbServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup.sh installs them)";
    XvfbServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Seen().clear();

    ScreenApp app;
    RegisterGDIRenderer();
    // The program's start-up reads images from its resources or files; so does this screen.
    const LBitmap::ImageLoader previousLoader = LBitmap::SetImageLoader(&LoadFileOrResource);
    Platform::SdlWindowSystem system;
    const LeakCheckWhileVideoRuns leakCheck;
    auto* window = new OSWindow(system);
    Platform::WindowOptions options;
    options.title = kTitle;
    options.clientRect = {40, 30, 800, 630};
    ASSERT_TRUE(window->Create(options));
    ASSERT_EQ(S_OK, window->CreateRenderer(app.GetRendererType()));

    JsonSkinStorageBackend backend;
    backend.SetBasePath(WString(u"::"));
    ConstRCPtr<LApplicationDescriptor> descriptor;
    ASSERT_EQ(S_OK, backend.LoadApplicationDescriptor(descriptor, WString(u"Application.dsc")));
    RCPtr<LControlDescriptor> main;
    for (const RCPtr<LControlDescriptor>& control : descriptor->GetAppSkins().GetAt(0)->GetControls()) {
        if (control->GetControlName() == WString(u"mainControl"))
            main = control;
    }
    ASSERT_TRUE(main);
    MakeBaseControls(main);
    main->SetCreateFunction(&LControl::Create<LScreenTop>);
    ControlRCPtr top;
    (void)LControl::Create<LScreenTop>(top, nullptr, main);
    ASSERT_TRUE(top);
    const RCPtr<LRootWindow> rootWindow = window->GetRootWindow();
    ASSERT_EQ(S_OK, rootWindow->SetRootControl(top));
    rootWindow->SetFocusControl(top);
    // The top control gives the window its text (none in this skin): name it for xdotool.
    ASSERT_EQ(S_OK, window->SetTitle(WString(u"ORBEL Firmware Updater screen test")));

    std::optional<PixelImage> shot;
    std::optional<std::string> geometry;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_LIMIT_MS);
    app.onIdle = [&](int32_t cycle) {
        if (std::chrono::steady_clock::now() > deadline)
            (void)rootWindow->EndModal(-2);
        if (cycle != kIdleCyclesBeforeShot)
            return;
        // What the renderer keeps of the last frame, which the window was presented from.
        auto* context = dynamic_cast<LGDIRenderContextInfo*>(window->GetRenderContext().Get());
        if (context)
            shot = ImageFromSurface(context->GetFrontSurface()->GetSurface());
        const std::optional<std::string> found = server.Xdotool({"search", "--sync", "--name", kTitle});
        if (!found || found->empty()) {
            (void)rootWindow->EndModal(-1);
            return;
        }
        const std::string id = found->substr(0, found->find('\n'));
        geometry = server.Xdotool({"getwindowgeometry", id});
        server.Xdotool({"windowfocus", "--sync", id});
        server.Xdotool({"mousemove", "--window", id, "--sync", "120", "90", "click", "1"});
        server.Xdotool({"key", "a"});
    };
    // Ends once the click, the key and its character have been routed.
    app.onIdle = [&, drive = app.onIdle](int32_t cycle) {
        drive(cycle);
        if (Seen().size() >= 3)
            (void)rootWindow->EndModal(1);
    };
    const int32_t result = window->RunModal();
    EXPECT_EQ(1, result);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_NE(geometry->find("Geometry: 800x630"), std::string::npos) << *geometry;
    ASSERT_GE(Seen().size(), 3u);
    EXPECT_EQ(Seen()[0], "Down 1 at 120,90");
    EXPECT_EQ(Seen()[1], "Key " + Narrow(KeyCode(0x41, true, 0, 0).ToString()));
    EXPECT_EQ(Seen()[2], "Key " + Narrow(KeyCode::FromCharacter(u'a', 0).ToString()));
    ASSERT_TRUE(shot.has_value());
    WritePng(*shot, TestImagePath("zq-main-window-screen.png"));
    EXPECT_TRUE(MatchesGolden(*shot, std::string(ZQ_TEST_GOLDEN_DIR) + "/MainWindowScreen.png", 8, 64));
    (void)top->ReleaseInternalReferences();
    (void)LBitmap::SetImageLoader(previousLoader);
}

}  // namespace
