// ZQ::LProgressBar: the overlay and percentage of a value, the estimate of the time remaining and its text.
#include "ZQFramework/Controls/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"

namespace ZQ {

namespace {

// The estimate below treats differences of this time as seconds; 0 without an app.
double Now()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetTime() : 0.0;
}

// The built-in framework strings: the unit words come from them, not from the bar's own table.
ConstRCPtr<LStringTable> FrameworkStrings()
{
    ConstRCPtr<LStringTable> table;
    LStringTable::CreateFrameworkStringTable(table);
    return table;
}

}  // namespace

LProgressBar::LProgressBar(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LProgressBar::~LProgressBar() = default;

ZQRESULT LProgressBar::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    if (result < 0)
        return result;
    MakeHandlerTable();
    // Each child is looked up by name and may be absent; every use checks for null.
    mActiveOverlayRCPtr = GetChildAs<LPanel>(u"activeOverlay");
    mTimeRemainingLabelRCPtr = GetChildAs<LLabel>(u"timeRemainingLabel");
    // Stays hidden until the first estimate.
    if (mTimeRemainingLabelRCPtr)
        (void)mTimeRemainingLabelRCPtr->SetVisible(false);
    mPercentCompleteLabelRCPtr = GetChildAs<LLabel>(u"percentCompleteLabel");

    if (const ConstRCPtr<LStringTable> strings = FrameworkStrings()) {
        (void)strings->GetString(u"HOURS_SINGULAR", mHoursSingular);
        (void)strings->GetString(u"HOURS_PLURAL", mHoursPlural);
        (void)strings->GetString(u"MINUTES_SINGULAR", mMinutesSingular);
        (void)strings->GetString(u"MINUTES_PLURAL", mMinutesPlural);
        (void)strings->GetString(u"SECONDS_SINGULAR", mSecondsSingular);
        (void)strings->GetString(u"SECONDS_PLURAL", mSecondsPlural);
        (void)strings->GetString(u"REMAINING", mRemaining);
    }
    (void)SetValue(0.0);
    (void)SetValueRange(0.0, 100.0, kLinearScale);
    return result;
}

ZQRESULT LProgressBar::PostInitialize()
{
    // Draws the starting overlay and percentage once the children are known.
    SetNotFocusable(true);
    ProcessValueChanged();
    return S_OK;
}

void LProgressBar::ProcessValueChanged()
{
    const double value = GetValue();
    // The value is read as a fraction: 0.37 gives 37.
    const double percent = value * 100.0;
    if (mActiveOverlayRCPtr) {
        const double width = static_cast<double>(RectD::RoundToInt32(mRect.width * percent / 100.0));
        // Example: a 200-pixel bar at 0.002 rounds to 0 pixels and hides the overlay; at 0.37 it
        // is 74 pixels wide.
        if (width < 1.0) {
            (void)mActiveOverlayRCPtr->SetVisible(false);
        } else {
            (void)mActiveOverlayRCPtr->SetVisible(true);
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            // The width changes only when the overlay's axis-0 layout could be read.
            if (mActiveOverlayRCPtr->GetLayout(0, position, size) == S_OK) {
                size.reference = LLayoutDescriptor::kSizeSelf;
                size.controlName = WString();
                size.relative = 0.0f;
                size.absolute = width;
                (void)mActiveOverlayRCPtr->SetLayout(0, position, size);
            }
        }
    }
    if (mPercentCompleteLabelRCPtr)
        (void)mPercentCompleteLabelRCPtr->SetText(WString::FromReal(percent, 0));

    if (mTimingActive) {
        const double now = Now();
        // An estimate needs progress since the last sample and time passed; the rate is the
        // average since timing started, while the sample is renewed at most once a second.
        if (value - mTimingSampleValue > 0.0 && now - mTimingSampleTime > 0.0) {
            // Example: 0.2 at 10 s and 0.5 at 40 s give 0.01 per second, so 0.5 / 0.01 = 50
            // seconds remain.
            const double rate = (value - mTimingStartValue) / (now - mTimingStartTime);
            if (now - mTimingSampleTime > 1.0) {
                mTimingSampleValue = value;
                mTimingSampleTime = now;
            }
            // A tiny rate gives an estimate beyond any int: it is shown as the longest time.
            double seconds = (1.0 - value) / rate;
            // NaN and over-long estimates become the longest time shown; a value above 1 gives a
            // negative estimate, shown as 0.
            if (std::isnan(seconds) || seconds > kLongestTimeShown)
                seconds = kLongestTimeShown;
            UpdateTimeRemainingText(static_cast<int32_t>(std::round(std::max(seconds, 0.0))));
        }
    }
    // At completion timing stops, and the last text stays on the label.
    if (value >= 1.0)
        mTimingActive = false;
}

void LProgressBar::SetTimingActive(bool active)
{
    // A repeated call with the same state is ignored, so switching on again while active keeps the
    // start sample.
    if (active == mTimingActive)
        return;
    mTimingActive = active;
    if (!active)
        return;
    mTimingStartTime = Now();
    mTimingSampleTime = mTimingStartTime;
    mTimingStartValue = GetValue();
    mTimingSampleValue = mTimingStartValue;
}

WString LProgressBar::FormatTimeRemaining(int32_t seconds) const
{
    // Example: 3725 gives 1 hour, 2 minutes, 5 seconds; 3605 gives 1 hour, 0 minutes, 5 seconds;
    // 45 gives just the seconds.
    const int32_t shown = std::min(seconds, kLongestTimeShown);
    const WString space(u" ");
    // Zero or negative input always uses the plural seconds word.
    if (shown <= 0)
        return WString(u"0") + space + mSecondsPlural + space + mRemaining;
    const int32_t hours = shown / 3600;
    const int32_t minutes = (shown % 3600) / 60;
    const int32_t rest = shown % 60;
    WString text;
    if (hours > 0) {
        text += WString::FromInteger(hours) + space + (hours == 1 ? mHoursSingular : mHoursPlural) + space;
        if (minutes == 0)
            text += WString(u"0") + space + mMinutesPlural + space;
    }
    if (minutes > 0)
        text += WString::FromInteger(minutes) + space + (minutes == 1 ? mMinutesSingular : mMinutesPlural) +
                space;
    // Seconds are always shown, even 0, as in 2 minutes 0 seconds for 120.
    text += WString::FromInteger(rest) + space + (rest == 1 ? mSecondsSingular : mSecondsPlural) + space +
            mRemaining;
    return text;
}

void LProgressBar::UpdateTimeRemainingText(int32_t seconds)
{
    // The label becomes visible with its first estimate.
    if (!mTimeRemainingLabelRCPtr)
        return;
    (void)mTimeRemainingLabelRCPtr->SetVisible(true);
    (void)mTimeRemainingLabelRCPtr->SetText(FormatTimeRemaining(seconds));
}

}  // namespace ZQ
