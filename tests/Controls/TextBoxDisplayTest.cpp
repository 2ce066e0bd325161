// The text box on screen: caret colour and size from the rendered surface, the blink on the fake clock, clicks, word selection, looks, hint, focus loss, cursor and text input, and the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ControlsTestKit.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/Controls/TextBox.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// The default position. DoubleClickAndCtrlClickSelectTheWord builds its second press from these
// constants, so the box in that test must stay here.
constexpr int32_t kBoxX = 20;
constexpr int32_t kBoxY = 20;

class TextBoxDisplayTest : public ControlsTest {
protected:
    // Adds a 200 x 26 text box of the given skin. mKeep holds a reference, so the raw pointer
    // returned stays valid until the fixture ends. The result is null when the control is not a
    // text box.
    LTextBox* Make(const char16_t* skinName, int32_t x = kBoxX, int32_t y = kBoxY,
                   const char16_t* name = nullptr)
    {
        const ControlRCPtr control = Add(skinName, x, y, 200, 26, name);
        mKeep.push_back(control);
        return dynamic_cast<LTextBox*>(control.Get());
    }
    // A click at a point of the box, far enough in time from the last one to stay a single click.
    void ClickAt(LTextBox* box, int32_t x, uint32_t modifiers = 0)
    {
        // 2000 ms on the fake clock separates this click from any earlier one, so it is never
        // merged into a double click.
        mApp.StepMs(2000);
        // The x offset is relative to the box's left edge; y + 13 is the middle of the 26-high
        // box.
        const PointL at{static_cast<int32_t>(box->GetRect().x) + x,
                        static_cast<int32_t>(box->GetRect().y) + 13};
        // The services' pointer position is updated before the move, so queries made while
        // handling it agree with the event.
        mServices.mousePosition = at;
        (void)mRootWindow->ProcessMouseMove(at, modifiers, 0);
        PressRelease(at, kMouseButtonPress, modifiers);
    }
    void PressRelease(const PointL& at, int32_t action, uint32_t modifiers)
    {
        // Button bit 1 is set while the press is handled and cleared before the release, so the
        // button state seen through the services matches each event.
        mServices.mouseButtons |= 1;
        (void)mRootWindow->ProcessMouseButton(action, 1, modifiers, at, 0);
        mServices.mouseButtons &= ~1u;
        (void)mRootWindow->ProcessMouseButton(kMouseButtonRelease, 1, modifiers, at, 0);
    }
    // Moves the focus to a box of its own below the others.
    void FocusElsewhere()
    {
        // The sink is made once, at y = 300 below every other box, and reused by later calls.
        if (!mSink)
            mSink = Make(u"textBox", kBoxX, 300, u"focusSink");
        ASSERT_EQ(S_OK, mSink->SetFocus(true));
    }
    LTextBox* mSink = nullptr;
    // The bounding box of the pixels of exactly that colour within the box's area.
    static bool FindColour(const PixelImage& image, const LTextBox* box, uint32_t colour, RectL& out)
    {
        // Matches exact 32-bit pixel values, alpha included, over the box's 200 x 26 area. The
        // inclusive bounds become a width and height: a single column at x = 25 gives width 1.
        int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
        const int32_t x0 = static_cast<int32_t>(box->GetRect().x);
        const int32_t y0 = static_cast<int32_t>(box->GetRect().y);
        for (int32_t y = y0; y < y0 + 26; ++y)
            for (int32_t x = x0; x < x0 + 200; ++x)
                if (image.At(x, y) == colour) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return false;
        out = {left, top, right - left + 1, bottom - top + 1};
        return true;
    }
    std::vector<ControlRCPtr> mKeep;
};

}  // namespace

TEST_F(TextBoxDisplayTest, CaretIsBlackOnLightAndWhiteOnDarkOnePixelWideAndOneLineHigh)
{
    struct Case {
        const char16_t* skin;
        uint32_t caret;
    };
    for (const Case& c : {Case{u"textBox", 0xFF000000u}, Case{u"darkTextBox", 0xFFFFFFFFu}}) {
        // Each case sits 60 px lower per box already kept, at y = 20 and then y = 80.
        LTextBox* box = Make(c.skin, kBoxX, kBoxY + 60 * static_cast<int32_t>(mKeep.size()));
        ASSERT_NE(nullptr, box);
        ASSERT_EQ(S_OK, box->SetFocus(true));
        const PixelImage shown = Render();
        RectL caret;
        ASSERT_TRUE(FindColour(shown, box, c.caret, caret)) << Narrow(WString(c.skin));
        EXPECT_EQ(1, caret.width);
        EXPECT_EQ(static_cast<int32_t>(std::lround(box->GetCaretRect().height)), caret.height);
        EXPECT_GT(caret.height, 8);
        RectL none;
        // Hidden in the blink's off phase: the caret pixels are gone.
        Idle(1, 500);
        ASSERT_FALSE(box->IsCaretVisible());
        EXPECT_FALSE(FindColour(Render(), box, c.caret, none));
    }
}

TEST_F(TextBoxDisplayTest, CaretBlinksHalfASecondOnAndPointThreeOffAndShowsOnAMove)
{
    LTextBox* box = Make(u"textBox");
    ASSERT_EQ(S_OK, box->SetText(u"abc"));
    ASSERT_EQ(S_OK, box->SetFocus(true));
    ASSERT_TRUE(box->IsCaretVisible());
    // The phases run 500 ms on and 300 ms off. At 499 ms the caret is still shown, and at 500 ms
    // it is hidden. It stays hidden for 299 more ms and shows again at 300 ms.
    Idle(1, 499);
    EXPECT_TRUE(box->IsCaretVisible());
    Idle(1, 1);
    EXPECT_FALSE(box->IsCaretVisible());
    Idle(1, 299);
    EXPECT_FALSE(box->IsCaretVisible());
    Idle(1, 1);
    EXPECT_TRUE(box->IsCaretVisible());
    Idle(1, 500);
    ASSERT_FALSE(box->IsCaretVisible());
    (void)box->SetCaretIndex(2, false);
    EXPECT_TRUE(box->IsCaretVisible());
    Idle(1, 499);
    EXPECT_TRUE(box->IsCaretVisible());
}

TEST_F(TextBoxDisplayTest, PhaseIsKeptOverAFocusLoss)
{
    LTextBox* box = Make(u"textBox");
    LTextBox* other = Make(u"textBox", kBoxX, 80, u"otherBox");
    ASSERT_EQ(S_OK, box->SetFocus(true));
    ASSERT_EQ(S_OK, other->SetFocus(true));
    // Losing the focus hides the caret.
    EXPECT_FALSE(box->IsCaretVisible());
    ASSERT_EQ(S_OK, box->SetFocus(true));
    // Refocusing does not restart the on phase. The caret stays hidden until another 500 ms have
    // passed on the clock.
    EXPECT_FALSE(box->IsCaretVisible());
    Idle(1, 499);
    EXPECT_FALSE(box->IsCaretVisible());
    Idle(1, 1);
    EXPECT_TRUE(box->IsCaretVisible());
}

TEST_F(TextBoxDisplayTest, ClicksPlaceTheCaretByCharacterHalves)
{
    LTextBox* box = Make(u"textBox");
    ASSERT_EQ(S_OK, box->SetText(u"abc"));
    // The box of character 1, 'b'. Its left half places the caret at 1 and its right half at 2.
    const RectD b = box->GetCharRect(1);
    ASSERT_GT(b.width, 2.0);
    struct Case {
        int32_t x;
        int32_t caret;
    };
    for (const Case& c :
         {Case{static_cast<int32_t>(b.x) + 1, 1}, Case{static_cast<int32_t>(std::ceil(b.x + b.width)) - 1, 2},
          Case{2, 0}, Case{190, 3}}) {
        ClickAt(box, c.x);
        EXPECT_EQ(c.caret, box->GetCaretIndex()) << "x " << c.x;
    }
    EXPECT_TRUE(box->HasFocus());
}

TEST_F(TextBoxDisplayTest, DoubleClickAndCtrlClickSelectTheWord)
{
    LTextBox* box = Make(u"textBox");
    ASSERT_EQ(S_OK, box->SetText(u"foo bar"));
    // In "foo bar", index 4 is 'b' and index 5 is 'a'. Every case must select start 4, length 3,
    // which is "bar".
    const RectD a = box->GetCharRect(5);
    const RectD b = box->GetCharRect(4);
    struct Case {
        int32_t x;
        bool ctrl;
    };
    // The 'a' of 'bar', and the left half of its 'b' (the caret then stands at the word's start).
    for (const Case& c :
         {Case{static_cast<int32_t>(a.x) + 1, false}, Case{static_cast<int32_t>(b.x) + 1, false},
          Case{static_cast<int32_t>(a.x) + 1, true}}) {
        box->ClearSelection();
        if (c.ctrl) {
            ClickAt(box, c.x, kKeyModifierCtrl);
        } else {
            ClickAt(box, c.x);
            // The double click follows a single click at the same point.
            PressRelease({kBoxX + c.x, kBoxY + 13}, kMouseButtonDoubleClick, 0);
        }
        EXPECT_EQ(4, box->GetSelectionStart()) << "x " << c.x;
        EXPECT_EQ(3, box->GetSelectionLength()) << "x " << c.x;
    }
}

TEST_F(TextBoxDisplayTest, EmptyUnfocusedBoxShowsItsHintClippedToTheHintWidth)
{
    LTextBox* box = Make(u"hintTextBox");
    FocusElsewhere();
    ASSERT_EQ("Search", Narrow(box->GetHintText()));
    EXPECT_TRUE(box->GetText().IsEmpty());
    // With the box empty and unfocused, looks 2 and 9 are on and look 0 is off.
    EXPECT_EQ(1.0f, box->GetLookWeight(2));
    EXPECT_EQ(1.0f, box->GetLookWeight(9));
    EXPECT_EQ(0.0f, box->GetLookWeight(0));
    RectEdges clip;
    ASSERT_TRUE(box->GetLook(9)->GetClipRegion().GetBounds(clip));
    // The hint's clip starts at the text rect's left edge. It is wider than 20 px but narrower
    // than the text rect.
    const int32_t hintWidth = clip.right - clip.left;
    EXPECT_GT(hintWidth, 20);
    EXPECT_LT(hintWidth, static_cast<int32_t>(box->GetTextRect().width));
    EXPECT_EQ(static_cast<int32_t>(box->GetTextRect().x), clip.left);

    ASSERT_EQ(S_OK, box->SetFocus(true));
    // Focusing the box switches look 3 on and the hint look 9 off.
    EXPECT_EQ(1.0f, box->GetLookWeight(3));
    EXPECT_EQ(0.0f, box->GetLookWeight(9));
}

TEST_F(TextBoxDisplayTest, DisabledBoxShowsLookSixWhateverItsState)
{
    LTextBox* box = Make(u"textBox");
    ASSERT_EQ(S_OK, box->SetText(u"abc"));
    ASSERT_EQ(S_OK, box->SetFocus(true));
    box->SetSelection(0, 1);
    box->SetEnabled(false);
    // The looks are recomputed explicitly after disabling. Then look 6 is the only one at weight
    // 1, despite the focus and the selection.
    box->UpdateLooks();
    for (int32_t i = 0; i < static_cast<int32_t>(box->GetLookWeightCount()); ++i)
        EXPECT_EQ(i == 6 ? 1.0f : 0.0f, box->GetLookWeight(static_cast<uint32_t>(i))) << "look " << i;
}

TEST_F(TextBoxDisplayTest, SelectionOverlayShowsOnlyWhileFocused)
{
    LTextBox* box = Make(u"textBox");
    LTextBox* other = Make(u"textBox", kBoxX, 80, u"otherBox");
    ASSERT_EQ(S_OK, box->SetText(u"abcdef"));
    FocusElsewhere();
    // A selection made while another box has the focus leaves the overlay look 10 off.
    box->SetSelection(1, 3);
    EXPECT_EQ(0.0f, box->GetLookWeight(10));
    ASSERT_EQ(S_OK, box->SetFocus(true));
    box->SetSelection(1, 3);
    EXPECT_EQ(1.0f, box->GetLookWeight(10));
    EXPECT_EQ(1.0f, box->GetLookWeight(3));
    RectEdges clip;
    ASSERT_TRUE(box->GetLook(10)->GetClipRegion().GetBounds(clip));
    // The overlay's clip starts at the rounded left edge of character 1, where the selection
    // begins.
    EXPECT_EQ(static_cast<int32_t>(std::lround(box->GetCharRect(1).x)), clip.left);
    ASSERT_EQ(S_OK, other->SetFocus(true));
    // Moving the focus away switches the overlay off again.
    EXPECT_EQ(0.0f, box->GetLookWeight(10));
}

TEST_F(TextBoxDisplayTest, FocusLossScrollsBackToTheStart)
{
    LTextBox* box = Make(u"textBox");
    LTextBox* other = Make(u"textBox", kBoxX, 80, u"otherBox");
    ASSERT_EQ(S_OK, box->SetText(u"a rather long line of text that cannot fit into the box at all"));
    ASSERT_EQ(S_OK, box->SetFocus(true));
    // The long text scrolls by more than 40 px, so an offset of 40 is accepted unchanged.
    ASSERT_GT(box->GetMaxScrollOffset(true), 40.0);
    (void)box->SetScrollOffset({40.0, 0.0});
    ASSERT_EQ(40.0, box->GetScrollOffset().x);
    ASSERT_EQ(S_OK, other->SetFocus(true));
    // On focus loss, the horizontal offset goes back to 0.
    EXPECT_EQ(0.0, box->GetScrollOffset().x);
}

TEST_F(TextBoxDisplayTest, HoverSetsTheIBeamAndFocusSwitchesTextInput)
{
    LTextBox* box = Make(u"textBox");
    LTextBox* other = Make(u"textBox", kBoxX, 80, u"otherBox");
    FocusElsewhere();
    // Only calls made after this point are counted, so cursor changes from creating the boxes are
    // excluded.
    const size_t cursorsBefore = CountCalls("SetCursor:");
    (void)MoveTo(kBoxX + 50, kBoxY + 13);
    EXPECT_EQ(mApp.ibeamCursor, box->GetCursor());
    EXPECT_GT(CountCalls("SetCursor:"), cursorsBefore);

    // Each focus move switches the input off for the box losing the focus, then on for the one gaining it.
    const size_t inputBefore = CountCalls("SetTextInputActive:");
    ASSERT_EQ(S_OK, box->SetFocus(true));
    ASSERT_EQ(S_OK, other->SetFocus(true));
    const std::vector<std::string> calls = mServices.CallsStartingWith("SetTextInputActive:");
    // Two focus moves give four calls, each an off for the box losing the focus followed by an on
    // for the box gaining it.
    ASSERT_EQ(inputBefore + 4, calls.size());
    EXPECT_EQ(
        (std::vector<std::string>{"SetTextInputActive:0,0", "SetTextInputActive:1,0",
                                  "SetTextInputActive:0,0", "SetTextInputActive:1,0"}),
        std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(inputBefore), calls.end()));
}

TEST_F(TextBoxDisplayTest, SceneOfAFocusedSelectionAndAnEmptyHintBox)
{
    LTextBox* box = Make(u"textBox", 20, 20);
    LTextBox* hint = Make(u"hintTextBox", 20, 64);
    ASSERT_NE(nullptr, hint);
    FocusElsewhere();
    // The sink is hidden after it has taken the focus, so it stays out of the picture.
    mSink->SetVisible(false);
    ASSERT_EQ(S_OK, box->SetText(u"Firmware 1.2.3"));
    ASSERT_EQ(S_OK, box->SetFocus(true));
    (void)box->SetCaretIndex(0, false);
    for (int i = 0; i < 8; ++i) {
        KeyCode key;
        // The key code sits in the upper 16 bits with the pressed and shift bits set. Eight
        // presses from caret 0 extend the selection over "Firmware", 8 characters.
        key.code = (0x27u << 16) | KeyCode::kPressedBit | KeyCode::kShiftBit;
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, key, true);
        (void)box->ProcessKey(param);
    }
    ASSERT_EQ(8, box->GetSelectionLength());
    const PixelImage image = Render();
    WriteScene(image, "TextBoxScene.png");
    RectL caret;
    // The caret of the focused box must still appear in the scene as a one-pixel-wide black
    // column.
    ASSERT_TRUE(FindColour(image, box, 0xFF000000u, caret));
    EXPECT_EQ(1, caret.width);
    EXPECT_TRUE(MatchesSceneGolden(image, "TextBoxScene.png"));
}

TEST_F(TextBoxDisplayTest, ATruncatedTextIsTheToolTipUnlessTheDisplayTextIsKept)
{
    LTextBox* box = Make(u"textBox");
    const WString longText(u"a rather long line of text that cannot fit into the box at all");
    ASSERT_EQ(S_OK, box->SetText(u"short"));
    // Text that fits gives no tooltip.
    EXPECT_EQ("", Narrow(box->GetToolTipText()));
    ASSERT_EQ(S_OK, box->SetText(longText));
    ASSERT_TRUE(box->IsTextTruncated());
    // Text that is cut off becomes the whole tooltip.
    EXPECT_EQ(Narrow(longText), Narrow(box->GetToolTipText()));
    ASSERT_EQ(S_OK, box->SetKeepDisplayText(true));
    // Keeping the display text removes that tooltip again.
    EXPECT_EQ("", Narrow(box->GetToolTipText()));
}
