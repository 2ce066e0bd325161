// The clipboard over the headless window service: ownership, text wrappers, in-process objects and edit requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Window/HeadlessWindowSystem.h"
#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace {

using ZQ::ControlRCPtr;
using ZQ::LClipboard;
using ZQ::LControl;
using ZQ::LNotification;
using ZQ::LNotificationCenterManager;
using ZQ::LRefCountedObject;
using ZQ::LRootWindow;
using ZQ::LStringWrapper;
using ZQ::RCPtr;
using ZQ::WString;

// An edit target that records the commands it performs.
class LFakeEditTarget : public LControl {
public:
    // Placed under another control, it stands in for the edit target that the clipboard finds
    // among the focus control's ancestors.
    LFakeEditTarget(const ControlRCPtr& parent, const WString& name) : LControl(parent, name) {}
    bool IsEditTarget() override { return true; }
    // Every command except paste is accepted, and paste is accepted only while canPaste is set, so
    // a paste request can be turned away while copy, cut and delete get through.
    bool CanPerformEdit(int32_t command) override { return command != ZQ::kEditPaste || canPaste; }
    ZQRESULT PerformEdit(int32_t command) override
    {
        // Commands are appended in the order they arrive, which lets the test compare the whole
        // sequence at once.
        performed.push_back(command);
        return S_OK;
    }
    bool canPaste = false;
    std::vector<int32_t> performed;
};

// Wraps UTF-16 text in a string wrapper, typed as the generic ref-counted object that SetText
// takes.
RCPtr<LRefCountedObject> Text(const char16_t* text)
{
    return RCPtr<LRefCountedObject>(LStringWrapper::Create(WString(text)));
}

// A null object also fails the dynamic_cast, so it gives the "<not text>" marker just as a
// non-string object does.
std::u16string TextOf(const RCPtr<LRefCountedObject>& object)
{
    const auto* wrapper = dynamic_cast<const LStringWrapper*>(object.Get());
    return wrapper ? std::u16string(wrapper->GetValue().GetString()) : u"<not text>";
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LClipboard::Create(mClipboard);
        // Without a window system, SetText has nowhere to put the text and returns E_FAIL, as the
        // detached clipboard below shows.
        mClipboard->SetWindowSystem(&mSystem);
    }
    void TearDown() override { (void)mClipboard->UnregisterForAllNotifications(); }

    Platform::HeadlessWindowSystem mSystem;
    RCPtr<LClipboard> mClipboard;
};

TEST_F(ClipboardTest, StoredTextComesBackAsTheSameObjectWhileOwned)
{
    const auto text = Text(u"caf\u00e9 \u65e5\u672c");
    EXPECT_EQ(mClipboard->SetText(text), S_OK);
    EXPECT_TRUE(mSystem.OwnsClipboard());
    EXPECT_EQ(mSystem.GetClipboardText(), "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
    RCPtr<LRefCountedObject> back;
    // While we own the clipboard, the stored wrapper itself comes back and not a copy, so the
    // pointers match.
    EXPECT_EQ(mClipboard->GetText(back).Get(), text.Get());
}

TEST_F(ClipboardTest, AnotherProgramsTextGivesANewWrapperOnceAndForgetsOurContent)
{
    ASSERT_EQ(mClipboard->SetText(Text(u"ours")), S_OK);
    // Simulates another program taking the clipboard, so our stored object must no longer be
    // returned.
    mSystem.SetForeignClipboardText("th\xC3\xA9irs");
    RCPtr<LRefCountedObject> first;
    mClipboard->GetText(first);
    EXPECT_EQ(TextOf(first), u"th\u00e9irs");
    RCPtr<LRefCountedObject> second;
    // Unchanged foreign text gives back the wrapper made on the first read, so a new one is made
    // only once per change.
    EXPECT_EQ(mClipboard->GetText(second).Get(), first.Get());

    mSystem.SetForeignClipboardText("changed");
    RCPtr<LRefCountedObject> third;
    mClipboard->GetText(third);
    EXPECT_NE(third.Get(), first.Get());
    EXPECT_EQ(TextOf(third), u"changed");

    mSystem.SetForeignClipboardText("");
    RCPtr<LRefCountedObject> none;
    // Empty foreign text counts as no text at all, and GetText yields a false pointer.
    EXPECT_FALSE(mClipboard->GetText(none));
}

TEST_F(ClipboardTest, OtherObjectsLiveOnlyInTheProcessWhileItOwnsTheClipboard)
{
    // This is not a string wrapper, so nothing can be offered as text: the system clipboard is
    // owned but left empty.
    const RCPtr<LRefCountedObject> object(new ZQ::LWrapper<std::vector<int>>(std::vector<int>{1, 2}));
    EXPECT_EQ(mClipboard->SetText(object), S_OK);
    EXPECT_TRUE(mSystem.OwnsClipboard());
    EXPECT_EQ(mSystem.GetClipboardText(), "");
    RCPtr<LRefCountedObject> back;
    EXPECT_EQ(mClipboard->GetText(back).Get(), object.Get());

    // Another copy of the program writing the clipboard does not hand our object back.
    mSystem.SetForeignClipboardText("other copy");
    EXPECT_EQ(TextOf(mClipboard->GetText(back)), u"other copy");
}

TEST_F(ClipboardTest, NullForgetsWithoutTouchingTheSystemAndNoSystemFails)
{
    mSystem.SetForeignClipboardText("kept");
    // A null object only drops what we stored; the foreign text stays on the system clipboard.
    EXPECT_EQ(mClipboard->SetText(nullptr), S_OK);
    EXPECT_EQ(mSystem.GetClipboardText(), "kept");

    RCPtr<LClipboard> detached;
    LClipboard::Create(detached);
    EXPECT_EQ(detached->SetText(Text(u"x")), E_FAIL);
}

class ClipboardEdits : public ClipboardTest {
protected:
    void SetUp() override
    {
        ClipboardTest::SetUp();
        // Initialize is what subscribes the clipboard to the edit request notifications that Post
        // sends below.
        mClipboard->Initialize();
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
        // The root window is registered with the app so that its focus control is where edit
        // requests are routed.
        mApp.AddRootWindow(mRootWindow);
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the window leaves the app and drops its internal
        // references before the clipboard unsubscribes.
        mApp.RemoveRootWindow(mRootWindow.Get());
        (void)mRootWindow->ReleaseInternalReferences();
        ClipboardTest::TearDown();
    }
    // Distributes a bare notification with the given name on the default center, the same one the
    // clipboard listens on.
    void Post(const char16_t* name)
    {
        const auto center = LNotificationCenterManager::GetDefaultNotificationCenter();
        (void)center->Distribute(LNotification::Create(name));
    }

    ZQTest::TestFrameworkApp mApp;
    ZQTest::FakeWindowOSServices mServices;
    RCPtr<LRootWindow> mRootWindow;
};

TEST_F(ClipboardEdits, CopyWithoutFocusDoesNothingAndWithAnEditTargetCopies)
{
    EXPECT_TRUE(mClipboard->IsInitialized());
    Post(u"NID_EDIT_COPY_REQ");
    // With no focus control there is no target, so the request is a no-op (S_FALSE) and
    // CanPerformEdit reports false.
    EXPECT_EQ(mClipboard->PerformEdit(ZQ::kEditCopy), S_FALSE);
    EXPECT_FALSE(mClipboard->CanPerformEdit(ZQ::kEditCopy));

    const RCPtr<LFakeEditTarget> box(new LFakeEditTarget(nullptr, WString(u"box")));
    // The focus goes to a plain child of the edit target, so the request is found by walking up
    // from "inner" to "box".
    const ControlRCPtr inner = ZQTest::Build(ZQTest::MakeDescriptor(u"inner"), ControlRCPtr(box.Get()));
    mRootWindow->SetFocusControl(inner);
    Post(u"NID_EDIT_COPY_REQ");
    Post(u"NID_EDIT_CUT_REQ");
    Post(u"NID_EDIT_DELETE_REQ");
    // The target cannot paste now: the request does not reach it.
    Post(u"NID_EDIT_PASTE_REQ");
    // Paste is missing from the list because canPaste was false when it was posted.
    EXPECT_EQ(box->performed, (std::vector<int32_t>{ZQ::kEditCopy, ZQ::kEditCut, ZQ::kEditDelete}));
    EXPECT_FALSE(mClipboard->CanPerformEdit(ZQ::kEditPaste));
    box->canPaste = true;
    // CanPerformEdit asks the target, so flipping its flag changes the answer with no new request.
    EXPECT_TRUE(mClipboard->CanPerformEdit(ZQ::kEditPaste));

    // A focus control with no edit target among its ancestors.
    mRootWindow->SetFocusControl(ZQTest::Build(ZQTest::MakeDescriptor(u"lonely")));
    // The lookup stops at the top of the focus chain and finds nothing here, so even paste reports
    // false.
    EXPECT_FALSE(mClipboard->CanPerformEdit(ZQ::kEditPaste));
    (void)inner->Detach();
}

}  // namespace
