// Tests of building controls from descriptors: the creation order, deferred children, rebuilds and the create parameters.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "WindowTestSupport.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// ControlEvents is a shared log, so every test starts with it cleared, and each test gets its own
// app.
class ControlBuild : public ::testing::Test {
protected:
    void SetUp() override { ControlEvents().clear(); }
    TestFrameworkApp mApp;
};

// Linear search, used where only the presence of an event matters and its position does not.
bool Contains(const std::vector<std::string>& events, const std::string& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace

TEST_F(ControlBuild, ChildrenAreBuiltAndInitialisedBeforeTheirParentInTheCreationOrder)
{
    const RCPtr<LControlDescriptor> parentDescriptor = MakeDescriptor(u"panel");
    // The label gives the descriptor a string table, which is why the panel's ApplyDescriptor
    // event carries "+table" while the button's does not.
    SetLabel(parentDescriptor, u"LABEL", u"Panel");
    const RCPtr<LControlDescriptor> childDescriptor = MakeDescriptor(u"button");
    ASSERT_GE(parentDescriptor->AddSubControl(childDescriptor), 0);

    const ControlRCPtr panel = Build(parentDescriptor);
    // The order is depth-first: the parent is constructed and applies its descriptor, then the
    // child runs its whole sequence, and only then does the parent initialise. The "0" after
    // SetNotFocusable comes from the zero default tab stop.
    const std::vector<std::string> expected = {
        "panel:Constructed",  "panel:ApplyDescriptor+table", "panel:CreateChildren",
        "button:Constructed", "button:ApplyDescriptor",      "button:CreateChildren",
        "button:Initialize",  "button:SetNotFocusable:0",    "button:PostInitialize",
        "panel:Initialize",   "panel:SetNotFocusable:0",     "panel:PostInitialize",
    };
    EXPECT_EQ(expected, ControlEvents());
    EXPECT_TRUE(panel->IsCreated());
    EXPECT_TRUE(panel->FindChild(WString(u"button"))->IsCreated());
    EXPECT_EQ("Panel", Narrow(panel->GetText()));
    // Building always leaves a handler table in place, and the control uses the default
    // notification center unless it is given another.
    EXPECT_TRUE(panel->GetHandlerTable());
    EXPECT_EQ(LNotificationCenterManager::GetDefaultNotificationCenter().Get(),
              panel->GetNotificationCenter().Get());
}

TEST_F(ControlBuild, DeferredChildIsCreatedOnDemandOnceAndUnknownNamesCreateNothing)
{
    const RCPtr<LControlDescriptor> parentDescriptor = MakeDescriptor(u"panel");
    const RCPtr<LControlDescriptor> deferred = MakeDescriptor(u"lazy");
    // The spaces and upper case still count as true: the value is trimmed and compared without
    // case.
    SetCreateParam(deferred, u"DEFER_CREATE", u" TRUE ");
    const RCPtr<LControlDescriptor> eager = MakeDescriptor(u"eager");
    // Only a form of "true" defers creation, so "yes" builds the child at once.
    SetCreateParam(eager, u"DEFER_CREATE", u"yes");
    (void)parentDescriptor->AddSubControl(deferred);
    (void)parentDescriptor->AddSubControl(eager);

    EXPECT_TRUE(LControl::IsDeferredCreate(deferred));
    EXPECT_FALSE(LControl::IsDeferredCreate(eager));
    const ControlRCPtr panel = Build(parentDescriptor);
    // The deferred child is skipped at build time, so only "eager" exists and FindChild cannot see
    // "lazy" yet.
    EXPECT_EQ(1u, panel->GetChildCount());
    EXPECT_FALSE(panel->FindChild(WString(u"lazy")));

    const ControlRCPtr first = panel->GetOrCreateChild(WString(u"lazy"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsCreated());
    // The second call finds the child made by the first and does not create another, so the count
    // stays at two.
    const ControlRCPtr second = panel->GetOrCreateChild(WString(u"lazy"));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(2u, panel->GetChildCount());

    // A name with no matching sub-descriptor creates nothing and returns null.
    EXPECT_FALSE(panel->GetOrCreateChild(WString(u"nobody")));
    EXPECT_EQ(2u, panel->GetChildCount());
}

TEST_F(ControlBuild, RebuildWithTheSameDescriptorKeepsChildrenLookTextAndHandlersAndDropsCodeMadeChildren)
{
    const RCPtr<LControlDescriptor> parentDescriptor = MakeDescriptor(u"panel");
    // Three look colours give three looks and three look weights, which the rebuild must keep as
    // they are.
    SetLooks(parentDescriptor, {0xFF101010u, 0xFF202020u, 0xFF303030u});
    SetLabel(parentDescriptor, u"LABEL", u"From table");
    (void)parentDescriptor->AddSubControl(MakeDescriptor(u"first"));
    (void)parentDescriptor->AddSubControl(MakeDescriptor(u"second"));

    const ControlRCPtr panel = Build(parentDescriptor);
    const ControlRCPtr first = panel->FindChild(WString(u"first"));
    const ControlRCPtr second = panel->FindChild(WString(u"second"));
    ASSERT_TRUE(first && second);
    // This child is attached in code and has no sub-descriptor, so a rebuild with the parent's
    // descriptor removes it.
    const ControlRCPtr byCode(new LRecordingControl(panel, WString(u"byCode")));
    // Changing the look and the text after the build checks that a rebuild keeps the state set at
    // run time and does not reload it from the descriptor.
    EXPECT_EQ(S_OK, panel->SelectLook(2));
    EXPECT_EQ(S_OK, panel->SetText(WString(u"Set by code")));
    const RCPtr<LControl::HandlerTable> handlers = panel->GetHandlerTable();
    // Cleared so that only events from the rebuild are checked below.
    ControlEvents().clear();

    EXPECT_EQ(S_OK, panel->ApplyDescriptor(parentDescriptor));

    EXPECT_EQ(first.Get(), panel->FindChild(WString(u"first")).Get());
    EXPECT_EQ(second.Get(), panel->FindChild(WString(u"second")).Get());
    EXPECT_FALSE(panel->FindChild(WString(u"byCode")));
    // The dropped child is detached as well as left out of the list: its parent pointer goes back
    // to null.
    EXPECT_EQ(nullptr, byCode->GetParent());
    EXPECT_EQ(2u, panel->GetChildCount());
    EXPECT_EQ(2, panel->GetCurrentLookIndex());
    EXPECT_EQ(3u, panel->GetLookCount());
    EXPECT_EQ(3u, panel->GetLookWeightCount());
    // The text set in code survives, even though the descriptor's table still has the label "From
    // table".
    EXPECT_EQ("Set by code", Narrow(panel->GetText()));
    EXPECT_EQ(handlers.Get(), panel->GetHandlerTable().Get());
    // The children were rebuilt in place; the parent was not initialised again.
    EXPECT_TRUE(Contains(ControlEvents(), "first:Reapply"));
    EXPECT_TRUE(Contains(ControlEvents(), "second:Reapply"));
    // A rebuild runs only the "(rebuild)" form of PostInitialize on the parent and reapplies
    // descriptors to its children, with no new construction or Initialize.
    EXPECT_TRUE(Contains(ControlEvents(), "panel:PostInitialize(rebuild)"));
    EXPECT_FALSE(Contains(ControlEvents(), "panel:Initialize"));
    EXPECT_FALSE(Contains(ControlEvents(), "first:Constructed"));
}

TEST_F(ControlBuild, RebuildCreatesChildrenTheNewDescriptorAddsAndReusesTheRest)
{
    const RCPtr<LControlDescriptor> before = MakeDescriptor(u"panel");
    (void)before->AddSubControl(MakeDescriptor(u"kept"));
    const ControlRCPtr panel = Build(before);
    const ControlRCPtr kept = panel->FindChild(WString(u"kept"));

    const RCPtr<LControlDescriptor> after = MakeDescriptor(u"panel");
    (void)after->AddSubControl(MakeDescriptor(u"kept"));
    const RCPtr<LControlDescriptor> deferred = MakeDescriptor(u"added");
    // Deferral applies only to the first build; the rebuild below creates this child straight
    // away.
    SetCreateParam(deferred, u"DEFER_CREATE", u"true");
    (void)after->AddSubControl(deferred);
    EXPECT_EQ(S_OK, panel->ApplyDescriptor(after));

    EXPECT_EQ(kept.Get(), panel->FindChild(WString(u"kept")).Get());
    // A rebuild creates deferred sub-controls too.
    EXPECT_TRUE(panel->FindChild(WString(u"added")));
    // The control now keeps the new descriptor, so a later rebuild compares against "after".
    EXPECT_EQ(after.Get(), panel->GetDescriptor().Get());
}

struct FocusCase {
    const char* name;
    const char16_t* notFocusable;  // null: no parameter
    // Used only when notFocusable is null: a negative value makes the control not focusable, and
    // zero leaves it focusable.
    int32_t tabStop;
    bool expectNotFocusable;
};

// Deriving from ControlBuild keeps the cleared event log and the app for each parameter set.
class ControlBuildFocus : public ControlBuild, public ::testing::WithParamInterface<FocusCase> {};

// When present, the parameter decides alone: after trimming and case folding, only "true" is true.
// Without it, the sign of the tab stop decides, e.g. -15 gives not focusable and 0 gives
// focusable.
TEST_P(ControlBuildFocus, ReadCreateParamsPassesTheParameterElseTheSignOfTheTabStop)
{
    const FocusCase& c = GetParam();
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"subject");
    descriptor->GetLayout()->SetTabStop(c.tabStop);
    if (c.notFocusable)
        SetCreateParam(descriptor, u"NOT_FOCUSABLE", c.notFocusable);
    const ControlRCPtr control = Build(descriptor);
    // The build records the flag it passed, so both the event and the resulting state are checked.
    const std::string expected = std::string("subject:SetNotFocusable:") + (c.expectNotFocusable ? "1" : "0");
    EXPECT_TRUE(Contains(ControlEvents(), expected));
    EXPECT_EQ(c.expectNotFocusable, control->IsNotFocusable());
}

// The lambda uses each case's name field as the test name.
INSTANTIATE_TEST_SUITE_P(Cases, ControlBuildFocus,
                         ::testing::Values(FocusCase{"NegativeTabStop", nullptr, -15, true},
                                           FocusCase{"ZeroTabStop", nullptr, 0, false},
                                           FocusCase{"ParameterTrueWinsOverTabStop", u"true", 3, true},
                                           FocusCase{"ParameterFalseWinsOverTabStop", u"false", -2, false},
                                           FocusCase{"AnythingButTrueIsFalse", u"yes", -2, false},
                                           FocusCase{"TrimmedAndCaseFolded", u"\tTrUe \r\n", 0, true}),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

TEST_F(ControlBuild, BaseCreateParametersAreReadInTheCLocale)
{
    // A null locale argument only queries the current setting and does not change it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The string is copied because the next setlocale call may overwrite the buffer the returned
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    // A locale whose decimal separator is a comma, when the machine has one.
    (void)std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"knob");
    // "0.75xyz" must read as 0.75 even under a comma-decimal locale: the number is parsed in the C
    // locale and the trailing text is ignored.
    SetCreateParam(descriptor, u"INITIAL_VALUE", u"0.75xyz");
    SetCreateParam(descriptor, u"WANTS_TAB", u"TRUE");
    // The leading space is trimmed before the comparison, so this still counts as true.
    SetCreateParam(descriptor, u"USE_PARENT_TOOLTIP", u" true");
    const ControlRCPtr knob = Build(descriptor);
    (void)std::setlocale(LC_NUMERIC, saved.c_str());

    EXPECT_DOUBLE_EQ(0.75, knob->GetValue());
    EXPECT_TRUE(knob->WantsTab());
    EXPECT_TRUE(knob->UsesParentToolTip());

    const RCPtr<LControlDescriptor> notANumber = MakeDescriptor(u"other");
    SetCreateParam(notANumber, u"INITIAL_VALUE", u"abc");
    // Text with no leading number gives 0.0 rather than failing the build.
    EXPECT_EQ(0.0, Build(notANumber)->GetValue());
}

TEST_F(ControlBuild, DescriptorWithoutTablesKeepsTheTextAndHasNoLooks)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"bare");
    const ControlRCPtr bare = Build(descriptor);
    // With no string table, the text and every GetString lookup come back empty, and no looks are
    // set.
    EXPECT_TRUE(bare->GetText().IsEmpty());
    EXPECT_EQ(0u, bare->GetLookCount());
    EXPECT_FALSE(bare->GetStringTable());
    EXPECT_TRUE(bare->GetString(WString(u"LABEL")).IsEmpty());
}

TEST_F(ControlBuild, StringTableIsACopyInTheSameLanguageAndSuppliesTheToolTip)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"tipped");
    SetLabel(descriptor, u"TOOLTIP", u"Helpful");
    descriptor->GetStringTable()->SetLcid(0x0407);
    const ControlRCPtr control = Build(descriptor);
    ASSERT_TRUE(control->GetStringTable());
    // The control gets its own copy of the table (a different object) with the same language code.
    EXPECT_NE(descriptor->GetStringTable().Get(), control->GetStringTable().Get());
    EXPECT_EQ(0x0407u, control->GetStringTable()->GetLcid());
    // The table answers in German, which the entry lacks: the tool tip stays empty.
    EXPECT_TRUE(control->GetToolTipText().IsEmpty());

    const RCPtr<LControlDescriptor> english = MakeDescriptor(u"tippedEnglish");
    SetLabel(english, u"TOOLTIP", u"Helpful");
    // The same entry in a table with the default language code does supply the tool tip.
    EXPECT_EQ("Helpful", Narrow(Build(english)->GetToolTipText()));
}

TEST_F(ControlBuild, CreateChildAnswersForEachCombination)
{
    const ControlRCPtr panel = Build(MakeDescriptor(u"panel"));
    const ControlRCPtr loose = Build(MakeDescriptor(u"loose"));
    // Each combination has its own result: no control and no descriptor gives E_FAIL; a control
    // with no descriptor gives S_FALSE and is not adopted; a control with a descriptor is adopted
    // with S_OK; doing that again gives S_FALSE; a descriptor alone builds a new child.
    EXPECT_EQ(E_FAIL, panel->CreateChild(nullptr, nullptr));
    EXPECT_EQ(S_FALSE, panel->CreateChild(loose, nullptr));
    EXPECT_EQ(nullptr, loose->GetParent());
    EXPECT_EQ(S_OK, panel->CreateChild(loose, MakeDescriptor(u"loose")));
    EXPECT_EQ(panel.Get(), loose->GetParent());
    EXPECT_EQ(S_FALSE, panel->CreateChild(loose, MakeDescriptor(u"loose")));
    EXPECT_EQ(S_OK, panel->CreateChild(nullptr, MakeDescriptor(u"made")));
    EXPECT_TRUE(panel->FindChild(WString(u"made")));

    // A sibling of the same name keeps a second one out, and its descriptor is not applied.
    const ControlRCPtr twin = Build(MakeDescriptor(u"made"));
    // Cleared so that the check below shows the refused descriptor was never applied to the twin.
    ControlEvents().clear();
    // The name check comes before anything else: the twin is refused with E_FAIL, stays unparented
    // and gets no Reapply.
    EXPECT_EQ(E_FAIL, panel->CreateChild(twin, MakeDescriptor(u"made")));
    EXPECT_EQ(nullptr, twin->GetParent());
    EXPECT_FALSE(Contains(ControlEvents(), "made:Reapply"));
}
