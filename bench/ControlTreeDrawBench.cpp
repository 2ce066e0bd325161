// Drawing the updater's main control tree offscreen against one blit of a full-window image of the same size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "RatioReporter.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

// Every class is made as the base control; the ratio is the tree's time over the blit's.
namespace {

using namespace ZQ;

// Both benchmarks use this size: the render context and region in the tree benchmark, and the two
// surfaces in the blit benchmark, so each covers 800 x 630 = 504,000 pixels.
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 630;

// Walks the descriptor tree depth first and gives every node the base control's create function,
// so the whole tree is built from plain LControl objects.
void MakeBaseControls(const RCPtr<LControlDescriptor>& descriptor)
{
    descriptor->SetCreateFunction(&LControl::Create<LControl>);
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    // A descriptor without a skin yields a null list, and then the loop below does not run;
    // binding the temporary null pointer to a const reference keeps it alive for the loop.
    const auto& children = skin ? skin->GetSubControlList() : RCPtr<LControlDescriptor::SubControlList>();
    for (uint32_t i = 0; children && i < children->GetCount(); ++i)
        MakeBaseControls(children->GetAt(i));
}

// The main screen built from the embedded descriptor and laid out in a window of its own.
struct MainTree {
    // Each failure returns early and leaves top null, which BM_DrawControlTree checks before
    // timing anything.
    MainTree()
    {
        // The root window is made before any early return because the destructor releases it
        // without a check.
        rootWindow = LRootWindow::Create(RCPtr<LRenderer>(renderer.Get()), nullptr);
        JsonSkinStorageBackend backend;
        backend.SetBasePath(WString(u"::"));
        ConstRCPtr<LApplicationDescriptor> descriptor;
        // A failed load stops here, before any control is created.
        if (backend.LoadApplicationDescriptor(descriptor, WString(u"Application.dsc")) != S_OK)
            return;
        // Only the first application skin's controls are searched.
        for (const RCPtr<LControlDescriptor>& control : descriptor->GetAppSkins().GetAt(0)->GetControls()) {
            if (control->GetControlName() == WString(u"mainControl")) {
                MakeBaseControls(control);
                (void)LControl::Create<LControl>(top, nullptr, control);
            }
        }
        if (!top)
            return;
        (void)top->SetRootWindow(rootWindow);
        (void)top->UpdateLayout();
    }
    // The tree's references are released before the root window's.
    ~MainTree()
    {
        if (top)
            (void)top->ReleaseInternalReferences();
        (void)rootWindow->ReleaseInternalReferences();
    }

    // The app is declared first, so it is built before the renderer and root window and destroyed
    // after them.
    LFrameworkApp app;
    RCPtr<LGDIRenderer> renderer{new LGDIRenderer};
    RCPtr<LRootWindow> rootWindow;
    ControlRCPtr top;
};

void BM_DrawControlTree(benchmark::State& state)
{
    MainTree tree;
    RCPtr<LRenderContextInfo> context;
    // The context covers the full window, matching the blit baseline's surface.
    if (!tree.top || tree.renderer->InitRenderContextInfo(
                         {0, 0, kWidth, kHeight}, Platform::WindowHandle::Null, true, context) != S_OK) {
        state.SkipWithError("the main tree could not be built");
        return;
    }
    // One rectangle covering the whole window, so every control falls inside the region drawn.
    RectList region;
    region.AddRect({0, 0, kWidth, kHeight});
    // Reused across rounds and cleared each time, so it does not keep growing from one round to
    // the next.
    std::vector<ControlRCPtr> deferred;
    const RCPtr<LRenderer> renderer(tree.renderer.Get());
    for (auto _ : state) {
        deferred.clear();
        (void)renderer->RenderStart(context);
        (void)tree.top->Draw(renderer, region, deferred, 0);
        (void)renderer->RenderFinish(context);
        benchmark::DoNotOptimize(deferred.size());
    }
}

void BM_BlitFullWindow(benchmark::State& state)
{
    // The image is filled once before timing; each round then only copies it.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* fill = cairo_create(image);
    // An alpha of 1 makes the source opaque, so the default OVER operator writes the same pixels a
    // plain copy would.
    cairo_set_source_rgba(fill, 0.9, 0.92, 0.94, 1.0);
    cairo_paint(fill);
    cairo_destroy(fill);
    for (auto _ : state) {
        // Creating and destroying the context is part of each timed round.
        cairo_t* cr = cairo_create(target);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(image);
}

}  // namespace

// Neither benchmark reads the argument; it gives both run names the suffix "/800", which
// RatioReporter needs in order to pair them.
BENCHMARK(BM_DrawControlTree)->Arg(kWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitFullWindow)->Arg(kWidth)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The printed ratio is the tree's drawing time divided by the blit's time.
    return ZQBench::RunWithRatios(argc, argv, {{"BM_DrawControlTree", "BM_BlitFullWindow"}});
}
