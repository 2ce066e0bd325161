// ZQ::LControlDescriptor: one control of the skinned interface: class, identity, skin, layout, parameters, strings, font.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/ControlIdentifier.h"
#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/InstanceRegistry.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LAppSkin;
class LControl;
class LControlDescriptor;

// The create function of a registered control class: makes the control into out and returns out.
using ControlCreateFunction = RCPtr<LControl>& (*)(RCPtr<LControl>& out, const ConstRCPtr<LControl>& parent,
                                                   const RCPtr<LControlDescriptor>& descriptor);

// Shareable: pointer assignment shares a descriptor; only the operations that say so copy. Every
// live descriptor is in the control-descriptor list (creation order, internal references), so
// operations can reach every instance of a class or identity. User-interface thread only.
class LControlDescriptor : public virtual LRefCountedObject {
public:
    using SubControlList = LSkinDescriptor::SubControlList;
    using Registry = InstanceRegistry<LControlDescriptor>;

    // Identified as (identityClassName, identitySkinName, controlName) when the skin name is not
    // empty (and the control name is not); no skin, layout, parameters, strings or create function;
    // a new default font that clips on both axes. Enters the list.
    LControlDescriptor(const WString& className, const WString& controlName, const WString& identityClassName,
                       const WString& identitySkinName);
    // A top-level descriptor of an app skin: identified as ("", app skin text, controlName).
    LControlDescriptor(const WString& className, const WString& controlName,
                       const ConstRCPtr<LAppSkin>& appSkin);
    ~LControlDescriptor() override;

    // A new descriptor identified under the owner (owner class:owner skin:controlName); without an
    // owner, or when the owner's skin part is empty, it has no identity.
    static void Create(RCPtr<LControlDescriptor>& out, const WString& className, const WString& controlName,
                       const RCPtr<LControlDescriptor>& owner);

    // Leaves the list.
    ZQRESULT ReleaseInternalReferences() override;

    // Identity.
    const ConstRCPtr<LControlIdentifier>& GetIdentifier() const { return mIdentifier; }
    // The parts of the identifier's owner, or the empty string without identifier.
    const WString& GetIdentityClassName() const;
    const WString& GetIdentitySkinName() const;
    // The identifier's control name, or the empty string without identifier.
    const WString& GetControlName() const;
    // E_INVALIDARG for null (the old one stays); else stores it, also as the skin descriptor's owner.
    ZQRESULT SetIdentifier(const ConstRCPtr<LControlIdentifier>& identifier);
    // Nothing for an empty name; else identified as (owner class, owner's skin name, controlName),
    // or ("", "", controlName) without owner. An owner without skin descriptor counts as none.
    void SetNameInSkin(const WString& controlName, const RCPtr<LControlDescriptor>& owner);
    // E_INVALIDARG for an empty name, S_FALSE for the current one, else S_OK with a new identifier
    // under the same owner parts, shared with the skin descriptor as its owner.
    ZQRESULT SetName(const WString& controlName);

    const WString& GetClassName() const { return mClassName; }
    // E_INVALIDARG for an empty name, S_FALSE for the current one, else S_OK; the skin
    // descriptor's skin identifier follows the class, the control identifier does not.
    ZQRESULT SetClassName(const WString& className);

    // Skin.
    const RCPtr<LSkinDescriptor>& GetSkinDescriptor() const { return mSkinDescriptor; }
    // Attaches a skin: shares it when it was made for this control (or this has no identity), else
    // a branch of it; re-derives the sub-controls when they are identified under another skin
    // than this descriptor's current one. Returns 0.
    ZQRESULT SetSkinDescriptor(const RCPtr<LSkinDescriptor>& skinDescriptor);

    // Layout, parameters, strings, create function, font.
    const RCPtr<LLayoutDescriptor>& GetLayout() const { return mLayout; }
    // E_INVALIDARG for null; S_FALSE when the current layout is equal; else S_OK.
    ZQRESULT SetLayoutDescriptor(const RCPtr<LLayoutDescriptor>& layout);
    const RCPtr<LCreateParamTable>& GetCreateParams() const { return mCreateParams; }
    void SetCreateParams(const RCPtr<LCreateParamTable>& params) { mCreateParams = params; }
    // The text of one create parameter; false when there is no table or no such parameter.
    bool FindCreateParam(const char16_t* id, WString& value) const;
    const RCPtr<LStringTable>& GetStringTable() const { return mStringTable; }
    void SetStringTable(const RCPtr<LStringTable>& table) { mStringTable = table; }
    ControlCreateFunction GetCreateFunction() const { return mCreateFunction; }
    void SetCreateFunction(ControlCreateFunction function) { mCreateFunction = function; }
    const RCPtr<LFontDescriptor>& GetFont() const { return mFont; }
    void SetFont(const RCPtr<LFontDescriptor>& font) { mFont = font; }
    bool GetFontInheritsFromParent() const { return mFontInheritsFromParent; }
    void SetFontInheritsFromParent(bool inherits) { mFontInheritsFromParent = inherits; }

    // Sub-controls (the skin descriptor's list, which must exist).
    // Layout order, then control name by code units; a descriptor without layout after every one
    // with a layout.
    static bool SubControlLess(const ConstRCPtr<LControlDescriptor>& a,
                               const ConstRCPtr<LControlDescriptor>& b);
    // Inserts at the sorted place (the lower bound); a descriptor without layout at the end.
    // Returns the index.
    int32_t AddSubControl(const RCPtr<LControlDescriptor>& subControl);
    // Raises "Out of Range" for a bad index.
    void RemoveSubControl(uint32_t index);
    // Writes the three values into the layout of the last sub-control of that name (seen by every
    // holder of that layout) and sorts the list again. E_FAIL when no sub-control has the name,
    // E_INVALIDARG when it has no layout (nothing changes).
    ZQRESULT SetSubControlOrder(const WString& controlName, int32_t layoutOrder, int32_t tabStop,
                                int32_t zOrder);
    // Inserts a derived copy of source identified under this descriptor. Returns the index.
    int32_t AddDerivedSubControl(const RCPtr<LControlDescriptor>& source);

    // Copies and comparison.
    // A new descriptor of this class and identity under newName (this name when empty): own skin
    // descriptor (a branch) and looks, everything else shared.
    void CreateDerived(RCPtr<LControlDescriptor>& out, const WString& newName) const;
    bool IsEqual(const RCPtr<LControlDescriptor>& other) const;
    // Sets the language of this string table and of the direct sub-controls' ones. Returns 0.
    ZQRESULT SetLanguage(uint32_t lcid);

    // The application descriptor.
    // Identified as a top-level descriptor of the app skin; nothing for a null one.
    void BindToAppSkin(const ConstRCPtr<LAppSkin>& appSkin);
    // The descriptor that owns this one's identity (its class and skin name), or null.
    void FindInApplication(RCPtr<LControlDescriptor>& out) const;
    // The descriptor that currently holds the given descriptor's identity, or null.
    static void FindCurrent(RCPtr<LControlDescriptor>& out, const RCPtr<LControlDescriptor>& descriptor);
    // The app skin of a top-level descriptor, else the shared null app skin.
    void FindAppSkin(ConstRCPtr<LAppSkin>& out) const;

    // Edits across instances (ControlDescriptorEdits.cpp); descriptors in done are passed over.
    // Renames the class in every descriptor of it (counted, also for an empty or equal new name,
    // which change nothing) and in the identities of the controls it owns.
    static int32_t RenameClass(const WString& oldName, const WString& newName,
                               const LSkinDescriptor::DoneList& done);
    // Gives every descriptor of the identifier source's settings: one copy of its strings,
    // parameters and layout shared by all, a font of their own, a branch of its skin. A source
    // without layout leaves their layouts as they are. Returns the count.
    static int32_t ApplyToInstances(const ConstRCPtr<LControlIdentifier>& identifier,
                                    const RCPtr<LControlDescriptor>& source,
                                    const LSkinDescriptor::DoneList& done);

    // Every class name of a live descriptor, sorted by code units, each once. Returns the count.
    static int32_t GetAllClassNames(WStringArray& names);

private:
    ConstRCPtr<LControlIdentifier> mIdentifier;
    WString mClassName;
    RCPtr<LSkinDescriptor> mSkinDescriptor;
    RCPtr<LLayoutDescriptor> mLayout;
    RCPtr<LCreateParamTable> mCreateParams;
    RCPtr<LStringTable> mStringTable;
    ControlCreateFunction mCreateFunction = nullptr;
    RCPtr<LFontDescriptor> mFont;
    bool mFontInheritsFromParent = false;
};

}  // namespace ZQ
