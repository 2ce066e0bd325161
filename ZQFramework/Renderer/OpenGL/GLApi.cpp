// The GL call table: the process-wide instance, framebuffer entry points, error draining.
#include "ZQFramework/Renderer/OpenGL/GLApi.h"

#include <type_traits>

namespace ZQ {

GLApi& GLApi::Get()
{
    // Immortal, so GL objects released late at exit still find it.
    static GLApi* const api = new GLApi;
    return *api;
}

bool GLApi::LoadFramebufferFunctions(void* (*resolve)(const char* name))
{
    auto load = [resolve](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(resolve(name));
        return slot != nullptr;
    };
    const bool all = load(GenFramebuffers, "glGenFramebuffers") &
                     load(DeleteFramebuffers, "glDeleteFramebuffers") &
                     load(BindFramebuffer, "glBindFramebuffer") &
                     load(FramebufferTexture2D, "glFramebufferTexture2D") &
                     load(CheckFramebufferStatus, "glCheckFramebufferStatus") &
                     load(BlitFramebuffer, "glBlitFramebuffer");
    if (!all) {
        GenFramebuffers = nullptr;
        DeleteFramebuffers = nullptr;
        BindFramebuffer = nullptr;
        FramebufferTexture2D = nullptr;
        CheckFramebufferStatus = nullptr;
        BlitFramebuffer = nullptr;
    }
    return all;
}

void GLApi::DrainErrors() const
{
    // Bounded: a lost context may report an error forever.
    for (int i = 0; i < 64 && GetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace ZQ
