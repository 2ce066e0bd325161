// The SDL event translation on constructed events: keys, rebuilt characters, clicks, wheel, focus, drops.
#include "Platform/Window/SdlEventTranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/Platform/Window/WindowInputText.h"

namespace Platform {
namespace {

// Every event built below carries this id, which the drop test checks is passed on to the input.
constexpr uint32_t kWindow = 7;

// Builds a key event for the test window; repeat marks an auto-repeated press.
SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod, bool repeat = false)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = kWindow;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = kWindow;
    // Copies at most one byte short of the buffer, and the zero-filled event supplies the
    // terminator.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

SDL_Event Button(bool down, uint8_t button, uint8_t clicks, int32_t x, int32_t y)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = kWindow;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Motion(int32_t x, int32_t y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = kWindow;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Wheel(float preciseX, float preciseY, int32_t x = 10, int32_t y = 20)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = kWindow;
    event.wheel.preciseX = preciseX;
    event.wheel.preciseY = preciseY;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

SDL_Event Window(uint8_t what, int32_t data1 = 0, int32_t data2 = 0)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = kWindow;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

// file is stored as given, not copied, so the caller's buffer must outlive the event.
SDL_Event Drop(uint32_t type, char* file = nullptr)
{
    SDL_Event event = {};
    event.type = type;
    event.drop.windowID = kWindow;
    event.drop.file = file;
    return event;
}

struct Step {
    SDL_Event event;
    uint16_t modState = 0;  // SDL's modifier state while the event is handled
};

struct TranslatorCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
    // false starts the window without keyboard focus, which makes the first click an activating
    // one.
    bool focused = true;
};

SdlTranslatorState StartState(bool focused)
{
    SdlTranslatorState state;
    state.hasKeyboardFocus = focused;
    // A 100 x 80 client area: the leave cases place their just-outside moves from this size.
    state.clientSize = WindowSize{100, 80};
    return state;
}

std::vector<std::string> Translate(const std::vector<Step>& steps, SdlTranslatorState& state)
{
    std::vector<std::string> seen;
    for (const Step& step : steps) {
        // Each step's modifier state goes into the state before its event is translated, as held
        // keys would be during that event.
        state.modState = step.modState;
        const SdlTranslation translation = TranslateSdlEvent(step.event, state);
        for (const WindowInput& input : translation.inputs)
            seen.push_back(PlatformTest::Describe(input));
        // The returned state is carried into the next step; pressed buttons, press counts, wheel
        // remainders and pending drops live there between events.
        state = translation.state;
    }
    return seen;
}

class SdlTranslatorTable : public ::testing::TestWithParam<TranslatorCase> {};

// Starts each case from a fresh state so no case sees another's held buttons or wheel remainder.
TEST_P(SdlTranslatorTable, GivesTheWindowInput)
{
    SdlTranslatorState state = StartState(GetParam().focused);
    EXPECT_EQ(Translate(GetParam().steps, state), GetParam().expected);
}

// Each case's steps share one state and expected lists every described input in order, so an empty
// list means the steps give nothing. Among the rows: a key's w field reads 0 on a first press and
// 1 on a repeat or release; Ctrl+A types character 1, the letter's code with its top bits cleared;
// Alt text is dropped but AltGr and mode-switch text are kept; a press reports a0 on odd click
// counts, a2 on even ones, and a release a1; a Leave after a move at x 97 in the 100-wide client
// moves to 100, after x 3 to -1.
const TranslatorCase kCases[] = {
    {"FirstPressRepeatAndRelease",
     {{Key(true, SDL_SCANCODE_F4, SDLK_F4, 0)},
      {Key(true, SDL_SCANCODE_F4, SDLK_F4, 0, true)},
      {Key(false, SDL_SCANCODE_F4, SDLK_F4, 0)}},
     {"Key 0x73 down w0 m0x0", "Key 0x73 down w1 m0x0", "Key 0x73 up w1 m0x0"}},
    {"CtrlATypesCharacterOne",
     {{Key(true, SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL)}},
     {"Key 0x41 down w0 m0x3", "Char 0x1 m0x1"}},
    {"AltBTypesNothing",
     {{Key(true, SDL_SCANCODE_B, SDLK_b, KMOD_LALT)}, {Text("b"), KMOD_LALT}},
     {"Key 0x42 down w0 m0xC0 sys"}},
    {"AltGrTextIsKept",
     {{Key(true, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT)}, {Text("@"), KMOD_RALT}},
     {"Key 0x51 down w0 m0x140 sys", "Char 0x40 m0x0"}},
    {"ModeSwitchTextIsKept", {{Text("\xE2\x82\xAC"), KMOD_MODE | KMOD_LSHIFT}}, {"Char 0x20AC m0x8"}},
    {"RightAltWithTheKeysOwnLetterIsPlainAlt",
     {{Key(true, SDL_SCANCODE_B, SDLK_b, KMOD_RALT)}, {Text("b"), KMOD_RALT}},
     {"Key 0x42 down w0 m0x140 sys"}},
    {"BackspaceTypes8",
     {{Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0)}},
     {"Key 0x08 down w0 m0x0", "Char 0x8 m0x0"}},
    {"EnterTypes13",
     {{Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0)}},
     {"Key 0x0D down w0 m0x0", "Char 0xD m0x0"}},
    {"EscapeTypes27",
     {{Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0)}},
     {"Key 0x1B down w0 m0x0", "Char 0x1B m0x0"}},
    {"ShiftTabTypes9",
     {{Key(true, SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT)}},
     {"Key 0x09 down w0 m0x18", "Char 0x9 m0x8"}},
    {"KeyReleaseTypesNothing", {{Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN, 0)}}, {"Key 0x0D up w1 m0x0"}},
    {"WinHeldTypesNothing",
     {{Key(true, SDL_SCANCODE_A, SDLK_a, KMOD_LGUI)},
      {Text("a"), KMOD_LGUI},
      {Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RGUI)}},
     {"Key 0x41 down w0 m0x600", "Key 0x0D down w0 m0xA00"}},
    {"PlainTextInUtf16Units",
     {{Text("a\xC3\xA9\xF0\x9F\x98\x80"), KMOD_LSHIFT}},
     {"Char 0x61 m0x8", "Char 0xE9 m0x8", "Char 0xD83D m0x8", "Char 0xDE00 m0x8"}},
    {"IllFormedTextBecomesReplacement", {{Text("\xC3(")}}, {"Char 0xFFFD m0x0", "Char 0x28 m0x0"}},
    {"RightCtrlIsCtrlAndRight",
     {{Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL)}},
     {"Key 0x11 down w0 m0x5"}},
    {"BothShiftsCombine",
     {{Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_LSHIFT | KMOD_RSHIFT)}},
     {"Key 0x10 down w0 m0x38"}},
    {"BothWinsCombine",
     {{Key(true, SDL_SCANCODE_RGUI, SDLK_RGUI, KMOD_LGUI | KMOD_RGUI)}},
     {"Key 0x5C down w0 m0xE00"}},
    {"KeypadWithoutNumLockNavigates",
     {{Key(true, SDL_SCANCODE_KP_1, SDLK_KP_1, 0)},
      {Key(true, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0)},
      {Key(true, SDL_SCANCODE_KP_5, SDLK_KP_5, 0)}},
     {"Key 0x23 down w0 m0x0", "Key 0x2E down w0 m0x0", "Key 0x0C down w0 m0x0"}},
    {"KeypadWithNumLockTypesDigits",
     {{Key(true, SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM)},
      {Key(true, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM)}},
     {"Key 0x61 down w0 m0x0", "Key 0x6E down w0 m0x0"}},
    {"LettersFollowTheLayout", {{Key(true, SDL_SCANCODE_Q, SDLK_a, 0)}}, {"Key 0x41 down w0 m0x0"}},
    {"DigitsFollowThePosition", {{Key(true, SDL_SCANCODE_1, SDLK_AMPERSAND, 0)}}, {"Key 0x31 down w0 m0x0"}},
    {"F10IsASystemKey", {{Key(true, SDL_SCANCODE_F10, SDLK_F10, 0)}}, {"Key 0x79 down w0 m0x0 sys"}},
    {"UnknownKeyTypesZeroOnlyWithSystemKeys",
     {{Key(true, SDL_SCANCODE_INTERNATIONAL1, 0, 0)},
      {Key(true, SDL_SCANCODE_INTERNATIONAL1, 0, KMOD_LALT)},
      {Key(true, SDL_SCANCODE_INTERNATIONAL1, 0, KMOD_LCTRL | KMOD_LALT)}},
     {"Char 0x0 m0xC0", "Char 0x0 m0xC3"}},
    {"ClicksOneToFour",
     {{Button(true, SDL_BUTTON_LEFT, 1, 5, 6)},
      {Button(false, SDL_BUTTON_LEFT, 1, 5, 6)},
      {Button(true, SDL_BUTTON_LEFT, 2, 5, 6)},
      {Button(false, SDL_BUTTON_LEFT, 2, 5, 6)},
      {Button(true, SDL_BUTTON_LEFT, 3, 5, 6)},
      {Button(false, SDL_BUTTON_LEFT, 3, 5, 6)},
      {Button(true, SDL_BUTTON_LEFT, 4, 5, 6)}},
     {"Button a0 b1 m0x0 5,6", "Button a1 b1 m0x0 5,6", "Button a2 b1 m0x0 5,6", "Button a1 b1 m0x0 5,6",
      "Button a0 b1 m0x0 5,6", "Button a1 b1 m0x0 5,6", "Button a2 b1 m0x0 5,6"}},
    {"ButtonsAndPointerModifiers",
     {{Button(true, SDL_BUTTON_RIGHT, 1, 1, 2), KMOD_RCTRL | KMOD_LSHIFT | KMOD_LGUI},
      {Button(true, SDL_BUTTON_MIDDLE, 1, 1, 2), KMOD_LALT},
      {Button(true, SDL_BUTTON_X1, 1, 1, 2)}},
     {"Button a0 b4 m0x9 1,2", "Button a0 b2 m0x40 1,2"}},
    {"FirstClickOnAnUnfocusedWindowActivates",
     {{Button(true, SDL_BUTTON_LEFT, 1, 3, 4)},
      {Button(false, SDL_BUTTON_LEFT, 1, 3, 4)},
      {Button(true, SDL_BUTTON_LEFT, 1, 3, 4)}},
     {"Button a0 b1 m0x0 3,4 activates", "Button a1 b1 m0x0 3,4", "Button a0 b1 m0x0 3,4"},
     false},
    {"WheelTwoStepsGiveOneEvent", {{Wheel(0, 2.0f)}}, {"Wheel d1 10,20 m0x0"}},
    {"WheelHalfStepsAddUp",
     {{Wheel(0, 0.5f)}, {Wheel(0, 0.5f, 11, 21), KMOD_LCTRL}},
     {"Wheel d1 11,21 m0x1"}},
    {"WheelJustShortOfAStepGivesNothing", {{Wheel(0, -119.0f / 120.0f)}}, {}},
    {"WheelThereAndBackGivesNothing", {{Wheel(0, 100.0f / 120.0f)}, {Wheel(0, -100.0f / 120.0f)}}, {}},
    {"WheelHorizontal",
     {{Wheel(1.0f, 0)}, {Wheel(-1.0f, 0)}},
     {"Wheel d3 10,20 m0x0", "Wheel d2 10,20 m0x0"}},
    {"WheelDown", {{Wheel(0, -1.0f)}}, {"Wheel d0 10,20 m0x0"}},
    {"FocusLostWhilePressedLosesTheCapture",
     {{Button(true, SDL_BUTTON_LEFT, 1, 5, 5)}, {Window(SDL_WINDOWEVENT_FOCUS_LOST)}},
     {"Button a0 b1 m0x0 5,5", "CaptureLost", "FocusLost"}},
    {"FocusLostWithNothingPressed", {{Window(SDL_WINDOWEVENT_FOCUS_LOST)}}, {"FocusLost"}},
    {"HiddenWhilePressedLosesTheCapture",
     {{Button(true, SDL_BUTTON_RIGHT, 1, 5, 5)},
      {Window(SDL_WINDOWEVENT_HIDDEN)},
      {Window(SDL_WINDOWEVENT_MINIMIZED)}},
     {"Button a0 b4 m0x0 5,5", "CaptureLost"}},
    {"LeaveIsAMoveJustOutside",
     {{Motion(97, 40)}, {Window(SDL_WINDOWEVENT_LEAVE)}, {Motion(3, 40)}, {Window(SDL_WINDOWEVENT_LEAVE)}},
     {"Move 97,40 m0x0", "Move 100,40 m0x0", "Move 3,40 m0x0", "Move -1,40 m0x0"}},
    {"LeaveWhileDraggingIsNoMove",
     {{Button(true, SDL_BUTTON_LEFT, 1, 50, 40)}, {Window(SDL_WINDOWEVENT_LEAVE)}},
     {"Button a0 b1 m0x0 50,40"}},
    {"WindowChanges",
     {{Window(SDL_WINDOWEVENT_SHOWN)},
      {Window(SDL_WINDOWEVENT_EXPOSED)},
      {Window(SDL_WINDOWEVENT_MOVED, -5, 7)},
      {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 200)},
      {Window(SDL_WINDOWEVENT_MAXIMIZED)},
      {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)},
      {Window(SDL_WINDOWEVENT_CLOSE)},
      {Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {Window(SDL_WINDOWEVENT_DISPLAY_CHANGED)}},
     {"Exposed", "Exposed", "Moved -5,7", "Resized 300x200 t0", "Resized 800x600 t2", "CloseRequested",
      "FocusGained", "DisplayChanged"}},
};

// Further rows: a held Win key drops both text and Enter's character; NumLock switches the keypad
// between two sets of key codes; letters take their code from the keycode (the Q position typing a
// gives 0x41) while digits take it from the scancode; an unknown key gives no key event and types
// character 0 only while Alt is held; a wheel move of 2.0 gives one event, and 0.5 plus 0.5 adds
// up to one event at the second event's position and modifiers; X1 gives no button input.
INSTANTIATE_TEST_SUITE_P(Cases, SdlTranslatorTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TranslatorCase>& info) {
                             // The case name becomes the test name, so names must stay unique and
                             // use only letters, digits and underscores.
                             return info.param.name;
                         });

TEST(SdlTranslator, WheelRemainderKeepsWhatWasNotDelivered)
{
    SdlTranslatorState state = StartState(true);
    Translate({{Wheel(0, 2.5f)}, {Wheel(-0.25f, 0)}}, state);
    // The remainder is kept in 1/120 of a step: 2.5 steps is 300, two steps (240) go out as one
    // event and 60 stay; the horizontal -0.25 keeps -30 in slot 1.
    EXPECT_EQ(state.wheelRemainder[0], 60);
    EXPECT_EQ(state.wheelRemainder[1], -30);
}

TEST(SdlTranslator, ReleaseOutsideWithNothingHeldEndsTheDrag)
{
    SdlTranslatorState state = StartState(true);
    Translate({{Button(true, SDL_BUTTON_LEFT, 1, 5, 5)}, {Button(true, SDL_BUTTON_RIGHT, 1, 5, 5)}}, state);
    EXPECT_EQ(state.pressCount, 2u);
    // x 500 is outside the 100-wide client; with the right button still down, this release only
    // clears the left button.
    Translate({{Button(false, SDL_BUTTON_LEFT, 1, 500, 5)}}, state);
    EXPECT_EQ(state.pressCount, 2u) << "a button is still held";
    EXPECT_EQ(state.mouseButtons, kMouseRight);
    // Releasing the last button outside drops the count straight to 0.
    Translate({{Button(false, SDL_BUTTON_RIGHT, 1, 500, 5)}}, state);
    EXPECT_EQ(state.pressCount, 0u);
    // A fresh press counts 1, and releasing it inside leaves the count where it is.
    Translate({{Button(true, SDL_BUTTON_LEFT, 1, 5, 5)}, {Button(false, SDL_BUTTON_LEFT, 1, 6, 6)}}, state);
    EXPECT_EQ(state.pressCount, 1u) << "a release inside keeps the capture";
}

TEST(SdlTranslator, DroppedFilesArriveWholeAtTheEnd)
{
    SdlTranslatorState state = StartState(true);
    state.mousePosition = WindowPoint{30, 31};
    // A name of over 400 bytes with a non-ASCII part checks that no file name is cut short or
    // altered.
    std::string longName = "/tmp/" + std::string(400, 'x') + "/\xC3\xA4.vbin";
    std::string second = "/tmp/b.vbin";
    std::vector<WindowInput> inputs;
    // Begin, two files and complete are fed through one carried state; the files are held back
    // until the complete event.
    for (const SDL_Event& event : {Drop(SDL_DROPBEGIN), Drop(SDL_DROPFILE, longName.data()),
                                   Drop(SDL_DROPFILE, second.data()), Drop(SDL_DROPCOMPLETE)}) {
        SdlTranslation translation = TranslateSdlEvent(event, state);
        state = translation.state;
        inputs.insert(inputs.end(), translation.inputs.begin(), translation.inputs.end());
    }
    ASSERT_EQ(inputs.size(), 1u);
    // The drop is placed at the mouse position set in the state above.
    EXPECT_EQ(PlatformTest::Describe(inputs[0]), "Drop 2 at 30,31");
    EXPECT_EQ(inputs[0].files, (std::vector<std::string>{longName, second}));
    EXPECT_EQ(inputs[0].windowId, kWindow);
    // Completing the drop empties the pending list, so the next drop starts with none.
    EXPECT_TRUE(state.pendingDrops.empty());
    // A drop that brought no file gives nothing.
    EXPECT_TRUE(TranslateSdlEvent(Drop(SDL_DROPCOMPLETE), state).inputs.empty());
}

TEST(SdlTranslator, QuitAndDisplayEventsBelongToNoWindow)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_Event display = {};
    display.type = SDL_DISPLAYEVENT;
    const SdlTranslatorState state;
    const auto quitInputs = TranslateSdlEvent(quit, state).inputs;
    ASSERT_EQ(quitInputs.size(), 1u);
    EXPECT_EQ(quitInputs[0].kind, WindowInputKind::Quit);
    const auto displayInputs = TranslateSdlEvent(display, state).inputs;
    ASSERT_EQ(displayInputs.size(), 1u);
    EXPECT_EQ(displayInputs[0].kind, WindowInputKind::DisplayChanged);
    // Neither event carries a window id; the display event reports window 0.
    EXPECT_EQ(displayInputs[0].windowId, 0u);
    // SdlEventWindowId reads the id a key event carries and gives 0 for quit.
    EXPECT_EQ(SdlEventWindowId(Key(true, SDL_SCANCODE_A, SDLK_a, 0)), kWindow);
    EXPECT_EQ(SdlEventWindowId(quit), 0u);
}

}  // namespace
}  // namespace Platform
