// Fuzz target: text typed through the input method, translated into UTF-16 characters for a window.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/Window/SdlEventTranslator.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = 3;
    // The first two bytes choose the modifier state; the rest is the text, cut as SDL cuts it.
    const size_t length = std::min(size - 2, sizeof event.text.text - 1);
    std::memcpy(event.text.text, data + 2, length);
    Platform::SdlTranslatorState state;
    state.modState = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const Platform::SdlTranslation translation = Platform::TranslateSdlEvent(event, state);
    // At most one UTF-16 unit per byte, each a character record for the window, surrogates paired.
    Check(translation.inputs.size() <= std::strlen(event.text.text));
    for (size_t i = 0; i < translation.inputs.size(); ++i) {
        const Platform::WindowInput& input = translation.inputs[i];
        Check(input.kind == Platform::WindowInputKind::Character && input.windowId == 3);
        const char16_t unit = input.character;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            Check(i + 1 < translation.inputs.size());
            const char16_t next = translation.inputs[i + 1].character;
            Check(next >= 0xDC00 && next <= 0xDFFF);
            ++i;
        } else {
            Check(unit < 0xDC00 || unit > 0xDFFF);
        }
    }
    return 0;
}
