// The numeric up-down: the validation table, decimals and the filter, stepping by key and by a held button, SetText rounding, and locale independence.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/NumericUpDown.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Tests the numeric up-down from the skin, which sits in the root at 20,20 with range 0 to 100.
// The fixture keeps the control, its up-down interface and its inner text box. Value maps the
// normalized value back into the range, Shown reads the box text, Enter replaces the box text and
// validates it, and Type sends one key to the box. A parameter table checks how typed text becomes
// a value and a text. Further tests cover decimals and the key filter, rounding in SetText, locale
// independence, stepping by the arrow keys and by a held button, the order in which range
// parameters apply, and an initial value given before the box exists.
class NumericUpDownTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        mControl = Add(u"numericUpDown", 20, 20, 120, 26);
        mUpDown = dynamic_cast<LNumericUpDown*>(mControl.Get());
        ASSERT_NE(nullptr, mUpDown);
        mBox = mUpDown->GetTextBox().Get();
        ASSERT_NE(nullptr, mBox);
        // A 0 to 100 range makes clamping and restoring visible in the table below.
        ASSERT_EQ(S_OK, mUpDown->SetValueRange(0.0, 100.0, 0));
    }
    // GetValue is normalized, so with range 0 to 100 a stored 0.4 reads as 40.
    double Value() const { return mUpDown->NormalizedToValue(mUpDown->GetValue()); }
    std::string Shown() const { return Narrow(mBox->GetText()); }
    // Types the text into the box as the user would leave it, then validates as Enter does.
    void Enter(const char16_t* text)
    {
        (void)mBox->ReplaceText(text, false);
        (void)mBox->Validate();
    }
    // Returns the box's own result, which the tests expect to be S_OK even when the filter drops
    // the character.
    ZQRESULT Type(char16_t c)
    {
        KeyCode key;
        key.code = c;
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, key, true);
        return mBox->ProcessKey(param);
    }

    ControlRCPtr mControl;
    LNumericUpDown* mUpDown = nullptr;
    // Taken from GetTextBox() of the control that mControl holds.
    LTextBox* mBox = nullptr;
};

// start goes through the up-down's SetText, typed is then entered as the user would, and the value
// and text expected afterwards follow.
struct ValidationRow {
    const char* name;
    const char16_t* start;
    const char16_t* typed;
    double expectValue;
    const char* expectText;
};

class NumericValidationTable : public NumericUpDownTest,
                               public ::testing::WithParamInterface<ValidationRow> {};

const std::vector<ValidationRow>& ValidationRows()
{
    // Out-of-range entries clamp to 0 or 100, and malformed or empty entries restore the previous
    // 40. Leading zeros are kept for an unchanged value ("007") but rewritten at the maximum
    // ("0100" becomes "100").
    static const std::vector<ValidationRow> rows = {
        {"AboveTheRangeClampsToTheMaximum", u"40", u"250", 100.0, "100"},
        {"BelowTheRangeClampsToTheMinimum", u"40", u"-5", 0.0, "0"},
        {"OnlyAMinusRestores", u"40", u"-", 40.0, "40"},
        {"OnlyAPointRestores", u"40", u".", 40.0, "40"},
        {"TwoPointsRestore", u"40", u"1..2", 40.0, "40"},
        {"AMinusInsideRestores", u"40", u"1-2", 40.0, "40"},
        {"EmptyRestores", u"40", u"", 40.0, "40"},
        {"LeadingZerosOfTheSameValueStay", u"7", u"007", 7.0, "007"},
        {"LeadingZerosAtTheMaximumAreRewritten", u"100", u"0100", 100.0, "100"},
        {"ANewValueIsTaken", u"40", u"55", 55.0, "55"},
    };
    return rows;
}

}  // namespace

TEST_P(NumericValidationTable, TypedTextBecomesValueAndText)
{
    const ValidationRow& row = GetParam();
    ASSERT_EQ(S_OK, mUpDown->SetText(row.start));
    // The start text must be shown exactly as given.
    ASSERT_EQ(Narrow(WString(row.start)), Shown());
    Enter(row.typed);
    EXPECT_DOUBLE_EQ(row.expectValue, Value());
    EXPECT_EQ(row.expectText, Shown());
}

INSTANTIATE_TEST_SUITE_P(NumericUpDown, NumericValidationTable, ::testing::ValuesIn(ValidationRows()),
                         [](const ::testing::TestParamInfo<ValidationRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NumericUpDownTest, TwoDecimalsShowAndAllowAPointAndANegativeMinimumAllowsAMinus)
{
    mUpDown->SetDecimalPlaces(2);
    ASSERT_EQ(S_OK, mUpDown->SetText(u"1.5"));
    // With two decimals, "1.5" is shown padded as "1.50".
    EXPECT_EQ("1.50", Shown());
    (void)mBox->SetCaretIndex(0, false);
    // A minus sign is filtered while the minimum is not negative, so the text stays "1.50".
    EXPECT_EQ(S_OK, Type(u'-'));
    EXPECT_EQ("1.50", Shown());
    // Setting the box text directly skips the up-down's formatting, leaving a bare "1" to type
    // after.
    ASSERT_EQ(S_OK, mBox->SetText(u"1"));
    (void)mBox->SetCaretIndex(1, false);
    // A point is allowed because decimals are on.
    EXPECT_EQ(S_OK, Type(u'.'));
    EXPECT_EQ("1.", Shown());

    ASSERT_EQ(S_OK, mUpDown->SetValueRange(-10.0, 10.0, 0));
    ASSERT_EQ(S_OK, mBox->SetText(u""));
    // The minimum is now -10, so a minus sign into an empty box is accepted.
    EXPECT_EQ(S_OK, Type(u'-'));
    EXPECT_EQ("-", Shown());
    mUpDown->SetDecimalPlaces(-1);
    // A negative decimal count is ignored and the previous 2 is kept.
    EXPECT_EQ(2, mUpDown->GetDecimalPlaces());
}

TEST_F(NumericUpDownTest, WithoutDecimalsAPointIsRefusedAndTextIsRounded)
{
    (void)mBox->SetCaretIndex(mBox->GetTextLength(), false);
    // With no decimals, the point is dropped.
    EXPECT_EQ(S_OK, Type(u'.'));
    EXPECT_EQ(std::string::npos, Shown().find('.'));
    ASSERT_EQ(S_OK, mUpDown->SetText(u"12.7"));
    // Without decimals, "12.7" is rounded to 13 in both the value and the text.
    EXPECT_DOUBLE_EQ(13.0, Value());
    EXPECT_EQ("13", Shown());
}

TEST_F(NumericUpDownTest, TextsAreTheSameUnderACommaDecimalLocale)
{
    // setlocale's returned string may be overwritten by the next call, so the name is copied
    // first.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Needs the de_DE.UTF-8 locale installed and fails otherwise.
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "the de_DE.UTF-8 locale is needed";
    mUpDown->SetDecimalPlaces(2);
    (void)mUpDown->SetText(u"2.25");
    const std::string shown = Shown();
    Enter(u"3.75");
    const double value = Value();
    (void)std::setlocale(LC_NUMERIC, previous.c_str());
    // The shown text uses a point even though the locale uses a comma.
    EXPECT_EQ("2.25", shown);
    EXPECT_DOUBLE_EQ(3.75, value);
}

TEST_F(NumericUpDownTest, UpKeyStepsOncePerPressAndNotPastTheMaximum)
{
    mUpDown->SetIncrement(0.5);
    mUpDown->SetDecimalPlaces(1);
    ASSERT_EQ(S_OK, mUpDown->SetText(u"99"));
    ASSERT_EQ(S_OK, mBox->SetFocus(true));
    // 0x26 is the up arrow: 99 steps to 99.5, then 100, then stays at 100 because of the maximum.
    ASSERT_EQ(S_OK, Key(0x26));
    Idle(20);
    EXPECT_DOUBLE_EQ(99.5, Value());
    EXPECT_EQ("99.5", Shown());
    ASSERT_EQ(S_OK, Key(0x26));
    Idle(20);
    ASSERT_EQ(S_OK, Key(0x26));
    Idle(20);
    EXPECT_DOUBLE_EQ(100.0, Value());
    // 0x28 is the down arrow, one step back to 99.5.
    ASSERT_EQ(S_OK, Key(0x28));
    Idle(20);
    EXPECT_DOUBLE_EQ(99.5, Value());
}

TEST_F(NumericUpDownTest, HoldingButtonDownStopsAtTheMinimum)
{
    ASSERT_EQ(S_OK, mUpDown->SetText(u"5"));
    const ControlRCPtr& down = mControl->GetChild(u"buttonDown");
    ASSERT_TRUE(down);
    const PointL at = CentreOf(down);
    (void)MoveTo(at.x, at.y);
    (void)PressAt(at.x, at.y);
    // Two hundred idle passes while held repeat the step down from 5 and stop at the minimum 0.
    Idle(200);
    EXPECT_DOUBLE_EQ(0.0, Value());
    EXPECT_EQ("0", Shown());
    (void)ReleaseAt(at.x, at.y);
    // The down button does not keep focus after release.
    EXPECT_FALSE(down->HasFocus());
}

namespace {

// An up-down of the skin made with create parameters, in the order given.
ControlRCPtr MakeWithParams(ControlsTest& test,
                            const std::vector<std::pair<const char16_t*, const char16_t*>>& params)
{
    // Derived from the skin's descriptor and placed at 20,80, below the fixture's own control.
    const RCPtr<LControlDescriptor> descriptor = DeriveFrom(test.SkinDescriptor(u"numericUpDown"),
                                                            u"withParams");
    Place(descriptor, 20, 80, 120, 26);
    // Parameters are set in the given order, so the tests can vary that order.
    for (const auto& [id, value] : params)
        SetParam(descriptor, id, value);
    ControlRCPtr control;
    test.mApp.mFactory->CreateControl(control, descriptor, ConstRCPtr<LControl>(test.Root().Get()));
    // The layout is updated only when creation gave a control.
    if (control)
        (void)control->UpdateLayout();
    return control;
}

}  // namespace

TEST_F(NumericUpDownTest, RangeParametersApplyTheMinimumBeforeTheMaximumInAnyTableOrder)
{
    struct Row {
        std::vector<std::pair<const char16_t*, const char16_t*>> params;
        double minimum;
        double maximum;
    };
    // Each row lists parameters and the range expected from them. A maximum listed before its
    // minimum still gives 200 to 300, a lone bound leaves the other at 0, and a minimum of 9 above
    // a maximum of 3 gives 0 to 0.
    const std::vector<Row> rows = {
        {{{u"RANGE_MAX", u"300"}, {u"RANGE_MIN", u"200"}}, 200.0, 300.0},
        {{{u"RANGE_MIN", u"-10"}, {u"RANGE_MAX", u"10"}}, -10.0, 10.0},
        {{{u"RANGE_MAX", u"5"}}, 0.0, 5.0},
        {{{u"RANGE_MIN", u"-5"}}, -5.0, 0.0},
        {{{u"RANGE_MIN", u"9"}, {u"RANGE_MAX", u"3"}}, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        const ControlRCPtr control = MakeWithParams(*this, row.params);
        ASSERT_TRUE(control);
        // The failure message names the row by its first parameter's value.
        EXPECT_EQ(row.minimum, control->NormalizedToValue(0.0)) << Narrow(WString(row.params.front().second));
        EXPECT_EQ(row.maximum, control->NormalizedToValue(1.0)) << Narrow(WString(row.params.front().second));
        (void)control->Detach();
    }
}

TEST_F(NumericUpDownTest, AnInitialValueBeforeTheTextBoxIsBoundLeavesTheBoxAlone)
{
    // INITIAL_VALUE is normalized and listed before the range, yet it still reads as 250 in 200 to
    // 300.
    const ControlRCPtr control = MakeWithParams(
        *this, {{u"INITIAL_VALUE", u"0.5"}, {u"RANGE_MIN", u"200"}, {u"RANGE_MAX", u"300"}});
    ASSERT_TRUE(control);
    auto* upDown = dynamic_cast<LNumericUpDown*>(control.Get());
    ASSERT_NE(nullptr, upDown);
    EXPECT_EQ(0.5, upDown->GetValue());
    EXPECT_EQ(250.0, upDown->NormalizedToValue(upDown->GetValue()));
    // Created: the next change shows in the box.
    (void)upDown->SetValue(upDown->ValueToNormalized(260.0));
    EXPECT_EQ("260", Narrow(upDown->GetTextBox()->GetText()));
}
