// Platform::TranslateSdlEvent: one SDL event and the window's state before it, to the window's input records.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Window/WindowInput.h"

namespace Platform {

// What the translation of one window needs to remember between events, and what it must be told.
struct SdlTranslatorState {
    // Told by the caller before each event:
    uint16_t modState = 0;  // SDL's modifier state when the event is handled (pointer and text)
    // Kept by the translation (the caller seeds them when the window is made):
    bool hasKeyboardFocus = false;
    bool maximized = false;
    WindowSize clientSize;
    WindowPoint mousePosition;           // client coordinates of the last pointer event
    uint32_t mouseButtons = 0;           // 1 left, 2 middle, 4 right: seen down
    uint32_t pressCount = 0;             // presses since the pointer was last let go outside
    int32_t wheelRemainder[2] = {0, 0};  // vertical, horizontal
    char32_t lastKeyCharacter = 0;  // what the last pressed key gives alone, to tell AltGr text from Alt+key
    std::vector<std::string> pendingDrops;

    bool operator==(const SdlTranslatorState&) const = default;
};

struct SdlTranslation {
    std::vector<WindowInput> inputs;
    SdlTranslatorState state;
};

// The window an event belongs to; 0 for events of no window (quit, display changes, user events).
uint32_t SdlEventWindowId(const SDL_Event& event);

// Pure: reads nothing but its arguments (a drop's file name is copied; the caller frees SDL's).
SdlTranslation TranslateSdlEvent(const SDL_Event& event, const SdlTranslatorState& state);

}  // namespace Platform
