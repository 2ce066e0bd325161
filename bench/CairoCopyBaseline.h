// The repaint benchmarks' baseline: copying the update rectangles from a prepared surface with plain Cairo.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQBench {

// Fills the prepared surface with one grey (red, green and blue in 0..1), then copies rects each round.
inline void RunCairoCopy(benchmark::State& state, int32_t width, int32_t height,
                         const std::vector<ZQ::RectL>& rects, double grey)
{
    cairo_surface_t* prepared = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* paint = cairo_create(prepared);
    cairo_set_source_rgb(paint, grey, grey, grey);
    cairo_paint(paint);
    cairo_destroy(paint);
    cairo_t* cairo = cairo_create(target);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo, prepared, 0, 0);
    for (auto _ : state) {
        for (const ZQ::RectL& rect : rects) {
            cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
            cairo_fill(cairo);
        }
        cairo_surface_flush(target);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(target);
    cairo_surface_destroy(prepared);
}

}  // namespace ZQBench
