// The status bar: posted texts wait for the next idle pass and only the last shows, an immediate text repaints the window before it returns, the default text, and a bar outside a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/Controls/StatusBar.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// A label that writes down every text it is given.
class LCountingLabel : public LLabel {
public:
    LCountingLabel(const ControlRCPtr& parent, const WString& name) : LLabel(parent, name) {}
    // Records the narrowed text before forwarding, so repeated and overwritten texts all show up
    // in texts.
    ZQRESULT SetText(const WString& text) override
    {
        texts.push_back(Narrow(text));
        return LLabel::SetText(text);
    }
    // Tests clear this after creation, so entries recorded while the bar was built do not count.
    std::vector<std::string> texts;
};

// A status bar that counts its destructions.
int gStatusBarsDestroyed = 0;

class LCountedStatusBar : public LStatusBar {
public:
    LCountedStatusBar(const ControlRCPtr& parent, const WString& name) : LStatusBar(parent, name) {}
    // Counts in a global so a test can see the destruction after its last pointer is gone.
    ~LCountedStatusBar() override { ++gStatusBarsDestroyed; }
};

class StatusBarTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.CountingLabel"),
                                                  &LControl::Create<LCountingLabel>);
    }
    // The bar spans 0 to 640 across and sits at y 336, 24 high. Layout runs only when there is a
    // parent. The answer is null if creation fails or the control is not an LStatusBar.
    RCPtr<LStatusBar> MakeBar(const ControlRCPtr& parent)
    {
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(
            control, parent, StatusBarDescriptor(u"status", 0, 336, 640, 24, u"Tests.CountingLabel"));
        if (control && parent)
            (void)control->UpdateLayout();
        return RCPtr<LStatusBar>(dynamic_cast<LStatusBar*>(control.Get()));
    }
    static LCountingLabel& LabelOf(const RCPtr<LStatusBar>& bar)
    {
        // Dereferences the cast, so the label must be an LCountingLabel (the class MakeBar's
        // descriptor names).
        return *dynamic_cast<LCountingLabel*>(bar->GetLabel().Get());
    }
};

}  // namespace

TEST_F(StatusBarTest, ThePostedTextsShowAtTheNextIdlePassAndOnlyTheLastOne)
{
    const RCPtr<LStatusBar> bar = MakeBar(Root());
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->GetLabel());
    LCountingLabel& label = LabelOf(bar);
    label.texts.clear();
    for (const char16_t* text : {u"A", u"B", u"C"})
        EXPECT_EQ(S_OK, bar->PostStatusText(WString(text)));
    // Posting does not touch the label: it still shows the text its descriptor gave it.
    EXPECT_EQ("Ready", Narrow(label.GetText()));
    Idle(1);
    EXPECT_EQ("C", Narrow(label.GetText()));
    // The queued A and B are dropped: SetText runs once, with the last posted text.
    EXPECT_EQ(label.texts, (std::vector<std::string>{"C"}));
    EXPECT_EQ(0u, bar->GetQueuedCount());
    // A posted text never forces a redraw.
    EXPECT_EQ(0u, CountCalls("RedrawNow"));
}

TEST_F(StatusBarTest, AnImmediateTextAppliesWhatWasPostedThenRepaintsTheWindowBeforeItReturns)
{
    const RCPtr<LStatusBar> bar = MakeBar(Root());
    ASSERT_TRUE(bar);
    LCountingLabel& label = LabelOf(bar);
    label.texts.clear();
    const size_t wholeBefore = CountCalls("InvalidateRect:0,0,640,360");
    EXPECT_EQ(S_OK, bar->PostStatusText(WString(u"A")));
    // The immediate call first applies the pending posted A, then B, which gives the two SetText
    // calls checked below.
    EXPECT_EQ(S_OK, bar->SetStatusText(WString(u"B")));
    EXPECT_EQ("B", Narrow(label.GetText()));
    EXPECT_EQ(label.texts, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(1u, CountCalls("RedrawNow"));
    // The whole window was made dirty first.
    EXPECT_EQ(wholeBefore + 1, CountCalls("InvalidateRect:0,0,640,360"));
    // The dirty area went to the window before the redraw.
    const std::vector<std::string>& calls = mServices.calls;
    // The first RedrawNow. The whole-window invalidation must appear somewhere before it in the
    // call log.
    const auto redraw = std::find(calls.begin(), calls.end(), "RedrawNow");
    ASSERT_NE(redraw, calls.end());
    EXPECT_NE(std::find(calls.begin(), redraw, "InvalidateRect:0,0,640,360"), redraw);
    // Later idle passes leave B in place: A, already applied, is not shown again.
    Idle(2);
    EXPECT_EQ("B", Narrow(label.GetText()));
}

TEST_F(StatusBarTest, TheDefaultTextIsTheLabelsOwnLabelText)
{
    const RCPtr<LStatusBar> bar = MakeBar(Root());
    ASSERT_TRUE(bar);
    // "Ready" is the label text from StatusBarDescriptor. Setting a status text does not change
    // the default.
    EXPECT_EQ("Ready", Narrow(bar->GetDefaultText()));
    (void)bar->SetStatusText(WString(u"Busy"));
    EXPECT_EQ("Ready", Narrow(bar->GetDefaultText()));
    EXPECT_TRUE(bar->IsNotFocusable());
}

TEST_F(StatusBarTest, OutsideAWindowTheTextIsSetWithoutARepaint)
{
    const RCPtr<LStatusBar> bar = MakeBar(nullptr);
    ASSERT_TRUE(bar);
    // Made without a parent, the bar has no root window, so there is nothing to repaint.
    EXPECT_FALSE(bar->GetRootWindowPtr());
    EXPECT_EQ(S_OK, bar->SetStatusText(WString(u"Offline")));
    EXPECT_EQ("Offline", Narrow(LabelOf(bar).GetText()));
    EXPECT_EQ(0u, CountCalls("RedrawNow"));
    (void)bar->ReleaseInternalReferences();
}

TEST_F(StatusBarTest, TheQueuesLinkBackToTheBarDoesNotKeepAReleasedBarAlive)
{
    (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.CountedStatusBar"),
                                              &LControl::Create<LCountedStatusBar>);
    gStatusBarsDestroyed = 0;
    const RCPtr<LControlDescriptor> descriptor = StatusBarDescriptor(u"counted", 0, 0, 200, 24);
    (void)descriptor->SetClassName(WString(u"Tests.CountedStatusBar"));
    ControlRCPtr bar;
    (void)LControl::CreateFromDescriptor(bar, nullptr, descriptor);
    ASSERT_TRUE(dynamic_cast<LCountedStatusBar*>(bar.Get()));
    // Posting adds the queue's link back to the bar.
    EXPECT_EQ(S_OK, dynamic_cast<LStatusBar*>(bar.Get())->PostStatusText(WString(u"pending")));
    // Only the queue's and the registrations' links are left besides ours.
    EXPECT_EQ(bar->GetInternalReferenceCount() + 1, bar->GetReferenceCount());
    // Dropping the test's pointer must destroy the bar even though the queue still refers to it.
    bar = nullptr;
    EXPECT_EQ(1, gStatusBarsDestroyed);
}

TEST_F(StatusBarTest, ABarNotYetInitialisedCannotPost)
{
    // Built directly rather than from a descriptor, so the bar was never initialised. Posting
    // fails and nothing is queued.
    const RCPtr<LStatusBar> bar(new LStatusBar(nullptr, WString(u"early")));
    EXPECT_EQ(E_FAIL, bar->PostStatusText(WString(u"too soon")));
    EXPECT_EQ(0u, bar->GetQueuedCount());
}

TEST_F(NoChildrenTest, ABareStatusBarIgnoresTextsAndStillAnswersZero)
{
    RunNoChildrenCase({u"Framework.StatusBar", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* bar = dynamic_cast<LStatusBar*>(control.Get());
                           ASSERT_TRUE(bar);
                           // Without a label there is no default text. Posting still answers S_OK,
                           // the idle pass empties the queue, and SetStatusText still repaints
                           // once.
                           EXPECT_FALSE(bar->GetLabel());
                           EXPECT_TRUE(bar->GetDefaultText().IsEmpty());
                           EXPECT_EQ(S_OK, bar->PostStatusText(WString(u"queued")));
                           test.Idle(1);
                           EXPECT_EQ(0u, bar->GetQueuedCount());
                           const size_t redraws = test.CountCalls("RedrawNow");
                           EXPECT_EQ(S_OK, bar->SetStatusText(WString(u"now")));
                           EXPECT_EQ(redraws + 1, test.CountCalls("RedrawNow"));
                       }});
}
