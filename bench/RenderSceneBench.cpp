// Repainting three typical update rectangles of an 800 x 630 main-screen-like scene through the Cairo
// renderer, against a plain Cairo copy of the same rectangles from a prepared surface; the ratio is
// the renderer's time over the copy's.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "CairoCopyBaseline.h"
#include "Platform/Window/MemoryWindowSurface.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace {

using namespace ZQ;

// The scene's size; the full first paint, the background item and the background bitmap all use
// it, so the three stay in step.
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 630;

// Progress bar, status text, one button.
const RectL kUpdates[] = {{40, 520, 720, 24}, {40, 560, 500, 20}, {600, 580, 160, 36}};

// Builds a colour from a packed 0xAARRGGBB value through ColorFromArgb; Argb(0) gives the fully
// transparent fill every bitmap starts from.
ColorF Argb(uint32_t argb)
{
    ColorF color;
    ColorFromArgb(color, argb);
    return color;
}

// Starts from a transparent bitmap and overwrites each pixel with paint(x, y), so the callback's
// packed value is the pixel's whole content.
RCPtr<LBitmap> MakeBitmap(int32_t width, int32_t height, uint32_t (*paint)(int32_t, int32_t))
{
    RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap({width, height}, Argb(0));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            *bitmap->GetRootPixels()->GetWriteablePixel(x, y) = paint(x, y);
    return bitmap;
}

// Rectangles are origin plus size and the test is half-open, so rectangles that only touch do not
// meet: {0, 0, 10, 10} and {10, 0, 10, 10} give 10 < 10, false.
bool Meets(const RectL& a, const RectL& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Scene {
    struct Item {
        RectL bounds;
        std::function<void(LGDIRenderer&)> draw;
    };

    Scene()
    {
        // Each channel stays below 256 even at the far corner (y / 10 is at most 62, x / 20 at
        // most 39, y / 8 at most 78), so no channel carries into the next.
        background = MakeBitmap(kWidth, kHeight, [](int32_t x, int32_t y) {
            return 0xFF000000u | uint32_t(20 + y / 10) << 16 | uint32_t(24 + x / 20) << 8 |
                   uint32_t(32 + y / 8);
        });
        sheet = MakeBitmap(200, 100, [](int32_t x, int32_t y) {
            // The lines every 40 columns and 25 rows fall on the first column and row of each 40 x
            // 25 part cut below, so every part has a half-transparent edge to blend.
            const uint32_t alpha = (x % 40 == 0 || y % 25 == 0) ? 0x80u : 0xFFu;
            return alpha << 24 | uint32_t(x) << 16 | uint32_t(y * 2) << 8 | 0xC0u;
        });
        // The first item covers the whole scene, so every update rectangle repaints the stretched
        // background before anything drawn over it.
        items.push_back({{0, 0, kWidth, kHeight}, [this](LGDIRenderer& r) {
                             r.DrawBitmap(background, {0, 0, kWidth, kHeight}, ResizeType::Stretch);
                         }});
        // 20 parts of the sheet: icons at natural size, buttons and panels stretched.
        for (int32_t i = 0; i < 20; ++i) {
            // i % 5 and i / 5 walk the 5 x 4 grid of 40 x 25 parts, which covers the whole 200 x
            // 100 sheet.
            const RCPtr<LBitmap> part = sheet->CreateSubBitmap((i % 5) * 40, (i / 5) * 25, 40, 25);
            // Parts 0 to 9 sit in two rows of icons at y 80 and 140; for parts 10 to 19, i / 15
            // puts 10 to 14 at y 400 and 15 to 19 at y 580, where the panels at x 490 and 640 meet
            // the button update {600, 580, 160, 36}.
            const RectL place = i < 10 ? RectL{40 + (i % 5) * 150, 80 + (i / 5) * 60, 40, 25}
                                       : RectL{40 + (i % 5) * 150, 400 + (i / 15) * 180, 160, 36};
            const ResizeType type = i < 10 ? ResizeType::Center : ResizeType::Stretch;
            items.push_back(
                {place, [part, place, type](LGDIRenderer& r) { r.DrawBitmap(part, place, type); }});
        }
        const RCPtr<LFont> font = LFont::GetFont(u"Arial", 13.0f, 0);
        for (int32_t i = 0; i < 10; ++i) {
            const RectL place{40 + (i % 2) * 360, 200 + (i / 2) * 30, 340, 20};
            items.push_back({place, [font, place](LGDIRenderer& r) {
                                 r.DrawText(u"Firmware version 1.5.0.2 ready", font, {place.x, place.y},
                                            Argb(0xFFE8ECF0u));
                             }});
        }
        const RectL status{40, 560, 500, 20};
        items.push_back({status, [font, status](LGDIRenderer& r) {
                             r.DrawText(u"Waiting for Device Reset To Complete...", font,
                                        {status.x, status.y}, Argb(0xFFFFFFFFu));
                         }});
        // The progress overlay: a translucent track and the filled part.
        const RectL track{40, 520, 720, 24};
        items.push_back(
            {track, [track](LGDIRenderer& r) {
                 r.FillAndFrameRect(track, Argb(0x60000000u), Argb(0xFF5A6B7Cu), 1.0f);
                 r.FillRect({track.x + 2, track.y + 2, 430, track.height - 4}, Argb(0xFF2E86DEu), true);
             }});
    }

    // One paint of the rectangle: everything meeting it, clipped to it.
    void Paint(LGDIRenderer& renderer, const RCPtr<LRenderContextInfo>& context, const RectL& rect) const
    {
        // The update region takes left, top, right and bottom, while the clip below takes origin
        // and size; {40, 520, 720, 24} becomes 40, 520, 760, 544 here.
        context->GetUpdateRegion().Clear();
        context->GetUpdateRegion().AddRect({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
        renderer.RenderStart(context);
        renderer.PushClip();
        renderer.SetClipRect({double(rect.x), double(rect.y), double(rect.width), double(rect.height)});
        // Items paint in insertion order, so the background goes first and the progress overlay
        // last; items that do not meet the rectangle are not called at all.
        for (const Item& item : items)
            if (Meets(item.bounds, rect))
                item.draw(renderer);
        renderer.PopClip();
        renderer.RenderFinish(context);
    }

    RCPtr<LBitmap> background;
    RCPtr<LBitmap> sheet;
    std::vector<Item> items;
};

void BM_RendererRepaint(benchmark::State& state)
{
    Scene scene;
    RCPtr<LGDIRenderer> renderer(new LGDIRenderer);
    RCPtr<LRenderContextInfo> context;
    // With a null window handle the pixels come from the memory surface attached next; the
    // dynamic_cast on a reference throws std::bad_cast if the context is of another type.
    renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, Platform::WindowHandle::Null, false, context);
    dynamic_cast<LGDIRenderContextInfo&>(*context).SetWindowSurface(
        std::make_shared<Platform::MemoryWindowSurface>(kWidth, kHeight));
    // A first paint of everything fills the caches, as the window's first paint does.
    scene.Paint(*renderer, context, {0, 0, kWidth, kHeight});
    // Each timed iteration repaints all three update rectangles in turn, so a reported time covers
    // three paints.
    for (auto _ : state)
        for (const RectL& rect : kUpdates)
            scene.Paint(*renderer, context, rect);
}

// The baseline: copying the same rectangles from a prepared surface with Cairo.
void BM_CairoCopy(benchmark::State& state)
{
    ZQBench::RunCairoCopy(state, kWidth, kHeight,
                          std::vector<RectL>(std::begin(kUpdates), std::end(kUpdates)), 0.3);
}

}  // namespace

BENCHMARK(BM_CairoCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RendererRepaint)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
