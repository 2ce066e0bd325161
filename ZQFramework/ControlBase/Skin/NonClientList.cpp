// Non-client lists: sorted docked parts, equality, order, identity text and interning.
#include "ZQFramework/ControlBase/Skin/NonClientList.h"

#include <algorithm>
#include <string>

#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

bool LNonClientList::RegistryTraits::NamesMatch(const WString& a, const WString& b)
{
    // Names match ignoring case.
    return WcsICmp(a.GetString(), b.GetString()) == 0;
}

// Each part goes in after every entry it is not less than, so entries that order equal keep their
// given order.
LNonClientList::LNonClientList(const WString& name, const DockedParts& dockedParts) : mName(name)
{
    for (const ConstRCPtr<LDockedPart>& dockedPart : dockedParts) {
        if (!dockedPart)
            continue;
        // Upper bound: after every entry the new one is not less than.
        const auto at = std::upper_bound(
            mDockedParts.begin(), mDockedParts.end(), dockedPart,
            [](const ConstRCPtr<LDockedPart>& value, const ConstRCPtr<LDockedPart>& entry) {
                return value->IsLess(entry);
            });
        mDockedParts.insert(at, dockedPart);
    }
}

RCPtr<LNonClientList> LNonClientList::CreateNamed(const WString& name, const DockedParts& dockedParts)
{
    // Names beginning with "*" are refused outright.
    if (name.GetString()[0] == u'*')
        return {};
    if (name.IsEmpty()) {
        // The empty name is accepted only when there are no parts or all are null, and then yields
        // the shared empty list rather than a registered one.
        const bool none = std::none_of(
            dockedParts.begin(), dockedParts.end(),
            [](const ConstRCPtr<LDockedPart>& part) { return static_cast<bool>(part); });
        return none ? GetEmpty() : RCPtr<LNonClientList>();
    }
    // The registry decides whether this new list is entered or refused.
    return Registry::CreateNamed(RCPtr<LNonClientList>(new LNonClientList(name, dockedParts)));
}

RCPtr<LNonClientList> LNonClientList::CreateAnonymous(const DockedParts& dockedParts)
{
    return Registry::CreateAnonymous(RCPtr<LNonClientList>(new LNonClientList(WString(), dockedParts)));
}

RCPtr<LNonClientList> LNonClientList::Find(const WString& name, bool load)
{
    return Registry::Find(name, load);
}

int32_t LNonClientList::GetAllNames(WStringArray& names, bool includeAnonymous)
{
    return Registry::GetAllNames(names, includeAnonymous);
}

ZQRESULT LNonClientList::Rename(const WString& oldName, const WString& newName)
{
    return Registry::Rename(oldName, newName);
}

// Allocated once and never deleted.
const RCPtr<LNonClientList>& LNonClientList::GetEmpty()
{
    // Immortal: looks may release it late at exit.
    static const RCPtr<LNonClientList>* const empty = new RCPtr<LNonClientList>(
        new LNonClientList(WString(), DockedParts{}));
    return *empty;
}

bool LNonClientList::IsEqual(const ConstRCPtr<LNonClientList>& other) const
{
    return other && IsEqualTo(*other);
}

bool LNonClientList::IsLess(const ConstRCPtr<LNonClientList>& other) const
{
    return other && IsLessThan(*other);
}

bool LNonClientList::IsEqualTo(const LNonClientList& other) const
{
    // Equality compares the docked-part objects by identity, index by index, and ignores the
    // names.
    if (mDockedParts.size() != other.mDockedParts.size())
        return false;
    for (size_t i = 0; i < mDockedParts.size(); ++i) {
        if (mDockedParts[i].Get() != other.mDockedParts[i].Get())
            return false;
    }
    return true;
}

bool LNonClientList::IsLessThan(const LNonClientList& other) const
{
    // Size decides first: a list of one part orders before any list of two, whatever the parts
    // are.
    if (mDockedParts.size() != other.mDockedParts.size())
        return mDockedParts.size() < other.mDockedParts.size();
    for (size_t i = 0; i < mDockedParts.size(); ++i) {
        if (mDockedParts[i]->IsLess(other.mDockedParts[i]))
            return true;
        // When neither part is less, different objects still end the comparison with false; only
        // the same object moves on to the next index.
        if (mDockedParts[i].Get() != other.mDockedParts[i].Get())
            return false;
    }
    // Lists with identical parts are ordered by name ignoring case.
    return WcsICmp(mName.GetString(), other.mName.GetString()) < 0;
}

WString LNonClientList::ToString() const
{
    std::vector<std::u16string> texts;
    for (const ConstRCPtr<LDockedPart>& dockedPart : mDockedParts)
        texts.emplace_back(dockedPart->ToString().GetString());
    // These strings are sorted by code unit, not by the docked-part order that mDockedParts keeps,
    // and the name is left out.
    std::stable_sort(texts.begin(), texts.end());
    std::u16string joined;
    for (const std::u16string& text : texts)
        joined += text;
    return WString(joined.c_str());
}

ZQRESULT LNonClientList::ReleaseInternalReferences()
{
    // Leaving the registry is this list's only internal reference.
    return Registry::Leave(*this);
}

}  // namespace ZQ
