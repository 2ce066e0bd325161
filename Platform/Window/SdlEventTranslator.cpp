// The translation of SDL events into window input: keys and rebuilt characters, pointer, wheel, window.
#include "Platform/Window/SdlEventTranslator.h"

#include <algorithm>
#include <cmath>

#include "Platform/Window/SdlKeyMap.h"
#include "Platform/Window/VirtualKey.h"

namespace Platform {

namespace {

// Wheel units per whole step. A precise delta is multiplied by this, so 1.0 of SDL's precise
// scroll becomes 120, which is exactly one step and one record.
constexpr int32_t kWheelStep = 120;

}  // namespace

// Reads the window id from the union member that matches the event type. Any other type, including
// quit, display and user events, yields 0.
uint32_t SdlEventWindowId(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        return event.drop.windowID;
    default:
        return 0;
    }
}

namespace {

// Key events: side flags with their general flags, combined by OR; Alt only with the Alt context.
uint32_t KeyModifiers(uint16_t mod)
{
    uint32_t flags = 0;
    if (mod & KMOD_SHIFT)
        flags |= kModShift | ((mod & KMOD_LSHIFT) ? kModLeftShift : 0u) |
                 ((mod & KMOD_RSHIFT) ? kModRightShift : 0u);
    if (mod & KMOD_CTRL)
        flags |= kModCtrl | ((mod & KMOD_LCTRL) ? kModLeftCtrl : 0u) |
                 ((mod & KMOD_RCTRL) ? kModRightCtrl : 0u);
    // Either GUI key sets the general kModWin flag with its own side flag; holding both sets both
    // side flags.
    if (mod & KMOD_LGUI)
        flags |= kModWin | kModLeftWin;
    if (mod & KMOD_RGUI)
        flags |= kModWin | kModRightWin;
    if (mod & KMOD_ALT)
        flags |= kModAlt | ((mod & KMOD_LALT) ? kModLeftAlt : 0u) | ((mod & KMOD_RALT) ? kModRightAlt : 0u);
    return flags;
}

// Pointer and character events: Ctrl, Shift and Alt only.
uint32_t PlainModifiers(uint16_t mod)
{
    return ((mod & KMOD_CTRL) ? kModCtrl : 0u) | ((mod & KMOD_SHIFT) ? kModShift : 0u) |
           ((mod & KMOD_ALT) ? kModAlt : 0u);
}

// Buttons other than left, middle and right give 0, which TranslateButton treats as an event to
// ignore.
uint32_t ButtonMask(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return kMouseLeft;
    case SDL_BUTTON_MIDDLE:
        return kMouseMiddle;
    case SDL_BUTTON_RIGHT:
        return kMouseRight;
    default:
        return 0;
    }
}

// Each record starts as a default WindowInput with only its kind and window set; callers fill in
// the fields their kind uses.
WindowInput Make(WindowInputKind kind, uint32_t windowId)
{
    WindowInput input;
    input.kind = kind;
    input.windowId = windowId;
    return input;
}

// Tests the point against the client rectangle at the origin, using the size from the last
// size-change event.
bool Inside(const SdlTranslatorState& state, WindowPoint point)
{
    return WindowRect{0, 0, state.clientSize.width, state.clientSize.height}.Contains(point);
}

// The pointer left: a point just outside the client area, past the edge nearest to the last position.
WindowPoint PointOutside(const SdlTranslatorState& state)
{
    WindowPoint point = state.mousePosition;
    // A last position that is already outside is returned unchanged.
    if (!Inside(state, point))
        return point;
    // Distances to each edge, with ties going left, then top, then right, then bottom. Example:
    // for a 100x50 client and last point (90,10), the distances are 90, 10, 9 and 39, so the
    // nearest edge is the right one and the point becomes (100,10).
    const int32_t toLeft = point.x;
    const int32_t toTop = point.y;
    const int32_t toRight = state.clientSize.width - 1 - point.x;
    const int32_t toBottom = state.clientSize.height - 1 - point.y;
    const int32_t nearest = std::min({toLeft, toTop, toRight, toBottom});
    if (nearest == toLeft)
        point.x = -1;
    else if (nearest == toTop)
        point.y = -1;
    else if (nearest == toRight)
        point.x = state.clientSize.width;
    else
        point.y = state.clientSize.height;
    return point;
}

void LoseCapture(SdlTranslation& out, uint32_t windowId)
{
    // With nothing held and no presses since the last release outside, there is no capture to
    // lose, so no record is made.
    if (out.state.mouseButtons == 0 && out.state.pressCount == 0)
        return;
    out.state.mouseButtons = 0;
    out.state.pressCount = 0;
    out.inputs.push_back(Make(WindowInputKind::CaptureLost, windowId));
}

// The character the system would type for a key that SDL sends no text for.
char16_t RebuiltCharacter(const SDL_Keysym& key)
{
    const uint16_t mod = key.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // With Alt or GUI held no character is rebuilt; a result of 0 means no character.
    if ((mod & KMOD_ALT) || (mod & KMOD_GUI))
        return 0;
    if (ctrl) {
        // Ctrl+letter gives the control codes 1 to 26; for example, Ctrl+C gives 3.
        if (key.sym >= SDLK_a && key.sym <= SDLK_z)
            return static_cast<char16_t>(key.sym - SDLK_a + 1);
        switch (key.sym) {
        case SDLK_LEFTBRACKET:
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_BACKSLASH:
            return 0x1C;
        case SDLK_RIGHTBRACKET:
            return 0x1D;
        case SDLK_BACKSPACE:
            return 0x7F;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 0x0A;
        default:
            return 0;
        }
    }
    // Without Ctrl only these four keys get a rebuilt character; every other key relies on SDL's
    // text event.
    switch (key.sym) {
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    case SDLK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

void TranslateKey(const SDL_KeyboardEvent& key, bool pressed, SdlTranslation& out)
{
    const uint16_t mod = key.keysym.mod;
    const uint32_t modifiers = KeyModifiers(mod);
    const uint32_t virtualKey = VirtualKeyFromSdl(key.keysym.scancode, key.keysym.sym, (mod & KMOD_NUM) != 0);
    // A key counts as a system key when Alt is held, or when it is F10 with or without other
    // modifiers.
    const bool systemKey = (modifiers & kModAlt) || virtualKey == VirtualKey::kF10;
    if (pressed) {
        const SDL_Keycode sym = key.keysym.sym;
        // Kept for TranslateText. The keycode counts as a character only when it is a code point
        // within Unicode's range and carries no scancode mask; otherwise 0 is stored. Only presses
        // update it.
        out.state.lastKeyCharacter = (sym > 0 && sym < 0x110000 && !(sym & SDLK_SCANCODE_MASK))
                                         ? static_cast<char32_t>(sym)
                                         : 0;
    }
    if (virtualKey != VirtualKey::kNone) {
        WindowInput input = Make(WindowInputKind::Key, key.windowID);
        input.virtualKey = virtualKey;
        input.pressed = pressed;
        // wasDown is 1 for every release and for auto-repeated presses, and 0 only for a first
        // press.
        input.wasDown = (!pressed || key.repeat) ? 1 : 0;
        input.modifiers = modifiers;
        input.systemKey = systemKey;
        out.inputs.push_back(input);
    } else if (systemKey || ((modifiers & kModCtrl) && (modifiers & kModAlt))) {
        // A key the system has no virtual key for still types character 0 with the system keys.
        WindowInput input = Make(WindowInputKind::Character, key.windowID);
        input.character = 0;
        input.modifiers = modifiers;
        out.inputs.push_back(input);
        // Returning here skips the rebuilt character below, so such a key yields only the
        // character-0 record.
        return;
    }
    // This also runs after a Key record, so a press such as Return emits both a Key record and a
    // Character record. Holding GUI suppresses it entirely.
    if (pressed && !(mod & KMOD_GUI)) {
        if (const char16_t character = RebuiltCharacter(key.keysym)) {
            WindowInput input = Make(WindowInputKind::Character, key.windowID);
            input.character = character;
            input.modifiers = PlainModifiers(mod);
            out.inputs.push_back(input);
        }
    }
}

// UTF-8 to UTF-16 units; an ill-formed sequence becomes U+FFFD.
std::u16string DecodeUtf8(const char* text)
{
    std::u16string units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    // Stops at the terminating NUL. The continuation check below also stops there, because 0 is
    // not a continuation byte.
    while (bytes[i]) {
        const unsigned char lead = bytes[i];
        char32_t code = 0xFFFD;
        size_t length = 1;
        // Bytes that are neither ASCII nor a valid lead (continuation bytes, 0xF8 and above) keep
        // length 1 and become U+FFFD.
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
        }
        if (length > 1) {
            // Keeps only the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four.
            char32_t value = lead & (0xFF >> (length + 1));
            bool good = true;
            for (size_t k = 1; k < length; ++k) {
                if ((bytes[i + k] & 0xC0) != 0x80) {
                    good = false;
                    // Consumes only the bytes before the bad one; the bad byte is then read again
                    // as a new lead.
                    length = k;
                    break;
                }
                value = (value << 6) | (bytes[i + k] & 0x3F);
            }
            // The smallest legal value for each length. A value below it is an overlong form and,
            // like surrogates and values above U+10FFFF, becomes U+FFFD. Example: C0 80 decodes to
            // 0, which is below 0x80.
            const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (good && value >= minimum[length] && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF))
                code = value;
        }
        i += length;
        // Supplementary code points become a surrogate pair. For U+1F600, subtracting 0x10000
        // gives 0xF600, which yields 0xD83D and then 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

char32_t FoldAscii(char32_t c)
{
    // Folds only ASCII capitals, so a Shift-changed letter still matches the key's lowercase
    // keycode.
    return (c >= U'A' && c <= U'Z') ? c + 32 : c;
}

void TranslateText(const SDL_TextInputEvent& text, SdlTranslation& out)
{
    // Text events carry no modifiers, so the modState supplied by the caller is used instead.
    const uint16_t mod = out.state.modState;
    if (mod & KMOD_GUI)
        return;
    const std::u16string units = DecodeUtf8(text.text);
    if (units.empty())
        return;
    // AltGr types text; Alt or Ctrl with a key types none (the key's own character proves plain Alt).
    const bool sameAsKey = units.size() == 1 && FoldAscii(units[0]) == FoldAscii(out.state.lastKeyCharacter);
    // AltGr means SDL's mode key, or right Alt without left Alt whose text differs from the key's
    // own character. Example: if the key alone gives 'q' and the text is '@', it counts as AltGr
    // and is emitted with Shift only; if the text is 'q', it is plain Alt and is dropped.
    const bool altGr = (mod & KMOD_MODE) || ((mod & KMOD_RALT) && !(mod & KMOD_LALT) && !sameAsKey);
    if (!altGr && (mod & (KMOD_ALT | KMOD_CTRL)))
        return;
    const uint32_t modifiers = altGr ? ((mod & KMOD_SHIFT) ? kModShift : 0u) : PlainModifiers(mod);
    // One record is made per UTF-16 unit, so a supplementary character arrives as two records.
    for (char16_t unit : units) {
        WindowInput input = Make(WindowInputKind::Character, text.windowID);
        input.character = unit;
        input.modifiers = modifiers;
        out.inputs.push_back(input);
    }
}

void TranslateButton(const SDL_MouseButtonEvent& button, bool pressed, SdlTranslation& out)
{
    // Buttons beyond the three give mask 0 and cause neither a record nor a state change.
    const uint32_t mask = ButtonMask(button.button);
    if (mask == 0)
        return;
    SdlTranslatorState& state = out.state;
    state.mousePosition = WindowPoint{button.x, button.y};
    WindowInput input = Make(WindowInputKind::MouseButton, button.windowID);
    input.button = mask;
    input.point = state.mousePosition;
    input.modifiers = PlainModifiers(state.modState);
    if (pressed) {
        // Every second click of a series is a double click.
        input.action = (button.clicks >= 2 && button.clicks % 2 == 0) ? 2 : 0;
        // A press into a window without keyboard focus is marked as activating and gives the
        // window focus, so only the first such press activates.
        input.activates = !state.hasKeyboardFocus;
        state.hasKeyboardFocus = true;
        state.mouseButtons |= mask;
        ++state.pressCount;
    } else {
        // Releases are action 1; presses are 0, or 2 for click counts 2, 4 and so on.
        input.action = 1;
        state.mouseButtons &= ~mask;
        // Let go outside with nothing held: the drag's capture ends with this release.
        if (state.mouseButtons == 0 && !Inside(state, state.mousePosition))
            state.pressCount = 0;
    }
    out.inputs.push_back(input);
}

void TranslateWheelAxis(SdlTranslation& out, uint32_t windowId, int axis, float precise)
{
    // Example: a precise delta of 0.5 scales to 60, and two such events sum to 120, crossing one
    // step. The clamp keeps very large values within 16-bit range before the int cast.
    const double scaled = std::round(static_cast<double>(precise) * kWheelStep);
    const auto delta = static_cast<int32_t>(std::clamp(scaled, -32768.0, 32767.0));
    int32_t& remainder = out.state.wheelRemainder[axis];
    remainder += delta;
    int32_t direction = -1;
    // At most one record is made per axis per event. The modulo discards whole steps beyond the
    // first, so a delta of 3.0 (360) gives one record and leaves a remainder of 0.
    if (remainder >= kWheelStep) {
        // Direction codes: on the vertical axis, positive gives 1 and negative gives 0; on the
        // horizontal axis, positive gives 3 and negative gives 2.
        direction = axis == 0 ? 1 : 3;
        remainder %= kWheelStep;
    } else if (remainder <= -kWheelStep) {
        direction = axis == 0 ? 0 : 2;
        // Keeps the remainder's sign: -300 becomes -60.
        remainder = -((-remainder) % kWheelStep);
    }
    if (direction < 0)
        return;
    WindowInput input = Make(WindowInputKind::MouseWheel, windowId);
    input.point = out.state.mousePosition;
    input.modifiers = PlainModifiers(out.state.modState);
    input.direction = direction;
    out.inputs.push_back(input);
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel, SdlTranslation& out)
{
    // A flipped direction negates both axes before they are accumulated.
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // Wheel events carry the pointer position; storing it updates the position that later drop
    // records reuse.
    out.state.mousePosition = WindowPoint{wheel.mouseX, wheel.mouseY};
    // Axis 0 is vertical (preciseY) and axis 1 is horizontal, matching the order of
    // wheelRemainder.
    TranslateWheelAxis(out, wheel.windowID, 0, wheel.preciseY * flip);
    TranslateWheelAxis(out, wheel.windowID, 1, wheel.preciseX * flip);
}

void TranslateWindowEvent(const SDL_WindowEvent& window, SdlTranslation& out)
{
    SdlTranslatorState& state = out.state;
    const uint32_t id = window.windowID;
    switch (window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        out.inputs.push_back(Make(WindowInputKind::Exposed, id));
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        // Hiding or minimising drops any capture, adding a CaptureLost record only if something
        // was held or pressed.
        LoseCapture(out, id);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        state.maximized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        state.maximized = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        state.clientSize = WindowSize{window.data1, window.data2};
        WindowInput input = Make(WindowInputKind::Resized, id);
        input.size = state.clientSize;
        // sizeType is 2 when the last maximise/restore event was a maximise, and 0 otherwise.
        input.sizeType = state.maximized ? 2 : 0;
        out.inputs.push_back(input);
        break;
    }
    case SDL_WINDOWEVENT_MOVED: {
        WindowInput input = Make(WindowInputKind::Moved, id);
        // Here data1 and data2 hold the window's new position rather than a client point.
        input.point = WindowPoint{window.data1, window.data2};
        out.inputs.push_back(input);
        break;
    }
    case SDL_WINDOWEVENT_LEAVE:
        // While a button is held the pointer stays captured; otherwise the window sees it go.
        if (state.mouseButtons == 0) {
            WindowInput input = Make(WindowInputKind::MouseMove, id);
            // The synthetic outside point is stored, so a later leave event returns it unchanged.
            input.point = PointOutside(state);
            input.modifiers = PlainModifiers(state.modState);
            state.mousePosition = input.point;
            out.inputs.push_back(input);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        state.hasKeyboardFocus = true;
        out.inputs.push_back(Make(WindowInputKind::FocusGained, id));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Capture is lost before focus goes, so CaptureLost comes before FocusLost in the output.
        LoseCapture(out, id);
        state.hasKeyboardFocus = false;
        out.inputs.push_back(Make(WindowInputKind::FocusLost, id));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.inputs.push_back(Make(WindowInputKind::CloseRequested, id));
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        out.inputs.push_back(Make(WindowInputKind::DisplayChanged, id));
        break;
    default:
        break;
    }
}

}  // namespace

SdlTranslation TranslateSdlEvent(const SDL_Event& event, const SdlTranslatorState& state)
{
    // Works on a copy of the state and returns it. The caller must store out.state to carry the
    // changes into the next event.
    SdlTranslation out;
    out.state = state;
    switch (event.type) {
    case SDL_QUIT:
        out.inputs.push_back(Make(WindowInputKind::Quit, 0));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, event.type == SDL_KEYDOWN, out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text, out);
        break;
    case SDL_MOUSEMOTION: {
        out.state.mousePosition = WindowPoint{event.motion.x, event.motion.y};
        WindowInput input = Make(WindowInputKind::MouseMove, event.motion.windowID);
        input.point = out.state.mousePosition;
        input.modifiers = PlainModifiers(state.modState);
        out.inputs.push_back(input);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, event.type == SDL_MOUSEBUTTONDOWN, out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel, out);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    case SDL_DISPLAYEVENT:
        out.inputs.push_back(Make(WindowInputKind::DisplayChanged, 0));
        break;
    case SDL_DROPBEGIN:
        // A drop begins with an empty list, discarding any names left by an unfinished earlier
        // drop.
        out.state.pendingDrops.clear();
        break;
    case SDL_DROPFILE:
        if (event.drop.file)
            out.state.pendingDrops.emplace_back(event.drop.file);
        break;
    case SDL_DROPCOMPLETE:
        // A completed drop with no file names emits nothing. SDL_DROPTEXT falls to the default
        // case and adds no names.
        if (!out.state.pendingDrops.empty()) {
            WindowInput input = Make(WindowInputKind::FileDrop, event.drop.windowID);
            input.files = std::move(out.state.pendingDrops);
            input.point = out.state.mousePosition;
            // Clears the moved-from vector, so the returned state has a definitely empty list.
            out.state.pendingDrops.clear();
            out.inputs.push_back(std::move(input));
        }
        break;
    default:
        break;
    }
    return out;
}

}  // namespace Platform
