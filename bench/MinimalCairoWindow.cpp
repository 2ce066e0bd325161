// The start-up baseline: an 800 x 630 SDL window that presents one Cairo frame, marks it, then idles until closed.
#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>

namespace {

// The same mark the updater's renderer writes, so the benchmark reads both alike.
void MarkFirstFrame()
{
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    std::fprintf(stderr, "first frame presented monotonic_us=%lld\n", micros);
    std::fflush(stderr);
}

void Paint(SDL_Surface* surface)
{
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_RGB24, surface->w, surface->h,
        surface->pitch);
    cairo_t* cairo = cairo_create(target);
    cairo_set_source_rgb(cairo, 0.93, 0.94, 0.96);
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 0.15, 0.39, 0.92);
    cairo_rectangle(cairo, 592, 528, 184, 40);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
}

}  // namespace

int main()
{
    // SDL turns SIGTERM into its quit event: the benchmark ends the run that way.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Minimal Cairo window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 800, 630, SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "no 32-bit window surface: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Paint(surface);
    if (SDL_UpdateWindowSurface(window) != 0) {
        std::fprintf(stderr, "SDL_UpdateWindowSurface: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    MarkFirstFrame();
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            (void)SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
