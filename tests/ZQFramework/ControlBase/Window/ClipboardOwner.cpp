// Another program on the display, for the clipboard tests: "take TEXT MS" takes the clipboard with the text and serves it until another program takes it, SIGTERM or MS milliseconds; "read" prints the clipboard's text.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Read()
{
    if (SDL_HasClipboardText() != SDL_TRUE) {
        std::printf("no text\n");
        return 0;
    }
    char* text = SDL_GetClipboardText();
    std::printf("text:%s\n", text ? text : "");
    SDL_free(text);
    return 0;
}

int Take(const char* text, Uint32 limitMs)
{
    if (SDL_SetClipboardText(text) != 0) {
        std::fprintf(stderr, "ClipboardOwner: SDL_SetClipboardText failed: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("owned\n");
    std::fflush(stdout);
    // X has the owner answer every request for the text: the events are pumped until the end.
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < limitMs) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 50) == 0)
            continue;
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_CLIPBOARDUPDATE) {
            char* now = SDL_GetClipboardText();
            const bool ours = now && std::strcmp(now, text) == 0;
            SDL_free(now);
            if (!ours)
                break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool take = argc == 4 && std::strcmp(argv[1], "take") == 0;
    const bool read = argc == 2 && std::strcmp(argv[1], "read") == 0;
    if (!take && !read) {
        std::fprintf(stderr, "usage: ClipboardOwner take TEXT MS | ClipboardOwner read\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ClipboardOwner: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const int result = take ? Take(argv[2], static_cast<Uint32>(std::strtoul(argv[3], nullptr, 10))) : Read();
    SDL_Quit();
    return result;
}
