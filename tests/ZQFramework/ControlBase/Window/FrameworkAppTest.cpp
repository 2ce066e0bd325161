// Tests of the framework application's base: the process-wide instance, its constant answers, the default font and the cursor look-up.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "ZQFramework/Renderer/Font.h"

using namespace ZQ;
using namespace ZQTest;

// Instances nest: each new TestFrameworkApp becomes GetInstance, and destroying it restores the
// one before. With none alive, GetInstance is null and the cursor look-up answers 0.
TEST(FrameworkApp, TheNewestLiveApplicationIsTheInstanceAndTheOlderOneReturnsWhenItEnds)
{
    EXPECT_EQ(nullptr, LFrameworkApp::GetInstance());
    EXPECT_EQ(0u, GetApplicationCursor(WString(u"UI_CURSOR_ARROW")));
    {
        TestFrameworkApp outer;
        EXPECT_EQ(&outer, LFrameworkApp::GetInstance());
        {
            TestFrameworkApp inner;
            // The inner app's own cursor value shows that the look-up follows the current
            // instance. Once the inner app ends, the outer app's default of 0xA0 is answered
            // again.
            inner.arrowCursor = 0xB1;
            EXPECT_EQ(&inner, LFrameworkApp::GetInstance());
            EXPECT_EQ(0xB1u, GetApplicationCursor(WString(u"UI_CURSOR_ARROW")));
        }
        EXPECT_EQ(&outer, LFrameworkApp::GetInstance());
        EXPECT_EQ(0xA0u, GetApplicationCursor(WString(u"UI_CURSOR_ARROW")));
    }
    EXPECT_EQ(nullptr, LFrameworkApp::GetInstance());
}

TEST(FrameworkApp, BaseAnswersTheFixedValues)
{
    // Uses the plain base class rather than the test subclass: folder 1 is "::", folder 2 is empty
    // and there is no control factory.
    LFrameworkApp app;
    EXPECT_EQ("::", Narrow(app.GetFolder(1)));
    EXPECT_TRUE(app.GetFolder(2).IsEmpty());
    EXPECT_EQ("1_0_0", Narrow(app.GetSettingsVersion()));
    EXPECT_EQ(1, app.GetRendererType());
    EXPECT_EQ(1, app.OnPowerBroadcast(4, 0));
    EXPECT_EQ(S_OK, app.ProcessCommandLine(WString(u"-SILENT")));
    EXPECT_EQ(nullptr, app.GetControlFactory());
    // One font object, made once.
    const RCPtr<LFont> font = app.GetDefaultFont();
    ASSERT_TRUE(font);
    // Comparing raw pointers checks that a second call hands back the very same font object.
    EXPECT_EQ(font.Get(), app.GetDefaultFont().Get());
    bool down = true;
    bool toggled = true;
    // Both flags start true so the test can see that GetKeyState writes false into each.
    app.GetKeyState(0x10, down, toggled);
    EXPECT_FALSE(down);
    EXPECT_FALSE(toggled);
    // The application clock does not run backwards.
    const double before = app.GetTime();
    EXPECT_LE(before, app.GetTime());
}
