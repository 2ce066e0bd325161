// ZQ::LToolTip: the small text window shown below the pointer after a delay, hidden again after a while.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/IToolTip.h"
#include "ZQFramework/Controls/ControlClass.h"

namespace ZQ {

// The control base makes one as the child "toolTip" of the control under the pointer, sets its text
// and calls Show; Hide takes it out of its parent. No handler table of its own.
class LToolTip : public LControl, public IToolTip {
public:
    enum ShowState : int32_t { kHidden = 0, kWaiting = 1, kShown = 2 };
    // The delays in milliseconds of the application clock.
    static constexpr uint32_t kShowDelayMs = 500;
    static constexpr uint32_t kHideDelayMs = 5000;
    static constexpr uint32_t kReshowWindowMs = 50;
    // How far below the pointer the tip starts, and the margin its width keeps to the window's.
    static constexpr double kPointerOffset = 20.0;
    static constexpr double kWidthMargin = 8.0;

    LToolTip(const ControlRCPtr& parent, const WString& name);
    ~LToolTip() override;

    // Starts showing: at once when a shown tip was hidden less than 50 ms ago, else after 500 ms. 0.
    ZQRESULT Show() override;
    // Stops waiting or showing and takes the tip out of its parent. 0.
    ZQRESULT Hide() override;

    int32_t GetShowState() const { return mShowState; }
    // The time the last shown tip was hidden, shared by all tips; tests reset it between runs.
    static uint32_t GetLastHideTime() { return sLastHideTimeMs; }
    static void ResetLastHideTime() { sLastHideTimeMs = 0; }

    ZQRESULT ReadCreateParams() override;
    ZQRESULT PostInitialize() override;
    void ProcessIdle() override;
    // Never opaque: the pointer reaches what lies beneath the tip.
    bool IsTransparentAtPoint(const PointL& point) override;

private:
    // Below the pointer, pushed back inside the root window; nothing without a root window or parent.
    void Place();
    static uint32_t NowMs();

    int32_t mShowState = kHidden;
    uint32_t mStateTimeMs = 0;
    static uint32_t sLastHideTimeMs;
};

}  // namespace ZQ
