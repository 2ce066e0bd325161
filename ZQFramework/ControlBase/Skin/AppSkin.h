// ZQ::LAppSkin: one complete look of the application: name, default font, string table and top-level controls.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/AppSkinName.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LControlDescriptor;

// Built once per load; the skin editor edits it in place. User-interface thread only.
class LAppSkin : public LTaggableObject {
public:
    using ControlList = RCPtrArray<LControlDescriptor, 1, 0>;

    LAppSkin(const AppSkinName& name, const ConstRCPtr<LFontDescriptor>& defaultFont,
             const ConstRCPtr<LStringTable>& stringTable);
    ~LAppSkin() override;

    // The app skin with copies of the name, references to font and table, and its own list of the
    // controls, each bound to it in order (identified as ("", text form of the name, its name)).
    static void Create(RCPtr<LAppSkin>& out, const AppSkinName& name,
                       const ConstRCPtr<LFontDescriptor>& defaultFont,
                       const ConstRCPtr<LStringTable>& stringTable,
                       const IIterable<RCPtr<LControlDescriptor>>& controls);

    // The name without suffixes.
    WString ToString() const override;

    const AppSkinName& GetName() const { return mName; }
    void SetName(const AppSkinName& name) { mName = name; }
    const ConstRCPtr<LFontDescriptor>& GetDefaultFont() const { return mDefaultFont; }
    void SetDefaultFont(const ConstRCPtr<LFontDescriptor>& font) { mDefaultFont = font; }
    const ConstRCPtr<LStringTable>& GetStringTable() const { return mStringTable; }
    void SetStringTable(const ConstRCPtr<LStringTable>& table) { mStringTable = table; }
    ControlList& GetControls() { return mControls; }
    const ControlList& GetControls() const { return mControls; }

    // Searching from the last top-level descriptor: the index of the first whose control name
    // equals the name exactly (without identity: the empty name); -1 when none.
    int32_t FindControlIndex(const WString& controlName) const;

private:
    AppSkinName mName;
    ConstRCPtr<LFontDescriptor> mDefaultFont;
    ConstRCPtr<LStringTable> mStringTable;
    ControlList mControls;
};

}  // namespace ZQ
