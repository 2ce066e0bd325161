// The label: look-dependent texts from its string table, failed look selections, no focus, and the tool tip of a cut-off text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "NoChildren.h"
#include "ZQFramework/Controls/Label.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Built on NoChildrenTest so that labels can come from bare descriptors.
class LabelTest : public NoChildrenTest {
protected:
    // A label with three looks and these string-table entries.
    ControlRCPtr LabelWith(const std::vector<std::pair<const char16_t*, const char16_t*>>& strings)
    {
        // Three looks, so looks 0 to 2 are valid selections.
        const RCPtr<LControlDescriptor> descriptor = BareDescriptor(u"Framework.Label", 3);
        for (const auto& [id, text] : strings)
            SetLabel(descriptor, id, text);
        return BuildFrom(descriptor);
    }
};

}  // namespace

TEST_F(LabelTest, SelectingALookShowsTheTextOfTheLastEntryNamingItsIndex)
{
    struct Select {
        int32_t look;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char16_t*, const char16_t*>> strings;
        std::vector<Select> selects;
    };
    // A look with no entry keeps the text it already shows. In the first case look 2 keeps "Idle".
    // In the third case there is no "LABEL" entry, so look 1 shows an empty text. "LABEL.LOOK.2nd"
    // reads its leading digits as look 2.
    const Case cases[] = {
        {"indexed texts",
         {{u"LABEL", u"Ready"}, {u"LABEL.LOOK.1", u"Busy"}, {u"LABEL.LOOK.0", u"Idle"}},
         {{1, "Busy"}, {0, "Idle"}, {2, "Idle"}, {1, "Busy"}}},
        // Building selects look 0 already, so its text replaces the "LABEL" text from the start.
        {"a suffix without digits names look 0, after the look-0 entry in id order",
         {{u"LABEL", u"Ready"}, {u"LABEL.LOOK.0", u"Idle"}, {u"LABEL.LOOK.x", u"Letter"}},
         {{2, "Letter"}, {1, "Letter"}, {0, "Letter"}}},
        {"leading digits count", {{u"LABEL.LOOK.2nd", u"Second"}}, {{1, ""}, {2, "Second"}}},
        {"no string entries for looks", {{u"LABEL", u"Ready"}}, {{1, "Ready"}, {0, "Ready"}}},
    };
    for (const Case& entry : cases) {
        const ControlRCPtr label = LabelWith(entry.strings);
        ASSERT_TRUE(label) << entry.name;
        for (const Select& select : entry.selects) {
            EXPECT_EQ(S_OK, label->SelectLook(select.look)) << entry.name;
            EXPECT_EQ(select.look, label->GetCurrentLookIndex()) << entry.name;
            EXPECT_EQ(select.text, Narrow(label->GetText())) << entry.name << ", look " << select.look;
        }
        (void)Root()->RemoveChild(label);
        Idle(1);
    }
}

TEST_F(LabelTest, ALookBeyondTheListFailsAndLeavesLookAndTextAlone)
{
    // An entry for look 5 exists, but the label has only three looks.
    const ControlRCPtr label = LabelWith({{u"LABEL.LOOK.1", u"Busy"}, {u"LABEL.LOOK.5", u"Far"}});
    ASSERT_EQ(S_OK, label->SelectLook(1));
    // Index 5 has an entry yet is out of range. 3 is one past the last look, and -1 is negative;
    // all three fail.
    for (int32_t look : {5, 3, -1}) {
        EXPECT_LT(label->SelectLook(look), 0) << look;
        EXPECT_EQ(1, label->GetCurrentLookIndex()) << look;
        EXPECT_EQ("Busy", Narrow(label->GetText())) << look;
    }
}

TEST_F(LabelTest, ALabelNeverTakesTheFocusWhateverItsDescriptorSays)
{
    const RCPtr<LControlDescriptor> descriptor = BareDescriptor(u"Framework.Label", 2);
    // Neither NOT_FOCUSABLE set to false nor a tab stop makes a label focusable.
    SetCreateParam(descriptor, u"NOT_FOCUSABLE", u"false");
    descriptor->GetLayout()->SetTabStop(3);
    const ControlRCPtr label = BuildFrom(descriptor);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->IsNotFocusable());
    (void)label->SetFocus(true);
    EXPECT_FALSE(label->HasFocus());
    // A click is refused focus just as SetFocus is.
    Click(label);
    EXPECT_FALSE(label->HasFocus());
}

TEST_F(LabelTest, ACutOffTextIsItsOwnToolTipAndAFittingOneShowsTheToolTipEntry)
{
    const RCPtr<LControlDescriptor> descriptor = SkinDescriptor(u"label");
    // The entry goes on the skin's "label" descriptor, which Add then builds from.
    SetLabel(descriptor, u"TOOLTIP", u"Device state");
    const ControlRCPtr label = Add(u"label", 10, 10, 160, 24);
    ASSERT_TRUE(label);
    // The initial text fits, so the tool tip is the TOOLTIP entry.
    EXPECT_EQ("Device state", Narrow(label->GetToolTipText()));
    (void)label->SetText(WString(u"A text much longer than the label has room for"));
    EXPECT_TRUE(label->IsTextTruncated());
    EXPECT_EQ("A text much longer than the label has room for", Narrow(label->GetToolTipText()));
}
