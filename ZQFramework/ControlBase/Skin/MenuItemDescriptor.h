// ZQ::LMenuItemDescriptor: one menu item, itself a menu whose items form its submenu.
#pragma once

#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"

namespace ZQ {

class LMenuItemDescriptor : public LMenuDescriptor {
public:
    // Key text and extra text empty, no items, no parent.
    LMenuItemDescriptor(const WString& text, const WString& id, bool enabled, bool checked, bool separator);
    ~LMenuItemDescriptor() override;

    // A deep copy without parent; its items point to the copy.
    RCPtr<LMenuItemDescriptor> Clone() const;

    const WString& GetText() const { return mText; }
    void SetText(const WString& text) { mText = text; }
    const WString& GetKeyText() const { return mKeyText; }
    void SetKeyText(const WString& keyText) { mKeyText = keyText; }
    const WString& GetExtraText() const { return mExtraText; }
    void SetExtraText(const WString& extraText) { mExtraText = extraText; }
    const WString& GetId() const { return mId; }
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsChecked() const { return mChecked; }
    void SetChecked(bool checked) { mChecked = checked; }
    bool IsSeparator() const { return mSeparator; }

    // The item's text.
    WString ToString() const override;

private:
    WString mText;
    WString mKeyText;
    WString mExtraText;
    WString mId;
    bool mEnabled;
    bool mChecked;
    bool mSeparator;
};

}  // namespace ZQ
