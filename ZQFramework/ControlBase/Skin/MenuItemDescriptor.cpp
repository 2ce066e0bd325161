// ZQ::LMenuItemDescriptor: an item's texts, command id and states, and its deep copy.
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"

namespace ZQ {

LMenuItemDescriptor::LMenuItemDescriptor(const WString& text, const WString& id, bool enabled, bool checked,
                                         bool separator)
    : mText(text), mId(id), mEnabled(enabled), mChecked(checked), mSeparator(separator)
{
}

LMenuItemDescriptor::~LMenuItemDescriptor() = default;

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Clone() const
{
    // Children are cloned and appended first, so each child copy's parent is this copy; the copy's
    // own parent stays null.
    RCPtr<LMenuItemDescriptor> copy(new LMenuItemDescriptor(WString(), WString(), false, false, false));
    for (const RCPtr<LMenuItemDescriptor>& item : GetItems()) {
        if (item)
            copy->AppendItem(item->Clone());
    }
    copy->mText = mText;
    copy->mId = mId;
    copy->mEnabled = mEnabled;
    copy->mChecked = mChecked;
    copy->mSeparator = mSeparator;
    copy->mExtraText = mExtraText;
    copy->mKeyText = mKeyText;
    return copy;
}

// Only the display text, without id, key text or extra text.
WString LMenuItemDescriptor::ToString() const
{
    return mText;
}

}  // namespace ZQ
