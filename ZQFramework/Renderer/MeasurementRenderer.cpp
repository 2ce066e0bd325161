// The measurement renderer that fonts and layout use: the application's, else the window-less one.
#include "ZQFramework/Renderer/MeasurementRenderer.h"

#include <mutex>
#include <utility>

#include "ZQFramework/Renderer/Gdi/GDIMeasurementRenderer.h"

namespace ZQ {

namespace {

// Immortal, so fonts released late at exit can still measure.
struct SourceSlot {
    std::mutex lock;
    MeasurementRendererSource source;

    static SourceSlot& Get()
    {
        static SourceSlot* const slot = new SourceSlot;
        return *slot;
    }
};

}  // namespace

RCPtr<LMeasurementRenderer> GetMeasurementRenderer()
{
    MeasurementRendererSource source;
    {
        SourceSlot& slot = SourceSlot::Get();
        std::lock_guard<std::mutex> guard(slot.lock);
        source = slot.source;
    }
    if (source) {
        RCPtr<LMeasurementRenderer> application = source();
        if (application)
            return application;
    }
    return GetWindowlessMeasurementRenderer();
}

void SetMeasurementRendererSource(MeasurementRendererSource source)
{
    SourceSlot& slot = SourceSlot::Get();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.source = std::move(source);
}

RCPtr<LMeasurementRenderer> GetWindowlessMeasurementRenderer()
{
    static LMeasurementRenderer* const windowless = [] {
        auto* made = new LGDIMeasurementRenderer;
        made->AddRef();  // held for the life of the process
        return made;
    }();
    return RCPtr<LMeasurementRenderer>(windowless);
}

}  // namespace ZQ
