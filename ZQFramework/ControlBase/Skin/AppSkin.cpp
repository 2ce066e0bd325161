// App skins: creation with their top-level descriptors bound to them, and the top-level look-up.
#include "ZQFramework/ControlBase/Skin/AppSkin.h"

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace ZQ {

LAppSkin::LAppSkin(const AppSkinName& name, const ConstRCPtr<LFontDescriptor>& defaultFont,
                   const ConstRCPtr<LStringTable>& stringTable)
    : mName(name), mDefaultFont(defaultFont), mStringTable(stringTable)
{
}

LAppSkin::~LAppSkin() = default;

void LAppSkin::Create(RCPtr<LAppSkin>& out, const AppSkinName& name,
                      const ConstRCPtr<LFontDescriptor>& defaultFont,
                      const ConstRCPtr<LStringTable>& stringTable,
                      const IIterable<RCPtr<LControlDescriptor>>& controls)
{
    // The skin is held by an RCPtr before its descriptors are bound, since BindToAppSkin receives
    // that reference.
    RCPtr<LAppSkin> appSkin(new LAppSkin(name, defaultFont, stringTable));
    (void)appSkin->mControls.AsArray().AppendItems(controls);
    for (uint32_t i = 0; i < appSkin->mControls.GetCount(); ++i) {
        // Null entries stay in the list but are not bound.
        if (const RCPtr<LControlDescriptor>& control = appSkin->mControls.GetAt(i))
            control->BindToAppSkin(appSkin);
    }
    // out changes only after the binding loop has finished.
    out = appSkin;
}

WString LAppSkin::ToString() const
{
    return mName.GetName();
}

int32_t LAppSkin::FindControlIndex(const WString& controlName) const
{
    // Searching backwards makes the last of several equal names win: for top-level names [A, B,
    // A], "A" gives index 2.
    for (uint32_t i = mControls.GetCount(); i > 0; --i) {
        const RCPtr<LControlDescriptor>& control = mControls.GetAt(i - 1);
        if (control && control->GetControlName() == controlName)
            return static_cast<int32_t>(i - 1);
    }
    return -1;
}

}  // namespace ZQ
