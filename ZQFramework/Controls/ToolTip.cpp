// ZQ::LToolTip: the show delay, the reshow window, the hide delay and the placement below the pointer.
#include "ZQFramework/Controls/ToolTip.h"

#include <cmath>

#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

// Shared by every tip, so a tip hidden just now lets the next tip appear without waiting.
uint32_t LToolTip::sLastHideTimeMs = 0;

LToolTip::LToolTip(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LToolTip::~LToolTip() = default;

uint32_t LToolTip::NowMs()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // 0 when there is no application instance.
    return app ? app->GetTimeMs() : 0;
}

ZQRESULT LToolTip::Show()
{
    if (const RCPtr<LRootWindow> root = GetRootWindowPtr()) {
        const PointL client = root->GetClientSize();
        LayoutSizeSpec minimum;
        LayoutSizeSpec maximum;
        // The tip's maximum width is set to an absolute limit of the root window's client width
        // minus kWidthMargin.
        if (GetSizeLimits(LLayoutDescriptor::kX, minimum, maximum) >= 0) {
            maximum.reference = 0;  // a limit of the tip itself
            maximum.controlName = WString();
            maximum.relative = 0.0f;
            maximum.absolute = static_cast<double>(client.x) - kWidthMargin;
            (void)SetSizeLimits(LLayoutDescriptor::kX, minimum, maximum);
        }
    }
    const uint32_t now = NowMs();
    // mStateTimeMs marks when the waiting or showing began. ProcessIdle measures both delays from
    // it.
    mStateTimeMs = now;
    // For example, a tip hidden at 1000 ms and a Show at 1030 ms: 30 < 50, so the tip appears at
    // once.
    if (now - sLastHideTimeMs < kReshowWindowMs) {
        mShowState = kShown;
        Place();
        (void)SetVisible(true);
    } else {
        mShowState = kWaiting;
    }
    (void)StartIdleProcessing();
    return S_OK;
}

ZQRESULT LToolTip::Hide()
{
    // Holds a reference so that removing the tip from its parent cannot release it before Hide
    // returns.
    const ControlRCPtr self(this);
    if (mShowState != kHidden) {
        mShowState = kHidden;
        (void)StopIdleProcessing();
    }
    // Only a tip that was really on screen starts the reshow window.
    if (IsVisible(false) && GetRect().width > 0 && GetRect().height > 0)
        sLastHideTimeMs = NowMs();
    if (LControl* parent = GetParent())
        (void)parent->RemoveChild(self);
    return S_OK;
}

ZQRESULT LToolTip::ReadCreateParams()
{
    // The control base's parameters are not read for a tip.
    SetNotFocusable(true);
    return S_OK;
}

ZQRESULT LToolTip::PostInitialize()
{
    (void)SetVisible(false);
    return S_OK;
}

void LToolTip::ProcessIdle()
{
    LControl::ProcessIdle();
    const uint32_t now = NowMs();
    // Both tests are strict. After showing, the clock restarts, so the tip disappears more than
    // 5000 ms after appearing.
    if (mShowState == kWaiting && now - mStateTimeMs > kShowDelayMs) {
        mShowState = kShown;
        mStateTimeMs = now;
        Place();
        (void)SetVisible(true);
    } else if (mShowState == kShown && now - mStateTimeMs > kHideDelayMs) {
        (void)Hide();
    }
}

bool LToolTip::IsTransparentAtPoint(const PointL&)
{
    return true;
}

void LToolTip::Place()
{
    const RCPtr<LRootWindow> root = GetRootWindowPtr();
    LControl* parent = GetParent();
    if (!root || !parent)
        return;
    const PointL pointer = root->GetMousePosition();
    // The parent's client origin in the root window, as the painter places its children.
    const PointD parentPosition = parent->GetRootPosition();
    const RectD parentClient = parent->GetLookClientRect(-1);
    // The parent's client origin in root coordinates: rounded root position plus rounded client
    // offset, minus the parent's scroll.
    const double origin[2] = {
        std::round(parentPosition.x) + std::round(parentClient.x) - parent->GetScrollOffset().x,
        std::round(parentPosition.y) + std::round(parentClient.y) - parent->GetScrollOffset().y};
    const PointL rootSize = root->GetClientSize();
    const double rootExtent[2] = {static_cast<double>(rootSize.x), static_cast<double>(rootSize.y)};
    const double tipExtent[2] = {std::round(GetRect().width), std::round(GetRect().height)};
    const double wanted[2] = {static_cast<double>(pointer.x),
                              static_cast<double>(pointer.y) + kPointerOffset};
    // kX and kY index the two-element arrays. On each axis the tip is pushed back to fit inside
    // the root window, then kept at or beyond 0, then made relative to the parent. For example,
    // root width 800, tip width 150 and pointer x 700 give 650, and a parent origin of 100 gives
    // 550.
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        double value = wanted[axis];
        if (value + tipExtent[axis] > rootExtent[axis])
            value = rootExtent[axis] - tipExtent[axis];
        if (value < 0.0)
            value = 0.0;
        value -= origin[axis];
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (GetLayout(axis, position, size) < 0)
            continue;
        position.absolute = value;
        // Zeroing the relative part and the anchor makes the absolute value alone decide the
        // position.
        position.relative = 0.0f;
        position.anchor = 0.0f;
        (void)SetLayout(axis, position, size);
    }
}

}  // namespace ZQ
