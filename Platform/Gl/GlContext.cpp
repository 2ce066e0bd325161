// The SDL GL context: video start, the carrier window for window-less contexts, making current.
#include "Platform/Gl/GlContext.h"

#include <SDL.h>

namespace Platform {

namespace {

// A handle's value is the SDL window id; an unknown id gives null, which the callers report with
// SDL's error.
SDL_Window* WindowOf(WindowHandle handle)
{
    return SDL_GetWindowFromID(static_cast<Uint32>(handle));
}

}  // namespace

struct GlContext::State {
    bool videoStarted = false;
    SDL_Window* ownWindow = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    // Only what was set is released, so a State that a failing Create drops part way is undone
    // correctly: the context first (made not current if it is current here), then an owned window,
    // then the video start.
    ~State()
    {
        if (context) {
            if (SDL_GL_GetCurrentContext() == context)
                SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        if (ownWindow)
            SDL_DestroyWindow(ownWindow);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void GlContext::SetWindowAttributes()
{
    // Resetting first keeps attributes set elsewhere in the process out of these windows and
    // contexts.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<GlContext> GlContext::Create(WindowHandle window, std::string& error)
{
    // The State is made before anything is acquired, so every early return below destroys it and
    // gives back what was taken so far.
    auto state = std::make_unique<State>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Set straight after the start succeeds, so the destructor's quit always balances this start.
    state->videoStarted = true;
    SetWindowAttributes();
    if (window == WindowHandle::Null) {
        state->ownWindow = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!state->ownWindow) {
            error = SDL_GetError();
            return nullptr;
        }
        state->window = state->ownWindow;
    } else {
        // A window found by id is only borrowed: ownWindow stays null, so the State never destroys
        // it.
        state->window = WindowOf(window);
        if (!state->window) {
            error = SDL_GetError();
            return nullptr;
        }
    }
    state->context = SDL_GL_CreateContext(state->window);
    if (!state->context) {
        error = SDL_GetError();
        return nullptr;
    }
    // mWindow keeps the handle as given, the null handle for a context on its own hidden window.
    return std::unique_ptr<GlContext>(new GlContext(std::move(state), window));
}

GlContext::GlContext(std::unique_ptr<State> state, WindowHandle window)
    : mState(std::move(state)), mWindow(window)
{
}

GlContext::~GlContext() = default;

bool GlContext::MakeCurrent(WindowHandle window, std::string& error)
{
    SDL_Window* target = window == WindowHandle::Null ? mState->window : WindowOf(window);
    if (!target) {
        error = SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(target, mState->context) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void GlContext::SwapWindow(WindowHandle window)
{
    // A handle that no longer names a window is skipped without an error.
    SDL_Window* target = window == WindowHandle::Null ? mState->window : WindowOf(window);
    if (target)
        SDL_GL_SwapWindow(target);
}

bool GlContext::IsCurrent() const
{
    return SDL_GL_GetCurrentContext() == mState->context;
}

void* GlContext::GetProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

bool GlContext::IsExtensionSupported(const char* name)
{
    return SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}

}  // namespace Platform
