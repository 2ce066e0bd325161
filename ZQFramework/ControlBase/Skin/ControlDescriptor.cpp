// Control descriptors: identity, sub-control order, comparison, language, derived copies and application look-ups.
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptorSource.h"
#include "ZQFramework/ControlBase/Skin/SortedIdList.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// A null identifier maps to the empty text. Two descriptors without identifiers therefore pass the
// identity test in IsEqual.
const WString& IdentityText(const ConstRCPtr<LControlIdentifier>& identifier)
{
    return identifier ? identifier->GetIdentityText() : WString::GetEmpty();
}

// A null skin and a skin without an identifier both give the empty text.
const WString& SkinIdentityText(const RCPtr<LSkinDescriptor>& skin)
{
    return skin && skin->GetSkinIdentifier() ? skin->GetSkinIdentifier()->GetIdentityText()
                                             : WString::GetEmpty();
}

// A copy of a list, for walks during which the list may change.
std::vector<RCPtr<LControlDescriptor>> CopyOf(const LSkinDescriptor::SubControlList& list)
{
    // The copy holds its own reference to each element. A visit or an insertion that changes the
    // list neither shifts the walk nor frees an element still to be visited.
    std::vector<RCPtr<LControlDescriptor>> copy;
    copy.reserve(list.GetCount());
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        copy.push_back(list.GetAt(i));
    return copy;
}

// Pre-order over a descriptor and its sub-controls, each descriptor once (branches share lists,
// and an edited tree could hold a descriptor inside itself). Stops when visit returns true.
template <class Visit>
bool VisitTree(const RCPtr<LControlDescriptor>& descriptor,
               std::unordered_set<const LControlDescriptor*>& seen, Visit& visit)
{
    // When insert reports the pointer as already seen, the subtree was visited before. This stops
    // cycles and shared lists from being walked twice. A null descriptor is skipped.
    if (!descriptor || !seen.insert(descriptor.Get()).second)
        return false;
    if (visit(descriptor))
        return true;
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    if (!skin || !skin->GetSubControlList())
        return false;
    for (const RCPtr<LControlDescriptor>& subControl : CopyOf(*skin->GetSubControlList())) {
        if (VisitTree(subControl, seen, visit))
            return true;
    }
    return false;
}

}  // namespace

// An identifier exists only when the skin name is non-empty. Otherwise mIdentifier stays null and
// GetControlName answers empty, so the control name given here is dropped. The registry is entered
// last, after the class name is set, because GetAllClassNames reads it from registered objects.
LControlDescriptor::LControlDescriptor(const WString& className, const WString& controlName,
                                       const WString& identityClassName, const WString& identitySkinName)
    : mClassName(className)
{
    if (!identitySkinName.IsEmpty()) {
        RCPtr<LControlIdentifier> identifier;
        LControlIdentifier::GetIdentifier(identifier, identityClassName, identitySkinName, controlName);
        mIdentifier = identifier;
    }
    // Every new descriptor gets a font of its own, clipped on both axes.
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    font->SetXOverflow(LFontDescriptor::kOverflowClip);
    font->SetYOverflow(LFontDescriptor::kOverflowClip);
    mFont = font;
    Registry::Enter(*this);
}

// Identifies a top-level control under the app skin: empty class part, app skin name as the skin
// part. A null app skin gives an empty skin name and therefore no identifier.
LControlDescriptor::LControlDescriptor(const WString& className, const WString& controlName,
                                       const ConstRCPtr<LAppSkin>& appSkin)
    : LControlDescriptor(className, controlName, WString(),
                         appSkin ? appSkin->GetName().ToString() : WString())
{
}

LControlDescriptor::~LControlDescriptor() = default;

// Without an owner, or with an owner lacking a skin descriptor, both identity parts are empty. The
// result then has no identifier and no control name.
void LControlDescriptor::Create(RCPtr<LControlDescriptor>& out, const WString& className,
                                const WString& controlName, const RCPtr<LControlDescriptor>& owner)
{
    // Sub-controls are identified under the owner's class and the skin name of its skin.
    const bool underOwner = owner && owner->mSkinDescriptor;
    out = RCPtr<LControlDescriptor>(
        new LControlDescriptor(className, controlName, underOwner ? owner->mClassName : WString(),
                               underOwner ? owner->mSkinDescriptor->GetSkinName() : WString()));
}

ZQRESULT LControlDescriptor::ReleaseInternalReferences()
{
    return Registry::Leave(*this);
}

const WString& LControlDescriptor::GetIdentityClassName() const
{
    return mIdentifier ? mIdentifier->GetOwnerClassName() : WString::GetEmpty();
}

const WString& LControlDescriptor::GetIdentitySkinName() const
{
    return mIdentifier ? mIdentifier->GetOwnerSkinName() : WString::GetEmpty();
}

const WString& LControlDescriptor::GetControlName() const
{
    return mIdentifier ? mIdentifier->GetControlName() : WString::GetEmpty();
}

// The skin descriptor's owner identifier is kept equal to this one. SetSkinDescriptor relies on
// that match when it decides whether a skin can be shared.
ZQRESULT LControlDescriptor::SetIdentifier(const ConstRCPtr<LControlIdentifier>& identifier)
{
    if (!identifier)
        return E_INVALIDARG;
    mIdentifier = identifier;
    if (mSkinDescriptor)
        mSkinDescriptor->SetOwnerIdentifier(identifier);
    return S_OK;
}

// An empty name leaves the descriptor as it is. The identity parts are taken from the owner
// exactly as Create does.
void LControlDescriptor::SetNameInSkin(const WString& controlName, const RCPtr<LControlDescriptor>& owner)
{
    if (controlName.IsEmpty())
        return;
    const bool underOwner = owner && owner->mSkinDescriptor;
    RCPtr<LControlIdentifier> identifier;
    LControlIdentifier::GetIdentifier(identifier, underOwner ? owner->mClassName : WString(),
                                      underOwner ? owner->mSkinDescriptor->GetSkinName() : WString(),
                                      controlName);
    (void)SetIdentifier(identifier);
}

// The current class and skin parts are kept and only the control name changes. Without an
// identifier, both parts are empty. The same name answers S_FALSE.
ZQRESULT LControlDescriptor::SetName(const WString& controlName)
{
    if (controlName.IsEmpty())
        return E_INVALIDARG;
    if (controlName == GetControlName())
        return S_FALSE;
    RCPtr<LControlIdentifier> identifier;
    LControlIdentifier::GetIdentifier(identifier, GetIdentityClassName(), GetIdentitySkinName(), controlName);
    return SetIdentifier(identifier);
}

// The skin descriptor is re-identified under the new class, keeping its skin name. This keeps
// FindInApplication's class-and-skin-name match working for the sub-controls.
ZQRESULT LControlDescriptor::SetClassName(const WString& className)
{
    if (className.IsEmpty())
        return E_INVALIDARG;
    if (className == mClassName)
        return S_FALSE;
    mClassName = className;
    if (mSkinDescriptor) {
        RCPtr<LSkinIdentifier> identifier;
        LSkinIdentifier::GetIdentifier(identifier, className, mSkinDescriptor->GetSkinName());
        mSkinDescriptor->SetSkinIdentifier(identifier);
    }
    return S_OK;
}

// Adopts the skin's class name, then takes the skin in one of three ways. First, when this
// descriptor already had a skin and the first attached sub-control's owner differs from it, it
// re-derives its own sub-controls. Second, when there is no identifier or the skin is already
// owned by it, it shares the skin. Otherwise it takes a branch owned by this identifier. Only the
// first sub-control is checked.
ZQRESULT LControlDescriptor::SetSkinDescriptor(const RCPtr<LSkinDescriptor>& skinDescriptor)
{
    if (!skinDescriptor)
        return E_INVALIDARG;
    if (mClassName != skinDescriptor->GetClassName())
        mClassName = skinDescriptor->GetClassName();

    const RCPtr<LSkinDescriptor::SubControlList>& attached = skinDescriptor->GetSubControlList();
    bool rederive = false;
    if (mSkinDescriptor && skinDescriptor->GetSubControlCount() > 0) {
        const RCPtr<LControlDescriptor>& first = attached->GetAt(0);
        const WString& firstOwnerText = first && first->mIdentifier && first->mIdentifier->GetOwner()
                                            ? first->mIdentifier->GetOwner()->GetIdentityText()
                                            : WString::GetEmpty();
        rederive = firstOwnerText != SkinIdentityText(mSkinDescriptor);
    }

    if (rederive) {
        // The sub-controls belong to another skin: this descriptor gets copies identified under
        // the attached skin, in a list of its own; the attached list stays as it is.
        RCPtr<LSkinDescriptor> branch;
        skinDescriptor->BranchToSkin(branch, WString(), false);
        mSkinDescriptor = branch;
        if (mIdentifier)
            branch->SetOwnerIdentifier(mIdentifier);
        // A fresh list is needed. Without it, the copies added below would go into the attached
        // skin's list.
        branch->SetSubControlList(LSkinDescriptor::SubControlList::Create());
        for (const RCPtr<LControlDescriptor>& source : CopyOf(*attached)) {
            if (source)
                (void)AddDerivedSubControl(source);
        }
    } else if (!mIdentifier || skinDescriptor->GetOwnerIdentifier() == mIdentifier) {
        mSkinDescriptor = skinDescriptor;
    } else {
        // Branching keeps the attached skin's owner identifier untouched for its other users.
        RCPtr<LSkinDescriptor> branch;
        skinDescriptor->BranchToSkin(branch, WString(), false);
        branch->SetOwnerIdentifier(mIdentifier);
        mSkinDescriptor = branch;
    }
    return S_OK;
}

// An equal layout answers S_FALSE and keeps the current layout object.
ZQRESULT LControlDescriptor::SetLayoutDescriptor(const RCPtr<LLayoutDescriptor>& layout)
{
    if (!layout)
        return E_INVALIDARG;
    if (mLayout && mLayout->IsEqual(layout.Get()))
        return S_FALSE;
    mLayout = layout;
    return S_OK;
}

// The order has three keys. Descriptors with a layout go first, by layout order. Ties are then
// broken by WcsCmp of the control names. A null descriptor counts as having no layout and an empty
// name. For example, orders 2 and 1 put 1 first, and two descriptors without layout sort by name.
bool LControlDescriptor::SubControlLess(const ConstRCPtr<LControlDescriptor>& a,
                                        const ConstRCPtr<LControlDescriptor>& b)
{
    const LLayoutDescriptor* layoutA = a ? a->mLayout.Get() : nullptr;
    const LLayoutDescriptor* layoutB = b ? b->mLayout.Get() : nullptr;
    // Without a layout there is no order to read: such descriptors go after all the others.
    if ((layoutA != nullptr) != (layoutB != nullptr))
        return layoutA != nullptr;
    // Here layoutB is non-null, because the test above returned whenever only one side had a
    // layout.
    if (layoutA && layoutA->GetLayoutOrder() != layoutB->GetLayoutOrder())
        return layoutA->GetLayoutOrder() < layoutB->GetLayoutOrder();
    const WString& nameA = a ? a->GetControlName() : WString::GetEmpty();
    const WString& nameB = b ? b->GetControlName() : WString::GetEmpty();
    return WcsCmp(nameA.GetString(), nameB.GetString()) < 0;
}

// The binary search assumes the list is already sorted by SubControlLess. A null sub-control, or
// one without a layout, is appended at the end. Adding order 2 to orders [1, 3, none] traces as
// follows: middle 1 (order 3) is not less, so high becomes 1. Middle 0 (order 1) is less, so low
// becomes 1. The insert index is 1.
int32_t LControlDescriptor::AddSubControl(const RCPtr<LControlDescriptor>& subControl)
{
    if (!mSkinDescriptor || !mSkinDescriptor->GetSubControlList())
        return E_FAIL;
    SubControlList& list = *mSkinDescriptor->GetSubControlList();
    uint32_t index = list.GetCount();
    if (subControl && subControl->mLayout) {
        // The lower bound: the first element that does not sort before the new one.
        uint32_t low = 0;
        uint32_t high = list.GetCount();
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (SubControlLess(list.GetAt(middle), subControl))
                low = middle + 1;
            else
                high = middle;
        }
        index = low;
    }
    return list.InsertItem(index, subControl);
}

// Throws when there is no sub-control list to remove from.
void LControlDescriptor::RemoveSubControl(uint32_t index)
{
    if (!mSkinDescriptor || !mSkinDescriptor->GetSubControlList())
        ZQ_THROW_OUT_OF_RANGE();
    RCPtr<LControlDescriptor> removed;
    (void)mSkinDescriptor->GetSubControlList()->RemoveItem(index, removed);
}

// The answer is E_FAIL when there is no skin or no sub-control of that name, and E_INVALIDARG when
// the found one has no layout. The layout object is changed in place. Any descriptor that
// CreateDerived gave the same layout object sees the new values too.
ZQRESULT LControlDescriptor::SetSubControlOrder(const WString& controlName, int32_t layoutOrder,
                                                int32_t tabStop, int32_t zOrder)
{
    const int32_t index = mSkinDescriptor ? mSkinDescriptor->FindSubControlIndex(controlName) : -1;
    if (index < 0)
        return E_FAIL;
    SubControlList& list = *mSkinDescriptor->GetSubControlList();
    const RCPtr<LLayoutDescriptor>& layout = list.GetAt(static_cast<uint32_t>(index))->mLayout;
    if (!layout)
        return E_INVALIDARG;
    layout->SetLayoutOrder(layoutOrder);
    layout->SetTabStop(tabStop);
    layout->SetZOrder(zOrder);
    // The whole list is re-sorted and written back slot by slot. std::sort keeps no order among
    // equal keys.
    if (list.GetCount() >= 2) {
        std::vector<RCPtr<LControlDescriptor>> sorted = CopyOf(list);
        std::sort(sorted.begin(), sorted.end(),
                  [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b) {
                      return SubControlLess(a, b);
                  });
        for (uint32_t i = 0; i < sorted.size(); ++i)
            list.GetAt(i) = sorted[i];
    }
    return S_OK;
}

// The copy is identified under this descriptor's class and skin name, so FindInApplication
// resolves it to this descriptor. It is then inserted at its sorted place.
int32_t LControlDescriptor::AddDerivedSubControl(const RCPtr<LControlDescriptor>& source)
{
    if (!source)
        return E_INVALIDARG;
    RCPtr<LControlDescriptor> derived;
    source->CreateDerived(derived, WString());
    RCPtr<LControlIdentifier> identifier;
    LControlIdentifier::GetIdentifier(identifier, mClassName,
                                      mSkinDescriptor ? mSkinDescriptor->GetSkinName() : WString(),
                                      source->GetControlName());
    (void)derived->SetIdentifier(identifier);  // a source without name stays without identity
    return AddSubControl(derived);
}

// An empty newName keeps the current control name. An app-skin identity is rebuilt through the app
// skin when the application has it. The layout, parameters, string table, font and create function
// are assigned the same objects, not new ones.
void LControlDescriptor::CreateDerived(RCPtr<LControlDescriptor>& out, const WString& newName) const
{
    const WString name = newName.IsEmpty() ? GetControlName() : newName;
    RCPtr<LControlDescriptor> derived;
    if (GetIdentityClassName().IsEmpty() && !GetIdentitySkinName().IsEmpty()) {
        ConstRCPtr<LAppSkin> appSkin;
        FindAppSkin(appSkin);
        // Without the app skin, the same identity parts give the same identity text.
        derived = appSkin ? RCPtr<LControlDescriptor>(new LControlDescriptor(mClassName, name, appSkin))
                          : RCPtr<LControlDescriptor>(
                                new LControlDescriptor(mClassName, name, WString(), GetIdentitySkinName()));
    } else {
        derived = RCPtr<LControlDescriptor>(
            new LControlDescriptor(mClassName, name, GetIdentityClassName(), GetIdentitySkinName()));
    }
    // The branch is given the derived identifier as owner only when both descriptors have one.
    // This matches the owner check in SetSkinDescriptor.
    if (mSkinDescriptor) {
        RCPtr<LSkinDescriptor> branch;
        mSkinDescriptor->BranchToSkin(branch, WString(), false);
        if (mIdentifier && derived->mIdentifier)
            branch->SetOwnerIdentifier(derived->mIdentifier);
        derived->mSkinDescriptor = branch;
    }
    derived->mLayout = mLayout;
    derived->mCreateParams = mCreateParams;
    derived->mStringTable = mStringTable;
    derived->mFont = mFont;
    derived->mCreateFunction = mCreateFunction;
    derived->mFontInheritsFromParent = mFontInheritsFromParent;
    out = derived;
}

// The checks run in this order: identity texts, skin presence and skin identity text, then each
// optional part, then the looks and the sub-controls. Sub-controls must be the very same objects.
// Two descriptors holding separately derived copies are therefore unequal even when the copies
// match.
bool LControlDescriptor::IsEqual(const RCPtr<LControlDescriptor>& other) const
{
    if (!other)
        return false;
    if (IdentityText(mIdentifier) != IdentityText(other->mIdentifier))
        return false;
    if ((mSkinDescriptor != nullptr) != (other->mSkinDescriptor != nullptr) ||
        SkinIdentityText(mSkinDescriptor) != SkinIdentityText(other->mSkinDescriptor))
        return false;
    // A missing layout, parameter table, string table or font equals only a missing one.
    if (mLayout || other->mLayout) {
        if (!mLayout || !mLayout->IsEqual(other->mLayout.Get()))
            return false;
    }
    if (mCreateParams || other->mCreateParams) {
        if (!mCreateParams || !mCreateParams->IsEqual(other->mCreateParams.Get()))
            return false;
    }
    if (mStringTable || other->mStringTable) {
        if (!mStringTable || !mStringTable->IsEqual(other->mStringTable.Get()))
            return false;
    }
    if (mFont || other->mFont) {
        if (!mFont || !mFont->IsEqual(other->mFont.Get()))
            return false;
    }
    if (mFontInheritsFromParent != other->mFontInheritsFromParent)
        return false;
    // Both skins are null here, because the presence test above failed otherwise.
    if (!mSkinDescriptor)
        return true;
    const LSkinDescriptor& skin = *mSkinDescriptor;
    const LSkinDescriptor& otherSkin = *other->mSkinDescriptor;
    if (skin.GetLookCount() != otherSkin.GetLookCount() ||
        skin.GetSubControlCount() != otherSkin.GetSubControlCount())
        return false;
    // Looks are equal over the same base look object; their overrides are not compared.
    for (uint32_t i = 0; i < skin.GetLookCount(); ++i) {
        const RCPtr<LLookDescriptor>& look = skin.GetLookList()->GetAt(i);
        const RCPtr<LLookDescriptor>& otherLook = otherSkin.GetLookList()->GetAt(i);
        if ((look != nullptr) != (otherLook != nullptr))
            return false;
        if (look && look->GetBase().Get() != otherLook->GetBase().Get())
            return false;
    }
    for (uint32_t i = 0; i < skin.GetSubControlCount(); ++i) {
        if (skin.GetSubControlList()->GetAt(i).Get() != otherSkin.GetSubControlList()->GetAt(i).Get())
            return false;
    }
    return true;
}

// Only the direct sub-controls and this descriptor are set; deeper levels are not reached. The
// answer is always S_OK.
ZQRESULT LControlDescriptor::SetLanguage(uint32_t lcid)
{
    if (mSkinDescriptor && mSkinDescriptor->GetSubControlList()) {
        for (const RCPtr<LControlDescriptor>& subControl : *mSkinDescriptor->GetSubControlList()) {
            if (subControl && subControl->mStringTable)
                subControl->mStringTable->SetLcid(lcid);
        }
    }
    if (mStringTable)
        mStringTable->SetLcid(lcid);
    return S_OK;
}

// The identity becomes (empty class, app skin name, current name). This is the form FindAppSkin
// and FindCurrent treat as top-level.
void LControlDescriptor::BindToAppSkin(const ConstRCPtr<LAppSkin>& appSkin)
{
    if (!appSkin)
        return;
    RCPtr<LControlIdentifier> identifier;
    LControlIdentifier::GetIdentifier(identifier, WString(), appSkin->GetName().ToString(), GetControlName());
    (void)SetIdentifier(identifier);  // a descriptor without name stays without identity
}

// Only a sub-control's identity has a class part. Its class and skin name identify the owner,
// which is searched pre-order through every app skin's top-level trees. The first owner found
// wins. The seen set is shared across app skins, so a descriptor reachable twice is tested once.
void LControlDescriptor::FindInApplication(RCPtr<LControlDescriptor>& out) const
{
    out = RCPtr<LControlDescriptor>();
    if (GetIdentityClassName().IsEmpty())
        return;
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptorFromSource();
    if (!application)
        return;
    const WString& className = GetIdentityClassName();
    const WString& skinName = GetIdentitySkinName();
    std::unordered_set<const LControlDescriptor*> seen;
    auto owns = [&](const RCPtr<LControlDescriptor>& candidate) {
        // A descriptor without skin descriptor owns no identity.
        if (!candidate->mSkinDescriptor || candidate->mClassName != className ||
            candidate->mSkinDescriptor->GetSkinName() != skinName)
            return false;
        out = candidate;
        return true;
    };
    for (const RCPtr<LAppSkin>& appSkin : application->GetAppSkins()) {
        if (!appSkin)
            continue;
        for (const RCPtr<LControlDescriptor>& topLevel : appSkin->GetControls()) {
            if (VisitTree(topLevel, seen, owns))
                return;
        }
    }
}

// A sub-control is looked up by name in its owner's current skin. A top-level control is looked up
// by name in its app skin. Any miss leaves out null. The owner's skin is non-null, because the
// search accepts only descriptors with a skin descriptor.
void LControlDescriptor::FindCurrent(RCPtr<LControlDescriptor>& out,
                                     const RCPtr<LControlDescriptor>& descriptor)
{
    out = RCPtr<LControlDescriptor>();
    if (!descriptor)
        return;
    if (!descriptor->GetIdentityClassName().IsEmpty()) {
        RCPtr<LControlDescriptor> owner;
        descriptor->FindInApplication(owner);
        if (!owner)
            return;
        const int32_t index = owner->mSkinDescriptor->FindSubControlIndex(descriptor->GetControlName());
        if (index >= 0)
            out = owner->mSkinDescriptor->GetSubControlList()->GetAt(static_cast<uint32_t>(index));
        return;
    }
    ConstRCPtr<LAppSkin> appSkin;
    descriptor->FindAppSkin(appSkin);
    if (!appSkin)
        return;
    const int32_t index = appSkin->FindControlIndex(descriptor->GetControlName());
    if (index >= 0)
        out = appSkin->GetControls().GetAt(static_cast<uint32_t>(index));
}

// Applies only to identities with an empty class part. It takes the first app skin in list order
// whose name text equals the skin part by ==.
void LControlDescriptor::FindAppSkin(ConstRCPtr<LAppSkin>& out) const
{
    out = NullRCPtr<LAppSkin>();
    if (!GetIdentityClassName().IsEmpty())
        return;
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptorFromSource();
    if (!application)
        return;
    const WString& skinName = GetIdentitySkinName();
    for (const RCPtr<LAppSkin>& appSkin : application->GetAppSkins()) {
        if (appSkin && appSkin->GetName().ToString() == skinName) {
            out = appSkin;
            return;
        }
    }
}

// Each registered descriptor's non-empty class name is inserted once through InsertSortedUnique.
// The answer is the number of distinct names.
int32_t LControlDescriptor::GetAllClassNames(WStringArray& names)
{
    (void)names.Clear();
    for (uint32_t i = 0; i < Registry::GetCount(); ++i) {
        const WString& className = Registry::GetAt(i)->mClassName;
        if (!className.IsEmpty())
            InsertSortedUnique(names, className);
    }
    return static_cast<int32_t>(names.GetCount());
}

// The value is left untouched when false is returned. Only the first member of the stored pair is
// copied.
bool LControlDescriptor::FindCreateParam(const char16_t* id, WString& value) const
{
    if (!mCreateParams)
        return false;
    const LCreateParamTable::ParamMap& params = mCreateParams->GetParams();
    const auto found = params.find(WString(id));
    if (found == params.end())
        return false;
    value = found->second.first;
    return true;
}

}  // namespace ZQ
