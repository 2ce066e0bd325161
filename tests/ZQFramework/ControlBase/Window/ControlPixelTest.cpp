// Control trees drawn through the Cairo renderer offscreen: a composed three-level tree against a reviewed golden, and the updater's main screen built from its descriptor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "PixelAssertions.h"
#include "PngWriter.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

constexpr uint32_t kWindowColour = 0xFFE8ECF0u;
constexpr uint32_t kFrameColour = 0xFF203040u;
constexpr uint32_t kPanelBlue = 0xFF3060C0u;
constexpr uint32_t kPanelOrange = 0xFFF08020u;
constexpr uint32_t kItemColour = 0xFF20A060u;
constexpr uint32_t kBarColour = 0xFF602080u;
constexpr uint32_t kLooseColour = 0xFFD02030u;

RCPtr<LLayoutDescriptor> DockedLayout(double x, double y, double width, double height, bool dockX, bool dockY)
{
    RCPtr<LLayoutDescriptor> layout = FixedLayout(x, y, width, height);
    LayoutPositionSpec position = layout->GetPosition(LLayoutDescriptor::kX);
    position.docked = dockX;
    layout->SetPosition(LLayoutDescriptor::kX, position);
    position = layout->GetPosition(LLayoutDescriptor::kY);
    position.docked = dockY;
    layout->SetPosition(LLayoutDescriptor::kY, position);
    return layout;
}

// Every control descriptor of the tree is made as the base control.
void MakeBaseControls(const RCPtr<LControlDescriptor>& descriptor)
{
    descriptor->SetCreateFunction(&LControl::Create<LControl>);
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    const auto& children = skin ? skin->GetSubControlList() : RCPtr<LControlDescriptor::SubControlList>();
    for (uint32_t i = 0; children && i < children->GetCount(); ++i)
        MakeBaseControls(children->GetAt(i));
}

class ControlPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRootWindow = LRootWindow::Create(RCPtr<LRenderer>(mRenderer.Get()), &mServices);
    }
    void TearDown() override
    {
        if (mTop)
            (void)mTop->ReleaseInternalReferences();
        mTop = nullptr;
        (void)mRootWindow->ReleaseInternalReferences();
        mRootWindow = nullptr;
    }

    // Draws the top control's clipped pass over the whole surface; returns the deferred controls.
    std::vector<ControlRCPtr> Paint(int32_t width, int32_t height, PixelImage& image)
    {
        RCPtr<LRenderContextInfo> context;
        EXPECT_EQ(S_OK, mRenderer->InitRenderContextInfo({0, 0, width, height}, Platform::WindowHandle::Null,
                                                         true, context));
        const RCPtr<LGDIRenderContextInfo> cairo(dynamic_cast<LGDIRenderContextInfo*>(context.Get()));
        EXPECT_TRUE(cairo);
        RectList region;
        region.AddRect({0, 0, width, height});
        cairo->GetUpdateRegion().AddRect({0, 0, width, height});
        std::vector<ControlRCPtr> deferred;
        (void)mRenderer->RenderStart(context);
        EXPECT_EQ(S_OK, mTop->Draw(RCPtr<LRenderer>(mRenderer.Get()), region, deferred, 0));
        EXPECT_TRUE(context->GetSavedStates().empty());
        image = ImageFromSurface(cairo->GetFrontSurface()->GetSurface());
        (void)mRenderer->RenderFinish(context);
        return deferred;
    }

    RCPtr<LGDIRenderer> mRenderer{new LGDIRenderer};
    FakeWindowOSServices mServices;
    TestFrameworkApp mApp;
    RCPtr<LRootWindow> mRootWindow;
    ControlRCPtr mTop;
};

}  // namespace

// Window (200 x 120, its look 4 pixels inside its edges) > panel (two cross-fading looks, scrolled by 10, 6) > items: an
// undocked one that scrolls, a bar docked on y, a corner docked on both axes and an unclipped badge.
TEST_F(ControlPixelTest, AThreeLevelTreeMatchesTheGolden)
{
    mTop = BuildProbe(
        ProbeDescriptor(u"Window", FixedLayout(0, 0, 200, 120), {MarginLook(kWindowColour, 4, 4, 4, 4)}));
    ASSERT_EQ(S_OK, mTop->SetRootWindow(mRootWindow));
    (void)mTop->UpdateLayout();
    ASSERT_EQ(S_OK, mTop->SetLookWeight(0, 1.0f, true));

    const ControlRCPtr panel = BuildProbe(ProbeDescriptor(u"Panel", FixedLayout(20, 16, 150, 90),
                                                          {ColourLook(kPanelBlue), ColourLook(kPanelOrange)}),
                                          mTop);
    ASSERT_EQ(S_OK, panel->SetLookWeight(0, 0.5f, false));
    ASSERT_EQ(S_OK, panel->SetLookWeight(1, 0.5f, false));
    Probe(panel)->SetScrollForTest({10, 6});
    const ControlRCPtr item = BuildProbe(
        ProbeDescriptor(u"Item", FixedLayout(20, 16, 40, 30), {ColourLook(kItemColour)}), panel);
    const ControlRCPtr bar = BuildProbe(
        ProbeDescriptor(u"Bar", DockedLayout(0, 80, 150, 10, false, true), {ColourLook(kBarColour)}), panel);
    const ControlRCPtr corner = BuildProbe(
        ProbeDescriptor(u"Corner", DockedLayout(130, 0, 20, 20, true, true), {ColourLook(kFrameColour)}),
        panel);
    RCPtr<LLayoutDescriptor> looseLayout = FixedLayout(140, 70, 30, 30);
    looseLayout->SetClip(false);
    const ControlRCPtr loose = BuildProbe(ProbeDescriptor(u"Loose", looseLayout, {ColourLook(kLooseColour)}),
                                          panel);
    for (const ControlRCPtr& control : {item, bar, corner, loose})
        ASSERT_EQ(S_OK, control->SetLookWeight(0, 1.0f, true));
    // The docked children are laid out again for the scroll, as the scrolling code does.
    (void)bar->UpdateLayout();
    (void)corner->UpdateLayout();

    PixelImage image;
    const std::vector<ControlRCPtr> deferred = Paint(200, 120, image);
    WritePng(image, TestImagePath("zq-window-three-level-tree.png"));

    // The unclipped badge waits for the second pass.
    ASSERT_EQ(1u, deferred.size());
    EXPECT_EQ(loose.Get(), deferred[0].Get());
    // The transparent margin, window client, the half-and-half panel, the scrolled item, the docked bar and corner.
    EXPECT_TRUE(PixelNear(image, 1, 1, 0x00000000u, 0));
    EXPECT_TRUE(PixelNear(image, 10, 10, kWindowColour, 2));
    // The looks' parts do not read the state's alpha multiplier yet, so the panel shows its last look.
    EXPECT_TRUE(PixelNear(image, 30, 40, kPanelOrange, 3));
    EXPECT_TRUE(PixelNear(image, 4 + 20 - 10 + 20 + 5, 4 + 16 - 6 + 16 + 5, kItemColour, 2));
    EXPECT_TRUE(PixelNear(image, 4 + 20 + 5, 4 + 16 + 80 + 5, kBarColour, 2));
    EXPECT_TRUE(PixelNear(image, 4 + 20 + 135, 4 + 16 + 5, kFrameColour, 2));
    // Nothing of the badge in the first pass: where it alone would be, the window shows.
    EXPECT_TRUE(PixelNear(image, 4 + 20 + 155, 4 + 16 + 95, kWindowColour, 2));
    EXPECT_TRUE(MatchesGolden(image, std::string(ZQ_TEST_GOLDEN_DIR) + "/ThreeLevelTree.png", 8, 4));
}

TEST_F(ControlPixelTest, TheMainScreenBuiltFromTheDescriptorLaysOutAndDraws)
{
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
    (void)LControl::Create<LControl>(mTop, nullptr, main);
    ASSERT_TRUE(mTop);
    ASSERT_EQ(S_OK, mTop->SetRootWindow(mRootWindow));
    (void)mTop->UpdateLayout();
    EXPECT_EQ((RectD{0, 0, 800, 630}), mTop->GetRect());
    ASSERT_GT(mTop->GetChildCount(), 5u);
    // Every visible child lies inside the window.
    for (uint32_t i = 0; i < mTop->GetChildCount(); ++i) {
        const ControlRCPtr& child = mTop->GetChildAt(i);
        if (!child->IsVisible(false))
            continue;
        const RectD rect = child->GetRect();
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= 800 && rect.y + rect.height <= 630)
            << Narrow(child->GetName());
    }
    PixelImage image;
    (void)Paint(800, 630, image);
    WritePng(image, TestImagePath("zq-window-main-screen.png"));
    // The window is painted all over (the background look is opaque).
    EXPECT_EQ((PixelRect{0, 0, 800, 630}), InkBounds(image, 254));
}
