// Platform::GlContext: an OpenGL context on an SDL window, and the GL entry points it provides.
#pragma once

#include <memory>
#include <string>

#include "Platform/Window/WindowHandle.h"

namespace Platform {

// The stand-in for the pixel format and WGL context of a window: one SDL GL context (RGB 8/8/8,
// double buffered, no depth or stencil) made on the window a handle names (its SDL window id). A
// context made for the null handle sits on a hidden 1 x 1 window of its own, for drawing offscreen
// only. Video is started when the first context is made and stopped with the last. UI thread only.
class GlContext {
public:
    // Sets SDL's attributes for windows and contexts of this kind; a window that is to take the
    // context must be made after this (EGL picks a window's configuration when it is made).
    static void SetWindowAttributes();
    // The context, or null with SDL's reason in error.
    static std::unique_ptr<GlContext> Create(WindowHandle window, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes the context current on the named window (the null handle: the window it was made on);
    // false with SDL's reason in error.
    bool MakeCurrent(WindowHandle window, std::string& error);
    // Shows the back buffer of the named window (the null handle: the window it was made on).
    void SwapWindow(WindowHandle window);
    // True when this context is the calling thread's current one.
    bool IsCurrent() const;
    WindowHandle GetWindow() const { return mWindow; }

    // Of the current context: an entry point by name (null when there is none) and whether the
    // extension is supported.
    static void* GetProcAddress(const char* name);
    static bool IsExtensionSupported(const char* name);

private:
    struct State;
    explicit GlContext(std::unique_ptr<State> state, WindowHandle window);

    std::unique_ptr<State> mState;
    WindowHandle mWindow;
};

}  // namespace Platform
