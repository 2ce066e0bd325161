// Scrolling a list box one page down and back: 100,000 items against 100 items, the same rows refilled.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/ControlClassTable.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"

// The list of the controls test skin (rows 20 pixels high, a vertical bar) in a window of its own;
// only the rows' items change when it scrolls, so the ratio should stay near 1.
namespace {

using namespace ZQ;

class BenchApp : public LFrameworkApp {
public:
    BenchApp()
    {
        // The factory comes back through the out parameter mFactory.
        LControlFactory::Create(mFactory, WString());
        (void)RegisterFrameworkControlClasses(*mFactory);
        (void)mFactory->RegisterControlClass(WString(u"Tests.Scene"), &LControl::Create<LControl>);
        SetControlFactory(mFactory.Get());
    }
    // The destructor body runs before mFactory is destroyed, so the app stops referring to the
    // factory while it still exists.
    ~BenchApp() override { SetControlFactory(nullptr); }
    RCPtr<LControlFactory> mFactory;
};

// Loads the test skin, builds the scene as the top control and a list box as its child, then fills
// the list; any failure leaves list null.
struct ListScene {
    explicit ListScene(int32_t itemCount)
    {
        JsonSkinStorageBackend backend;
        backend.SetBasePath(WString(ZQ_BENCH_SKIN_DIR));
        // The right-hand checks short-circuit, so the descriptor is handed to the factory only
        // after it has loaded.
        if (backend.LoadApplicationDescriptor(skin, WString(u"Controls.dsc")) != S_OK ||
            app.mFactory->SetApplicationDescriptor(skin) != S_OK ||
            app.mFactory->SetCurrentSkinIndex(0) != S_OK)
            return;
        rootWindow = LRootWindow::Create(RCPtr<LRenderer>(renderer.Get()), nullptr);
        app.mFactory->CreateControl(top, app.mFactory->FindControlDescriptor(WString(u"scene")), nullptr);
        if (!top)
            return;
        (void)top->SetRootWindow(rootWindow);
        (void)top->UpdateLayout();
        ControlRCPtr control;
        // Passing top as the parent makes the list a child of the laid-out scene.
        app.mFactory->CreateControl(control, app.mFactory->FindControlDescriptor(WString(u"listBox")),
                                    ConstRCPtr<LControl>(top.Get()));
        // The result is null if the listBox descriptor does not make an LListBox, and construction
        // stops there.
        list = dynamic_cast<LListBox*>(control.Get());
        if (!list)
            return;
        (void)list->UpdateLayout();
        // The texts "Item 0" to "Item N-1" are built here, outside the timed loop.
        WStringArray texts;
        for (int32_t i = 0; i < itemCount; ++i)
            (void)texts.Add(WString::FromFormat(u"Item %d", i));
        (void)list->SetItemTexts(texts);
    }
    // The list pointer is dropped first, then the tree's and window's references are released, and
    // the factory's descriptor is cleared last.
    ~ListScene()
    {
        list = nullptr;
        if (top)
            (void)top->ReleaseInternalReferences();
        if (rootWindow)
            (void)rootWindow->ReleaseInternalReferences();
        (void)app.mFactory->SetApplicationDescriptor(nullptr);
    }

    // Declared first, so the factory exists before the skin loads and outlives every control built
    // from it.
    BenchApp app;
    ConstRCPtr<LApplicationDescriptor> skin;
    RCPtr<LGDIRenderer> renderer{new LGDIRenderer};
    RCPtr<LRootWindow> rootWindow;
    ControlRCPtr top;
    RCPtr<LListBox> list;
};

RCPtr<LKeyParam> KeyPress(uint32_t virtualKey)
{
    RCPtr<LKeyParam> param;
    LKeyParam::Create(param, KeyCode::FromVirtualKey(virtualKey, 0), true);
    return param;
}

void ScrollPageDownAndBack(benchmark::State& state, int32_t itemCount)
{
    ListScene scene(itemCount);
    // Comparing the item count confirms that every text was actually set.
    if (!scene.list || scene.list->GetItemCount() != itemCount) {
        state.SkipWithError("the list could not be built");
        return;
    }
    // 0x22 and 0x21 are the Windows virtual-key codes for Page Down and Page Up.
    const RCPtr<LKeyParam> pageDown = KeyPress(0x22);
    const RCPtr<LKeyParam> pageUp = KeyPress(0x21);
    for (auto _ : state) {
        (void)scene.list->ProcessKey(pageDown);
        // A first shown item still at 0 means nothing scrolled, and the round would time no real
        // work.
        if (scene.list->GetFirstShownItem() == 0) {
            state.SkipWithError("Page Down did not scroll");
            return;
        }
        (void)scene.list->ProcessKey(pageUp);
        benchmark::DoNotOptimize(scene.list->GetFirstShownItem());
    }
    // The number of rows is the same for both list sizes, which shows how much refilling each
    // scroll does.
    state.counters["rows"] = static_cast<double>(scene.list->GetRowCount());
}

void BM_ScrollLargeList(benchmark::State& state)
{
    // With the argument 100, this builds 100 x 1000 = 100,000 items.
    ScrollPageDownAndBack(state, static_cast<int32_t>(state.range(0)) * 1000);
}

void BM_ScrollSmallList(benchmark::State& state)
{
    ScrollPageDownAndBack(state, static_cast<int32_t>(state.range(0)));
}

}  // namespace

// The argument is shared so that the reporter pairs the two runs: 100 thousand items against 100.
BENCHMARK(BM_ScrollLargeList)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollSmallList)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return ZQBench::RunWithRatios(argc, argv, {{"BM_ScrollLargeList", "BM_ScrollSmallList"}});
}
