// Platform::Splash::XlibSplashView: the splash window: visual, placement, window-manager hints and drawing.
#include "Platform/Splash/XlibSplashView.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace Platform::Splash {

namespace {

// A rectangle in root-window pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// Clips a to b; when they do not overlap, a comes back unchanged.
Area Intersect(const Area& a, const Area& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return a;
    // For example a monitor {0, 0, 1920, 1080} and a work area {0, 32, 1920, 1048} give {0, 32,
    // 1920, 1048}.
    return {left, top, right - left, bottom - top};
}

// The primary monitor (RandR), else the whole screen.
Area PrimaryMonitor(Display* display, Window root, int screen)
{
    // The screen's whole size is the answer whenever RandR has nothing better.
    Area area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase))
        return area;
    int count = 0;
    // Only active monitors are listed; the first is used unless one is flagged primary.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (monitors == nullptr)
        return area;
    if (count > 0) {
        const XRRMonitorInfo* chosen = &monitors[0];
        for (int i = 0; i < count; ++i)
            if (monitors[i].primary)
                chosen = &monitors[i];
        area = {chosen->x, chosen->y, chosen->width, chosen->height};
    }
    // The chosen values are copied into area above, so freeing the list here is in order.
    XRRFreeMonitors(monitors);
    return area;
}

// The first desktop's work area that the window manager publishes; nothing without one.
bool PublishedWorkArea(Display* display, Window root, Area& out)
{
    // With only_if_exists True no atom is made; None means no client ever named the property.
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for four 32-bit items from offset 0: the x, y, width and height of the first desktop.
    if (XGetWindowProperty(display, root, workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return false;
    const bool found = type == XA_CARDINAL && format == 32 && count >= 4;
    if (found) {
        // Xlib hands 32-bit format items back as an array of long, whatever the size of long.
        const auto* values = reinterpret_cast<const long*>(data);
        out = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
               static_cast<int>(values[3])};
    }
    XFree(data);
    // A published area of zero size counts as none.
    return found && out.width > 0 && out.height > 0;
}

// Replaces the property with a single atom value, interning both names and creating them when
// missing.
void SetAtomProperty(Display* display, Window window, const char* name, const char* value)
{
    const Atom property = XInternAtom(display, name, False);
    const Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

cairo_surface_t* PremultipliedSurface(const SplashImage& image)
{
    // Cairo's ARGB32 is premultiplied, hence the conversion below; the flush comes before writing
    // the pixels directly.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
            const uint32_t alpha = pixel >> 24;
            // Rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
                     scale(pixel & 0xFF);
        }
    }
    // Tells Cairo its pixels changed behind its back, so it rereads them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

void SetRgb(cairo_t* cr, uint32_t rgb)
{
    // Takes 0xRRGGBB and gives each channel as a fraction of 255.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

constexpr uint32_t kTrackRgb = 0xE8E8E8;
constexpr uint32_t kTrackBorderRgb = 0xB4B4B4;

}  // namespace

// Holds every X and Cairo resource of an open window; when Open fails part way, dropping it frees
// whatever was made so far.
struct XlibSplashView::State {
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    // True only when the colormap was made for the 32-bit visual; the default colormap is never
    // freed here.
    bool ownColormap = false;
    bool argb = false;
    Visual* visual = nullptr;
    int width = 0;
    int height = 0;
    cairo_surface_t* image = nullptr;
    cairo_surface_t* target = nullptr;
    // Stays false until the first ShowBar, so the bar is not drawn before then.
    bool barShown = false;
    int32_t position = 0;
    uint32_t colour = kDefaultBarColour;

    // The Cairo surface and device go before the window, and the window before XCloseDisplay.
    ~State()
    {
        if (target != nullptr) {
            // Cairo keeps per-display data until its device is finished; it must go before the display.
            cairo_device_t* device = cairo_surface_get_device(target);
            cairo_surface_finish(target);
            if (device != nullptr)
                cairo_device_finish(device);
            cairo_surface_destroy(target);
        }
        if (image != nullptr)
            cairo_surface_destroy(image);
        // Without a display nothing X-side was made, as when XOpenDisplay failed.
        if (display == nullptr)
            return;
        if (window != 0)
            XDestroyWindow(display, window);
        if (ownColormap)
            XFreeColormap(display, colormap);
        XCloseDisplay(display);
    }

    void Draw()
    {
        // The frame is built in a group and painted in one step, so the window never shows a
        // half-drawn frame.
        cairo_t* cr = cairo_create(target);
        // Without antialiasing the whole-pixel rectangles stay sharp.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_push_group(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        // On a 32-bit visual the image's alpha reaches the screen, so its transparent parts show
        // through.
        if (argb) {
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_paint(cr);
        } else {
            // No alpha channel on the screen: the image over black, as the window's black brush.
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_paint(cr);
        }
        // The bar's rectangles replace the image pixels, alpha included, rather than blend with
        // them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        if (barShown)
            DrawBar(cr);
        cairo_pop_group_to_source(cr);
        // SOURCE again, so the finished frame replaces the window's old pixels, transparent ones
        // too.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo's pending drawing goes to Xlib, and XFlush sends it to the server.
        cairo_surface_flush(target);
        XFlush(display);
    }

    void DrawBar(cairo_t* cr) const
    {
        const BarRect bar = BarRectFor(width, height);
        // The two-pixel border needs at least 3 pixels each way to leave any inside.
        if (bar.width < 3 || bar.height < 3)
            return;
        SetRgb(cr, kTrackBorderRgb);
        cairo_rectangle(cr, bar.x, bar.y, bar.width, bar.height);
        cairo_fill(cr);
        SetRgb(cr, kTrackRgb);
        cairo_rectangle(cr, bar.x + 1, bar.y + 1, bar.width - 2, bar.height - 2);
        cairo_fill(cr);
        // The inside is width - 2 pixels; with a 460-pixel bar at 50, 458 * 50 / 100 = 229 pixels
        // are filled.
        const int filled = (bar.width - 2) * std::clamp(position, 0, 100) / 100;
        if (filled <= 0)
            return;
        // The framework's 0x00BBGGRR swaps to 0xRRGGBB: 0x000000FF, red there, becomes 0xFF0000.
        const uint32_t rgb = colour == kDefaultBarColour
                                 ? kBarFillRgb
                                 : ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        SetRgb(cr, rgb);
        cairo_rectangle(cr, bar.x + 1, bar.y + 1, filled, bar.height - 2);
        cairo_fill(cr);
    }
};

// Inset by a twenty-fifth of the width each side, 16 pixels high, 4 above the bottom: 500 by 300
// gives {20, 280, 460, 16}.
XlibSplashView::BarRect XlibSplashView::BarRectFor(int width, int height)
{
    const int margin = width / 25;
    return {margin, height - 20, width - 2 * margin, 16};
}

XlibSplashView::XlibSplashView(std::string display) : mDisplayName(std::move(display))
{
}

XlibSplashView::~XlibSplashView() = default;

bool XlibSplashView::Open(const SplashImage& image, std::string& problem)
{
    if (!image.IsValid()) {
        problem = "no image to show";
        return false;
    }
    auto state = std::make_unique<State>();
    // An empty name passes null, so Xlib opens the display named by $DISPLAY.
    state->display = XOpenDisplay(mDisplayName.empty() ? nullptr : mDisplayName.c_str());
    if (state->display == nullptr) {
        // XDisplayName gives the name Xlib would use, so the message shows what was tried.
        problem = "cannot open the X display \"" + std::string(XDisplayName(mDisplayName.c_str())) + "\"";
        return false;
    }
    Display* display = state->display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    state->width = image.width;
    state->height = image.height;

    XSetWindowAttributes attributes{};
    unsigned long mask = CWBackPixel | CWBorderPixel;
    int depth = DefaultDepth(display, screen);
    state->visual = DefaultVisual(display, screen);
    XVisualInfo info{};
    // A 32-bit TrueColor visual gives a window with alpha; a visual other than the default needs
    // its own colormap and a set border pixel, and background 0 is transparent.
    if (XMatchVisualInfo(display, screen, 32, TrueColor, &info)) {
        state->argb = true;
        state->visual = info.visual;
        depth = 32;
        state->colormap = XCreateColormap(display, root, info.visual, AllocNone);
        state->ownColormap = true;
        attributes.colormap = state->colormap;
        mask |= CWColormap;
        attributes.background_pixel = 0;
    } else {
        // Without alpha the background is black, matching the black Draw paints under the image.
        attributes.background_pixel = BlackPixel(display, screen);
    }
    attributes.border_pixel = 0;

    // The window is centred in the primary monitor clipped to the work area: a 1920 by 1080 area
    // and a 600 by 400 image give left 660, top 340.
    Area area = PrimaryMonitor(display, root, screen);
    Area published;
    if (PublishedWorkArea(display, root, published))
        area = Intersect(area, published);
    const int left = area.x + (area.width - image.width) / 2;
    const int top = area.y + (area.height - image.height) / 2;

    state->window = XCreateWindow(display, root, left, top, static_cast<unsigned>(image.width),
                                  static_cast<unsigned>(image.height), 0, depth, InputOutput, state->visual,
                                  mask, &attributes);
    if (state->window == 0) {
        problem = "Unable to create SplashWnd";
        return false;
    }
    const Window window = state->window;
    // Marked as a splash, so the window manager treats it as one.
    SetAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_SPLASH");
    // No decorations (the Motif hints that every window manager reads).
    const long motif[5] = {2, 0, 0, 0, 0};
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    // Never takes the focus, not even when it appears.
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint;
    hints->input = False;
    XSetWMHints(display, window, hints);
    XFree(hints);
    // A user time of 0 asks the window manager not to give the window the focus when it is mapped.
    const long userTime = 0;
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&userTime), 1);
    // Minimum and maximum both equal the image size, so the window cannot be resized; the position
    // hints ask for the centred place.
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | PPosition | PMinSize | PMaxSize;
    size->x = left;
    size->y = top;
    size->min_width = size->max_width = image.width;
    size->min_height = size->max_height = image.height;
    XSetWMNormalHints(display, window, size);
    XFree(size);
    XClassHint classHint{const_cast<char*>("SplashWnd"), const_cast<char*>("SplashWnd")};
    XSetClassHint(display, window, &classHint);
    XStoreName(display, window, "");
    // Expose drives redrawing; StructureNotify brings the MapNotify waited for below.
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);

    state->image = PremultipliedSurface(image);
    // The target uses the window's own visual, so drawing matches its depth and alpha.
    state->target = cairo_xlib_surface_create(display, window, state->visual, image.width, image.height);
    // On failure the State is dropped, freeing both surfaces, the window and the display.
    if (cairo_surface_status(state->target) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(state->image) != CAIRO_STATUS_SUCCESS) {
        problem = "Unable to UpdateLayeredWindow";
        return false;
    }
    // After at most two seconds the window is drawn and reported open even when no MapNotify came.
    XMapWindow(display, window);
    XFlush(display);
    // Shown means mapped: wait for the server to say so (a window manager may take a moment).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Other events read here, such as Expose, are dropped; the full Draw below covers
            // them.
            mapped = event.type == MapNotify;
        }
        if (!mapped) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            (void)::poll(&fd, 1, 50);
        }
    }
    // mState is set only on success, so ShowBar and HandleEvents do nothing after a failed Open.
    mState = std::move(state);
    mState->Draw();
    // Waits until the server has handled the drawing, so the window is on the screen when Open
    // returns.
    XSync(display, False);
    return true;
}

// The whole window is redrawn with the new bar, not only the bar.
void XlibSplashView::ShowBar(int32_t position, uint32_t colour)
{
    if (!mState)
        return;
    mState->barShown = true;
    mState->position = position;
    mState->colour = colour;
    mState->Draw();
    XSync(mState->display, False);
}

int XlibSplashView::GetEventDescriptor() const
{
    // Gives the X connection, which becomes readable when events arrive; -1 before a successful
    // Open.
    return mState ? ConnectionNumber(mState->display) : -1;
}

void XlibSplashView::HandleEvents()
{
    if (!mState)
        return;
    bool exposed = false;
    // XPending reads what is available without blocking, so this empties the event queue.
    while (XPending(mState->display) > 0) {
        XEvent event;
        XNextEvent(mState->display, &event);
        // An Expose with count 0 is the last of its series, and the window is redrawn once however
        // many came.
        exposed = exposed || (event.type == Expose && event.xexpose.count == 0);
    }
    if (exposed)
        mState->Draw();
}

}  // namespace Platform::Splash
