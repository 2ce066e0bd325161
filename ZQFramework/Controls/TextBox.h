// ZQ::LTextBox: the editable one-line text field: caret, selection, keys, edit commands, filter and validation.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ScrollView.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// The parameter of "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED": a handler may replace the text
// or clear valid to refuse it.
class LTextValidationParams : public virtual LRefCountedObject {
public:
    LTextValidationParams(const WString& text, const WString& previousText)
        : text(text), previousText(previousText)
    {
    }

    WString text;
    WString previousText;
    bool valid = true;
};

// The edited text is the control's own text, so every look shows it as its label. Looks by index: 0
// normal, 1 hot, 2 under the hint, 3 focused, 4 focused and hot, 6 disabled, 9 hint, 10 and 11 the
// selection overlay (plain, hot). The model, keys and edit commands live in TextBox.cpp; drawing, the
// mouse and the focus reactions in TextBoxDisplay.cpp.
class LTextBox : public LScrollView {
    ZQ_CONTROL_CLASS(LTextBox, LScrollView)

public:
    LTextBox(const ControlRCPtr& parent, const WString& name);
    ~LTextBox() override;

    // --- Its own virtual operation --------------------------------------------------------------------
    // ApplyTextAndNotify without touching the validated text.
    virtual ZQRESULT ReplaceText(const WString& text, bool moveCaretToStart);

    // --- Overridden control operations --------------------------------------------------------------
    // Stores the text as the validated text; 0 changed, 1 unchanged.
    ZQRESULT SetText(const WString& text) override;
    ZQRESULT SetScrollOffset(const PointD& offset) override;
    bool IsEditTarget() override { return true; }
    // Builds the Cut, Copy, Paste, Delete context menu from the application's framework strings.
    void ProcessRootWindowAquired() override;
    // The four edit commands: enabled as the clipboard service can perform them now; 0. Others: 1.
    ZQRESULT UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>& menu, int32_t index,
                                 const WString& command, MenuItemInfo& info) override;
    bool CanPerformEdit(int32_t command) override;
    ZQRESULT PerformEdit(int32_t command) override;
    // Validates first when the box has the focus already.
    ZQRESULT SetFocus(bool forward) override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    void ProcessLeftButtonDown(const RCPtr<LMouseButtonParam>& param) override;
    void ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    void ProcessLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // 0 used, 1 passed on.
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    void ProcessIdle() override;
    ZQRESULT DrawContent(const RCPtr<LRenderer>& renderer) override;
    ZQRESULT Initialize() override;
    WString GetToolTipText() override;
    // Validates: the focus cannot leave a box whose text a handler refuses.
    bool CanReleaseFocus() override;

    // --- Text ---------------------------------------------------------------------------------------------
    // The one road of every edit: 0 changed (selection cleared, "NID_TEXTBOX_TEXT_CHANGE" sent), 1 unchanged.
    ZQRESULT ApplyTextAndNotify(const WString& text, bool moveCaretToStart);
    int32_t GetTextLength() const { return static_cast<int32_t>(GetText().GetLength()); }
    const WString& GetValidatedText() const { return mValidatedText; }

    // --- Caret and selection -----------------------------------------------------------------------------
    // 0 moved; 1 when already there; E_INVALIDARG outside 0..length.
    ZQRESULT SetCaretIndex(int32_t index, bool force);
    int32_t GetCaretIndex() const { return mCaretIndex; }
    // The inclusive range first..last in either order; (0, -1) everything, first -1 clears.
    void SetSelection(int32_t first, int32_t last);
    void ExtendSelectionTo(int32_t index);
    void ClearSelection();
    int32_t GetSelectionStart() const { return mSelectionStart; }
    int32_t GetSelectionLength() const { return mSelectionLength; }
    int32_t GetSelectionAnchor() const { return mSelectionAnchor; }
    int32_t GetNextWordIndex() const;
    int32_t GetPreviousWordIndex() const;
    // True when nothing changed (read-only, or the range was outside the text).
    bool DeleteRange(int32_t start, int32_t count);
    void DeleteSelection();
    // Runs the validation and hands its parameters back.
    RCPtr<LTextValidationParams> Validate();

    // --- Settings -------------------------------------------------------------------------------------------
    void SetMaxLength(int32_t count);
    int32_t GetMaxLength() const { return mMaxLength; }
    ZQRESULT SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return mReadOnly; }
    ZQRESULT SetKeepDisplayText(bool keep);
    void SetCharacterFilter(const WString& characters, bool allowOnly);
    const WString& GetHintText() const { return mHintText; }

    // --- Display (TextBoxDisplay.cpp) ---------------------------------------------------------------
    // Content coordinates; the zero rectangle outside 0..length.
    RectD GetCharRect(int32_t index);
    int32_t GetCharIndexFromPoint(const PointL& point);
    void UpdateCaretRect();
    const RectD& GetCaretRect() const { return mCaretRect; }
    bool IsCaretVisible() const { return mCaretVisible; }
    void UpdateLooks();
    // 0 applied, 1 without a hint or a hint look.
    ZQRESULT ApplyHintText();
    double GetMaxScrollOffset(bool horizontal);
    // The text rectangle of look 0 in the control's coordinates.
    RectD GetTextRect();

    // Printable: not a control character (U+0000-001F, U+007F-009F). White space: what iswspace accepts
    // in the C.UTF-8 locale. Neither depends on the process locale.
    static bool IsPrintable(char16_t c);
    static bool IsSpace(char16_t c);

protected:
    // A command of the context menu handed to the box: posted to the application's notification center,
    // where the clipboard service performs it on the focused edit target.
    NHRESULT OnEditCommand(const NotificationDistributorRCPtr& distributorRCPtr,
                           const ConstNotificationRCPtr& notificationRCPtr);

private:
    void RegisterEditCommandHandlers();
    // Typing one character; the key result.
    ZQRESULT TypeCharacter(char16_t c);
    // The pasted text reduced to what typing would accept (printable, passing the filter).
    WString FilterTyped(const WString& text) const;
    bool PassesFilter(char16_t c) const;
    PointD GetLineOrigin();
    double MeasureWidth(const WString& text);
    void InvalidateAll();
    void ShowCaretNow();

    WString mCharacterFilter;
    bool mFilterAllows = true;
    WString mHintText;
    int32_t mCaretIndex = 0;
    int32_t mSelectionStart = 0;
    int32_t mSelectionLength = 0;
    int32_t mSelectionAnchor = 0;
    int32_t mMaxLength = 0;
    bool mReadOnly = false;
    bool mKeepDisplayText = false;
    RectD mCaretRect{0.0, 0.0, 0.0, 0.0};
    bool mScrollGuard = false;
    bool mCaretVisible = true;
    double mNextBlinkTime = 0.0;
    WString mValidatedText;
};

}  // namespace ZQ
