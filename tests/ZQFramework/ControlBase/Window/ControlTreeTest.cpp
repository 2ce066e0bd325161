// Tests of the control tree: names, the drawing and tab orders, rename, deferred removal, unclipped counts, detach and lifetime.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Constructing an LRecordingControl with a parent attaches it to that parent unless a sibling
// already has the name. With nullptr the control starts without a parent.
ControlRCPtr Child(const ControlRCPtr& parent, const char16_t* name)
{
    return ControlRCPtr(new LRecordingControl(parent, WString(name)));
}

// A built child whose layout the test can shape before it is attached to anything else.
ControlRCPtr BuiltChild(const ControlRCPtr& parent, const char16_t* name, int32_t zOrder, int32_t tabStop,
                        bool clip)
{
    // Z order, tab stop and clip are set on the descriptor before Build, so the child carries them
    // when Build attaches it to the parent.
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(name);
    descriptor->GetLayout()->SetZOrder(zOrder);
    descriptor->GetLayout()->SetTabStop(tabStop);
    descriptor->GetLayout()->SetClip(clip);
    return Build(descriptor, parent);
}

// Lists the children's names in one order. As these tests use it, kind 0 is insertion order, 1 the
// drawing order and 2 the tab order.
std::vector<std::string> Order(const ControlRCPtr& parent, int32_t kind)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < parent->GetChildCount(); ++i)
        names.push_back(Narrow(parent->GetChildAt(i, kind)->GetName()));
    return names;
}

class ControlTree : public ::testing::Test {
protected:
    // ControlEvents is shared across tests, so it is emptied before each one; mApp lives for the
    // whole test.
    void SetUp() override { ControlEvents().clear(); }
    TestFrameworkApp mApp;
};

}  // namespace

// A duplicate name is refused every way in. The constructor leaves the second twin parentless, Add
// returns E_FAIL (E_INVALIDARG for null), SetParent returns E_FAIL, and FindChild still returns
// the first.
TEST_F(ControlTree, SecondChildOfTheSameNameIsRefusedAndStaysWithoutParent)
{
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    const ControlRCPtr first = Child(parent, u"twin");
    const ControlRCPtr second = Child(parent, u"twin");

    EXPECT_EQ(parent.Get(), first->GetParent());
    EXPECT_EQ(nullptr, second->GetParent());
    EXPECT_EQ(1u, parent->GetChildCount());
    EXPECT_EQ(E_FAIL, parent->GetChildren().Add(second));
    EXPECT_EQ(E_INVALIDARG, parent->GetChildren().Add(nullptr));
    EXPECT_EQ(E_FAIL, second->SetParent(parent));
    EXPECT_EQ(nullptr, second->GetParent());
    EXPECT_EQ(first.Get(), parent->FindChild(WString(u"twin")).Get());
}

// Drawing order puts every clipped child first, sorted by z order (0 before 5), then the unclipped
// ones, so lowUnclipped draws last despite z -3. Insertion order keeps the add order.
TEST_F(ControlTree, ClippedChildrenAreDrawnBeforeUnclippedWhateverTheirZOrder)
{
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    (void)BuiltChild(parent, u"highClipped", 5, 0, true);
    (void)BuiltChild(parent, u"lowUnclipped", -3, 0, false);
    (void)BuiltChild(parent, u"zeroClipped", 0, 0, true);

    // Asked right after the adds: the order is sorted again first.
    EXPECT_EQ((std::vector<std::string>{"zeroClipped", "highClipped", "lowUnclipped"}), Order(parent, 1));
    EXPECT_EQ((std::vector<std::string>{"highClipped", "lowUnclipped", "zeroClipped"}), Order(parent, 0));
    // The insertion order is never touched by the sort.
    (void)BuiltChild(parent, u"late", -10, 0, true);
    EXPECT_EQ((std::vector<std::string>{"late", "zeroClipped", "highClipped", "lowUnclipped"}),
              Order(parent, 1));
}

// Tab order sorts by tab stop, keeps ties in insertion order (oneA before oneB), and puts -5
// first. IndexOfChild gives the position in the chosen order: notFocusable is 3 in insertion order
// and 0 in tab order. The parent is not its own child, so it gives -1.
TEST_F(ControlTree, TabOrderIsStableAndPutsNegativeTabStopsFirst)
{
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    (void)BuiltChild(parent, u"two", 0, 2, true);
    (void)BuiltChild(parent, u"oneA", 0, 1, true);
    (void)BuiltChild(parent, u"oneB", 0, 1, true);
    (void)BuiltChild(parent, u"notFocusable", 0, -5, true);

    EXPECT_EQ((std::vector<std::string>{"notFocusable", "oneA", "oneB", "two"}), Order(parent, 2));
    EXPECT_EQ(3, parent->IndexOfChild(parent->FindChild(WString(u"notFocusable")).Get(), 0));
    EXPECT_EQ(0, parent->IndexOfChild(parent->FindChild(WString(u"notFocusable")).Get(), 2));
    EXPECT_EQ(-1, parent->IndexOfChild(parent.Get(), 0));
}

// Both siblings name target as the reference for their x position and y size. After the rename,
// only the sibling added after target has both names updated; the one added before keeps the old
// name.
TEST_F(ControlTree, RenameFollowsInLaterSiblingsOnly)
{
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    const ControlRCPtr before = BuiltChild(parent, u"before", 0, 0, true);
    const ControlRCPtr target = BuiltChild(parent, u"target", 0, 0, true);
    const ControlRCPtr after = BuiltChild(parent, u"after", 0, 0, true);
    for (const ControlRCPtr& sibling : {before, after}) {
        LLayoutDescriptor::PositionSpec position = sibling->GetLayout()->GetPosition(LLayoutDescriptor::kX);
        position.reference = LLayoutDescriptor::kPositionControl;
        position.controlName = WString(u"target");
        sibling->GetLayout()->SetPosition(LLayoutDescriptor::kX, position);
        LLayoutDescriptor::SizeSpec size = sibling->GetLayout()->GetSize(LLayoutDescriptor::kY);
        size.reference = LLayoutDescriptor::kSizeControl;
        size.controlName = WString(u"target");
        sibling->GetLayout()->SetSize(LLayoutDescriptor::kY, size);
    }

    // Renaming to the current name returns S_FALSE, to a sibling's name E_FAIL, and renaming a
    // control that is not a child gives E_INVALIDARG.
    EXPECT_EQ(S_FALSE, parent->RenameChild(target, WString(u"target")));
    EXPECT_EQ(E_FAIL, parent->RenameChild(target, WString(u"after")));
    EXPECT_EQ(E_INVALIDARG, parent->RenameChild(parent, WString(u"other")));
    EXPECT_EQ(S_OK, parent->RenameChild(target, WString(u"renamed")));

    EXPECT_EQ("renamed", Narrow(target->GetName()));
    EXPECT_EQ("renamed", Narrow(after->GetLayout()->GetPosition(LLayoutDescriptor::kX).controlName));
    EXPECT_EQ("renamed", Narrow(after->GetLayout()->GetSize(LLayoutDescriptor::kY).controlName));
    EXPECT_EQ("target", Narrow(before->GetLayout()->GetPosition(LLayoutDescriptor::kX).controlName));
    EXPECT_EQ("target", Narrow(before->GetLayout()->GetSize(LLayoutDescriptor::kY).controlName));
    EXPECT_EQ(target.Get(), parent->FindChild(WString(u"renamed")).Get());
    EXPECT_FALSE(parent->FindChild(WString(u"target")));
}

// RemoveChild hides the child at once but only queues it, so it stays findable and parented while
// the parent registers one idle step. ProcessIdle on the root window then detaches it, empties the
// queue, leaves the idle list and records the ChildRemoved event.
TEST_F(ControlTree, RemovedChildIsHiddenAtOnceAndDetachedInTheIdleStep)
{
    FakeWindowOSServices services;
    // The parent is placed under this root window, whose ProcessIdle runs the queued removal.
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, &services);
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    ASSERT_EQ(S_OK, parent->SetRootWindow(rootWindow));
    const ControlRCPtr child = BuiltChild(parent, u"child", 0, 0, true);
    const ControlRCPtr stranger = Build(MakeDescriptor(u"stranger"));

    // A control that is not a child is refused and queues nothing.
    EXPECT_EQ(E_INVALIDARG, parent->RemoveChild(stranger));
    EXPECT_EQ(0u, parent->GetPendingRemovalCount());
    EXPECT_EQ(0, parent->GetIdleCount());

    ASSERT_EQ(S_OK, parent->RemoveChild(child));
    EXPECT_FALSE(child->GetLayout()->GetVisible());
    EXPECT_EQ(child.Get(), parent->FindChild(WString(u"child")).Get());
    EXPECT_EQ(parent.Get(), child->GetParent());
    EXPECT_EQ(1, parent->GetIdleCount());

    (void)rootWindow->ProcessIdle(true);
    EXPECT_FALSE(parent->FindChild(WString(u"child")));
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ(0u, parent->GetPendingRemovalCount());
    EXPECT_EQ(0, parent->GetIdleCount());
    EXPECT_NE(ControlEvents().end(),
              std::find(ControlEvents().begin(), ControlEvents().end(), "parent:ChildRemoved:child@0"));
    (void)rootWindow->ReleaseInternalReferences();
}

// No idle step runs here. Attaching a new child named like the queued one first detaches the
// queued one, which frees the name. old ends without a parent and the idle registration is
// dropped.
TEST_F(ControlTree, AQueuedChildIsDetachedBeforeTheParentTakesAnotherChild)
{
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    const ControlRCPtr old = Child(parent, u"item");
    ASSERT_EQ(S_OK, parent->RemoveChild(old));
    const ControlRCPtr replacement = Child(nullptr, u"item");
    // The queued twin leaves first, so the new one of the same name is accepted.
    EXPECT_EQ(S_OK, replacement->SetParent(parent));
    EXPECT_EQ(parent.Get(), replacement->GetParent());
    EXPECT_EQ(nullptr, old->GetParent());
    EXPECT_EQ(0, parent->GetIdleCount());
}

// Each control counts the unclipped controls in its subtree. floating adds one to branch, left and
// top, and moving branch under right moves that one from left to right while top keeps it.
TEST_F(ControlTree, UnclippedCountsFollowAReparentedSubtree)
{
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    const ControlRCPtr left = BuiltChild(top, u"left", 0, 0, true);
    const ControlRCPtr right = BuiltChild(top, u"right", 0, 0, true);
    const ControlRCPtr branch = BuiltChild(left, u"branch", 0, 0, true);
    const ControlRCPtr floating = BuiltChild(branch, u"floating", 0, 0, false);

    EXPECT_EQ(1, branch->GetUnclippedDescendants());
    EXPECT_EQ(1, left->GetUnclippedDescendants());
    EXPECT_EQ(0, right->GetUnclippedDescendants());
    EXPECT_EQ(1, top->GetUnclippedDescendants());

    ASSERT_EQ(S_OK, branch->SetParent(right));
    EXPECT_EQ(0, left->GetUnclippedDescendants());
    EXPECT_EQ(1, right->GetUnclippedDescendants());
    EXPECT_EQ(1, top->GetUnclippedDescendants());
    EXPECT_EQ(1, branch->GetUnclippedDescendants());

    // Turning the flag on and off again leaves every count as it was.
    EXPECT_TRUE(floating->SetClipToParent(true));
    EXPECT_EQ(0, top->GetUnclippedDescendants());
    EXPECT_FALSE(floating->SetClipToParent(false));
    EXPECT_EQ(1, top->GetUnclippedDescendants());
    EXPECT_EQ(1, right->GetUnclippedDescendants());
}

// Setting clip to the value it already has leaves the child's invalidations and the parent's
// child-list change count alone. A real change adds exactly one of each.
TEST_F(ControlTree, SettingAnUnchangedClipFlagInvalidatesNothing)
{
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    const ControlRCPtr child = BuiltChild(parent, u"child", 0, 0, true);
    LRecordingControl* recording = AsRecording(child);
    const uint32_t changes = parent->GetChildren().GetChangeCount();
    const int invalidations = recording->invalidations;
    EXPECT_TRUE(child->SetClipToParent(true));
    EXPECT_EQ(invalidations, recording->invalidations);
    EXPECT_EQ(changes, parent->GetChildren().GetChangeCount());
    EXPECT_FALSE(child->SetClipToParent(false));
    EXPECT_EQ(invalidations + 1, recording->invalidations);
    EXPECT_EQ(changes + 1, parent->GetChildren().GetChangeCount());
}

// Detach of a control with no parent drops its root window, hides it, and sends RootWindowLost to
// the control and then to its child, in that order. Clearing the events after setup keeps only
// what Detach sent.
TEST_F(ControlTree, DetachOfATopLevelControlLosesItsRootWindowAndHidesIt)
{
    FakeWindowOSServices services;
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, &services);
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    (void)Child(top, u"inner");
    ASSERT_EQ(S_OK, top->SetRootWindow(rootWindow));
    ControlEvents().clear();

    EXPECT_EQ(S_OK, top->Detach());
    EXPECT_FALSE(top->GetRootWindow());
    EXPECT_FALSE(top->GetLayout()->GetVisible());
    EXPECT_EQ((std::vector<std::string>{"top:RootWindowLost", "inner:RootWindowLost"}), ControlEvents());
    (void)rootWindow->ReleaseInternalReferences();
}

// Only the top control stores the root window. GetRootWindowPtr on the inner control reaches it
// through the parent, GetRootWindow there stays empty, and SetRootWindow on a control with a
// parent returns E_FAIL.
TEST_F(ControlTree, RootWindowIsFoundThroughTheParentChainAndOnlyTopLevelControlsHoldOne)
{
    FakeWindowOSServices services;
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, &services);
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    const ControlRCPtr inner = Child(top, u"inner");
    EXPECT_FALSE(inner->GetRootWindowPtr());
    ASSERT_EQ(S_OK, top->SetRootWindow(rootWindow));
    EXPECT_EQ(rootWindow.Get(), inner->GetRootWindowPtr().Get());
    EXPECT_EQ(E_FAIL, inner->SetRootWindow(rootWindow));
    EXPECT_FALSE(inner->GetRootWindow());
    ControlRCPtr topFound;
    inner->GetTopControl(topFound);
    EXPECT_EQ(top.Get(), topFound.Get());
    (void)rootWindow->ReleaseInternalReferences();
}

// Each bad index or kind raises std::runtime_error whose text starts with a fixed class, method
// and source prefix and then names where it was raised. The cases are index 1 with one child, kind
// 3, index 5 through the const list and kind -1. IndexOfChild with kind 7 gives the same location
// as kind -1.
TEST_F(ControlTree, GetAtRaisesRuntimeErrorsWithTheirLines)
{
    const ControlRCPtr parent = Build(MakeDescriptor(u"parent"));
    (void)Child(parent, u"only");
    const LControl::ChildControlList& readOnly = parent->GetChildren();
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {[&] { (void)parent->GetChildren().GetAt(1, 0); }, "Line 3406"},
        {[&] { (void)parent->GetChildren().GetAt(0, 3); }, "Line 3426"},
        {[&] { (void)readOnly.GetAt(5, 1); }, "Line 3434"},
        {[&] { (void)readOnly.GetAt(0, -1); }, "Line 3454"},
        {[&] { (void)parent->IndexOfChild(parent.Get(), 7); }, "Line 3454"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            // find returning 0 means the text starts with this prefix.
            EXPECT_EQ(0u, text.find("Runtime Error : ZQ::LControl::ChildControlList::GetAt : "
                                    "ZQFramework/ControlBase/Control : "))
                << text;
            EXPECT_NE(std::string::npos, text.find(c.line)) << text;
        }
    }
}

// One root, nine children and ninety leaves make 100 controls. Each parent holds its children, so
// they outlive the loop's local pointers, and root's internal count equals its 9 children.
TEST_F(ControlTree, ReleasingTheLastOutsideReferenceDestroysAWholeTreeOfAHundredControls)
{
    const int before = LRecordingControl::Destroyed();
    ControlRCPtr keptGrandchild;
    {
        const ControlRCPtr root = Child(nullptr, u"root");
        for (int i = 0; i < 9; ++i) {
            const std::u16string childName = u"child" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            const ControlRCPtr child = Child(root, childName.c_str());
            for (int j = 0; j < 10; ++j) {
                const std::u16string name = u"leaf" + std::u16string(1, static_cast<char16_t>(u'0' + j));
                const ControlRCPtr leaf = Child(child, name.c_str());
                if (i == 4 && j == 7)
                    keptGrandchild = leaf;
            }
        }
        EXPECT_EQ(9, root->GetInternalReferenceCount());
        EXPECT_EQ(before, LRecordingControl::Destroyed());
    }
    // 100 controls made; the one held elsewhere survives without a parent.
    EXPECT_EQ(before + 99, LRecordingControl::Destroyed());
    ASSERT_TRUE(keptGrandchild);
    // The kept leaf lost its parent when that parent was destroyed, and it now holds only the
    // test's reference.
    EXPECT_EQ(nullptr, keptGrandchild->GetParent());
    EXPECT_EQ(1, keptGrandchild->GetReferenceCount());
    keptGrandchild = nullptr;
    EXPECT_EQ(before + 100, LRecordingControl::Destroyed());
}

// The updater's link to its control does not keep the control alive: leaving the scope destroys
// the control, after which GetControl returns null.
TEST_F(ControlTree, AMenuItemUpdaterHeldElsewhereKeepsNothingAlive)
{
    const int before = LRecordingControl::Destroyed();
    RCPtr<LMenuItemUpdater> updater;
    {
        const ControlRCPtr control = Child(nullptr, u"withMenu");
        updater = control->GetMenuItemUpdater();
        EXPECT_EQ(control.Get(), updater->GetControl().Get());
        EXPECT_EQ(1, control->GetInternalReferenceCount());
    }
    EXPECT_EQ(before + 1, LRecordingControl::Destroyed());
    EXPECT_FALSE(updater->GetControl());
}

// With no edit target up the chain, GetEditTarget is null and the base PerformEdit throws
// std::logic_error with this exact text.
TEST_F(ControlTree, EditTargetIsNullWithoutAnEditTargetUpTheChain)
{
    const ControlRCPtr parent = Child(nullptr, u"parent");
    const ControlRCPtr child = Child(parent, u"child");
    EXPECT_FALSE(child->GetEditTarget());
    try {
        (void)child->PerformEdit(0);
        ADD_FAILURE() << "PerformEdit must raise";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(
                      "Logic Error : LControl::PerformEdit must be overridden : ZQ::LControl::PerformEdit : "
                      "ZQFramework/ControlBase/Control : Line 616"),
                  error.what());
    }
    // The base client extent is unlimited whatever its argument.
    EXPECT_EQ(child->GetClientExtent(0), child->GetClientExtent(12345));
    // The base extent's width is this fixed value for every argument.
    EXPECT_EQ(4503599627370496.0, child->GetClientExtent(0).width);
}
