// Fixtures of the layout and drawing tests: a probing control, layout record builders and trees built from descriptors.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"

namespace ZQTest {

// Records rectangle changes, resizes, focus requests and its content and overlay calls (with the clip
// in force); can be made to throw from its content.
class LProbeControl : public ZQ::LControl {
public:
    LProbeControl(const ZQ::ControlRCPtr& parent, const ZQ::WString& name) : LControl(parent, name) {}

    std::vector<std::string>& Log() { return mLog; }
    // Each counter rises once per call of its override, before the call is passed on to LControl.
    int rectChanges = 0;
    int resizes = 0;
    int focusRequests = 0;
    // When set, DrawContent first records its clip, alpha and context and then throws
    // std::runtime_error.
    bool throwInContent = false;
    // The clips of DrawContent and DrawOverlay calls, in target coordinates.
    std::vector<ZQ::RectD> contentClips;
    std::vector<ZQ::RectD> overlayClips;
    // The render state's multiplier at each DrawContent call, and a raw pointer to the context in
    // force. The pointers are for identity checks only and are not held.
    std::vector<float> contentAlphas;
    std::vector<const ZQ::LRenderContextInfo*> contentContexts;

    // Each override counts the call and then calls LControl's version, so the base behaviour is
    // unchanged.
    void BeginRectChange() override
    {
        ++rectChanges;
        LControl::BeginRectChange();
    }
    ZQRESULT WindowResized(const ZQ::SizeL& size) override
    {
        ++resizes;
        return LControl::WindowResized(size);
    }
    ZQRESULT SetFocus(bool forward) override
    {
        ++focusRequests;
        return LControl::SetFocus(forward);
    }
    // The three records are pushed before any throw, so the vectors stay the same length even for
    // a failing call.
    ZQRESULT DrawContent(const ZQ::RCPtr<ZQ::LRenderer>& renderer) override
    {
        contentClips.push_back(TargetClip(renderer));
        contentAlphas.push_back(renderer->GetCurrentContext()->GetState().multiplier);
        contentContexts.push_back(renderer->GetCurrentContext().Get());
        if (throwInContent)
            throw std::runtime_error("content failed");
        return S_OK;
    }
    ZQRESULT DrawOverlay(const ZQ::RCPtr<ZQ::LRenderer>& renderer) override
    {
        overlayClips.push_back(TargetClip(renderer));
        return S_OK;
    }
    // These helpers assign the base members directly, so no override of this class runs and the
    // counters stay unchanged.
    void SetFocusFlagForTest(bool focus) { mHasFocus = focus; }
    void SetRectForTest(const ZQ::RectD& rect) { mRect = rect; }
    void SetScrollForTest(const ZQ::PointD& scroll) { mScrollOffset = scroll; }
    bool DependsOnParent() const { return mDependsOnParent; }

    // Adds the state's origin to the clip position and keeps its size: clip (5, 5, 10, 10) with
    // origin (100, 20) gives (105, 25, 10, 10).
    static ZQ::RectD TargetClip(const ZQ::RCPtr<ZQ::LRenderer>& renderer)
    {
        const ZQ::RenderState& state = renderer->GetCurrentContext()->GetState();
        return {state.clip.x + state.originX, state.clip.y + state.originY, state.clip.width,
                state.clip.height};
    }

private:
    std::vector<std::string> mLog;
};

// Has the create-function signature a descriptor stores, and returns out as Create filled it.
inline ZQ::ControlRCPtr& CreateProbeControl(ZQ::ControlRCPtr& out, const ZQ::ConstRCPtr<ZQ::LControl>& parent,
                                            const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor)
{
    return ZQ::LControl::Create<LProbeControl>(out, parent, descriptor);
}

// Gives null for a null pointer or for a control that is not a probe.
inline LProbeControl* Probe(const ZQ::ControlRCPtr& control)
{
    return dynamic_cast<LProbeControl*>(control.Get());
}

// Fills every field of the spec. By default the anchor is 0, there is no control name and it is
// not docked.
inline ZQ::LayoutPositionSpec Pos(int32_t reference, float relative, double absolute, float anchor = 0.0f,
                                  const char16_t* name = u"", bool docked = false)
{
    ZQ::LayoutPositionSpec spec;
    spec.reference = reference;
    spec.relative = relative;
    spec.absolute = absolute;
    spec.anchor = anchor;
    spec.controlName = ZQ::WString(name);
    spec.docked = docked;
    return spec;
}

inline ZQ::LayoutSizeSpec Size(int32_t reference, float relative, double absolute, const char16_t* name = u"")
{
    ZQ::LayoutSizeSpec spec;
    spec.reference = reference;
    spec.relative = relative;
    spec.absolute = absolute;
    spec.controlName = ZQ::WString(name);
    return spec;
}

// A pixel offset from the client area with no relative part.
inline ZQ::LayoutPositionSpec At(double absolute)
{
    return Pos(ZQ::LLayoutDescriptor::kPositionClient, 0.0f, absolute);
}

// A fixed size in pixels, measured against the control itself.
inline ZQ::LayoutSizeSpec Self(double absolute)
{
    return Size(ZQ::LLayoutDescriptor::kSizeSelf, 0.0f, absolute);
}

// A minimum or maximum of a fixed number of pixels (0 as a maximum means none).
inline ZQ::LayoutSizeSpec Limit(double absolute)
{
    // Reference 0 with no relative part leaves only the absolute pixel count.
    return Size(0, 0.0f, absolute);
}

// A layout placed at (x, y) with a fixed size.
inline ZQ::RCPtr<ZQ::LLayoutDescriptor> FixedLayout(double x, double y, double width, double height)
{
    // FixedLayout(10, 20, 30, 40) places the control at client (10, 20), 30 pixels wide and 40
    // high, using kX and kY for both position and size.
    ZQ::RCPtr<ZQ::LLayoutDescriptor> layout(new ZQ::LLayoutDescriptor());
    layout->SetPosition(ZQ::LLayoutDescriptor::kX, At(x));
    layout->SetPosition(ZQ::LLayoutDescriptor::kY, At(y));
    layout->SetSize(ZQ::LLayoutDescriptor::kX, Self(width));
    layout->SetSize(ZQ::LLayoutDescriptor::kY, Self(height));
    return layout;
}

// A look with one colour part docked inside the given margins: its client area starts at (left, top).
inline ZQ::RCPtr<ZQ::LLookDescriptor> MarginLook(uint32_t argb, int32_t left, int32_t top, int32_t right,
                                                 int32_t bottom)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    const auto part = ZQ::LVisualPartDescriptor::CreateAnonymousColorPart(
        ZQ::LColorizer::CreateAnonymous(color), ZQ::SizeL{1, 1}, ZQ::ResizeType::Stretch, 1.0f, {});
    ZQ::DockingInfo docking;
    docking.flags = 15;
    docking.leftOffset = left;
    docking.topOffset = top;
    // Right and bottom are negated, so all four margins are passed as positive inward distances:
    // MarginLook(c, 2, 3, 4, 5) stores offsets 2, 3, -4 and -5.
    docking.rightOffset = -right;
    docking.bottomOffset = -bottom;
    ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> base;
    ZQ::LLookDescriptorBase::CreateAnonymous(base, ZQ::LDockedPart::Create(part, docking), {}, {});
    ZQ::ConstRCPtr<ZQ::LLookDescriptor> look;
    ZQ::LLookDescriptor::Create(look, base);
    // Create yields a const pointer; the const is cast away to return the non-const RCPtr type
    // that ProbeDescriptor takes.
    return ZQ::RCPtr<ZQ::LLookDescriptor>(const_cast<ZQ::LLookDescriptor*>(look.Get()));
}

// A probe descriptor with the layout (a copy is taken when the control is built) and the looks.
inline ZQ::RCPtr<ZQ::LControlDescriptor> ProbeDescriptor(
    const char16_t* name, const ZQ::RCPtr<ZQ::LLayoutDescriptor>& layout,
    const std::vector<ZQ::RCPtr<ZQ::LLookDescriptor>>& looks = {})
{
    // Setting the create function makes building produce an LProbeControl. The look list is
    // replaced only when looks are given; otherwise the skin descriptor is left as MakeDescriptor
    // made it.
    ZQ::RCPtr<ZQ::LControlDescriptor> descriptor = MakeDescriptor(name);
    (void)descriptor->SetLayoutDescriptor(layout);
    descriptor->SetCreateFunction(&CreateProbeControl);
    if (!looks.empty()) {
        const auto list = ZQ::LSkinDescriptor::LookList::Create();
        for (const auto& look : looks)
            (void)list->AddItem(look);
        descriptor->GetSkinDescriptor()->SetLookList(list);
    }
    return descriptor;
}

// The parent defaults to null. The result of Create is ignored, and the control is returned as
// Create left it.
inline ZQ::ControlRCPtr BuildProbe(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor,
                                   const ZQ::ControlRCPtr& parent = nullptr)
{
    ZQ::ControlRCPtr control;
    (void)ZQ::LControl::Create<LProbeControl>(control, ZQ::ConstRCPtr<ZQ::LControl>(parent.Get()),
                                              descriptor);
    return control;
}

}  // namespace ZQTest
