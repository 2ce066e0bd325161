// The main control's rects: the descriptor's tree made of base controls, attached to a root window and laid out.
#include "MainControlLayout.h"

#include <cmath>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

namespace ZQTest {

namespace {

using namespace ZQ;

// Layout depends on the descriptor alone, so every class is made as the base control.
void MakeBaseControls(const RCPtr<LControlDescriptor>& descriptor)
{
    // Every descriptor gets the base LControl as its create function; the recursion then goes into
    // its skin's sub-controls and ends at a descriptor with no skin or no sub-control list.
    descriptor->SetCreateFunction(&LControl::Create<LControl>);
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    const auto& children = skin ? skin->GetSubControlList() : RCPtr<LControlDescriptor::SubControlList>();
    for (uint32_t i = 0; children && i < children->GetCount(); ++i)
        MakeBaseControls(children->GetAt(i));
}

// Walks the tree depth first and stores each child's root position and size, rounded to whole
// pixels; the top control itself is not stored, and a later child with the same name replaces an
// earlier one.
void Collect(const ControlRCPtr& control, std::map<std::string, PixelRect>& rects)
{
    for (uint32_t i = 0; i < control->GetChildCount(); ++i) {
        const ControlRCPtr child = control->GetChildAt(i);
        if (!child)
            continue;
        const PointD origin = child->GetRootPosition();
        const RectD& rect = child->GetRect();
        rects[child->GetName().ToUtf8().GetString()] = {
            static_cast<int32_t>(std::lround(origin.x)), static_cast<int32_t>(std::lround(origin.y)),
            static_cast<int32_t>(std::lround(rect.width)), static_cast<int32_t>(std::lround(rect.height))};
        Collect(child, rects);
    }
}

}  // namespace

// Builds a GDI renderer and root window, loads the application descriptor, creates mainControl
// from base controls, lays it out and collects the rects, then releases the internal references so
// the tree can be freed.
std::map<std::string, PixelRect> LayOutMainControl()
{
    std::map<std::string, PixelRect> rects;
    LFrameworkApp app;
    const RCPtr<LGDIRenderer> renderer(new LGDIRenderer);
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(RCPtr<LRenderer>(renderer.Get()), nullptr);
    JsonSkinStorageBackend backend;
    backend.SetBasePath(WString(u"::"));
    ConstRCPtr<LApplicationDescriptor> descriptor;
    // A descriptor that fails to load gives an empty map, not an error.
    if (backend.LoadApplicationDescriptor(descriptor, WString(u"Application.dsc")) != S_OK)
        return rects;
    ControlRCPtr top;
    // Only the first app skin is searched; if several controls are named mainControl, each one is
    // created into top and the last one wins.
    for (const RCPtr<LControlDescriptor>& control : descriptor->GetAppSkins().GetAt(0)->GetControls()) {
        if (control->GetControlName() == WString(u"mainControl")) {
            MakeBaseControls(control);
            (void)LControl::Create<LControl>(top, nullptr, control);
        }
    }
    // With no mainControl, top stays empty and so does the map.
    if (top) {
        (void)top->SetRootWindow(rootWindow);
        (void)top->UpdateLayout();
        Collect(top, rects);
        (void)top->ReleaseInternalReferences();
    }
    (void)rootWindow->ReleaseInternalReferences();
    return rects;
}

}  // namespace ZQTest
