// Base looks: identity text, content equality, the registry order and interning.
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"

#include <string>

namespace ZQ {

namespace {

// The order of one element: -1 a first, 1 b first (or unequal without order), 0 equal.
template <class T, class LessFn>
int CompareElement(const ConstRCPtr<T>& a, const ConstRCPtr<T>& b, LessFn less)
{
    // Two nulls compare as equal (0), a null a sorts first (-1), and a null b sorts after (1).
    if (!a || !b)
        return static_cast<bool>(a) == static_cast<bool>(b) ? 0 : (!a ? -1 : 1);
    // When a is not less, IsEqual separates 0 from 1, so "greater" and "unequal but unordered"
    // both give 1 and the caller reads either as not less.
    if (less(a, b))
        return -1;
    return a->IsEqual(b) ? 0 : 1;
}

template <class T>
bool ElementsEqual(const ConstRCPtr<T>& a, const ConstRCPtr<T>& b)
{
    // Same null rule as CompareElement: two nulls are equal, a single null is unequal.
    if (!a || !b)
        return static_cast<bool>(a) == static_cast<bool>(b);
    return a->IsEqual(b);
}

}  // namespace

LLookDescriptorBase::LLookDescriptorBase(const WString& name, const ConstRCPtr<LDockedPart>& clientPart,
                                         const ConstRCPtr<LNonClientList>& nonClientList,
                                         const ConstRCPtr<LLookTextDescriptor>& textDescriptor)
    : mName(name), mClientPart(clientPart), mNonClientList(nonClientList), mTextDescriptor(textDescriptor)
{
}

void LLookDescriptorBase::CreateNamed(ConstRCPtr<LLookDescriptorBase>& out, const WString& name,
                                      const ConstRCPtr<LDockedPart>& clientPart,
                                      const ConstRCPtr<LNonClientList>& nonClientList,
                                      const ConstRCPtr<LLookTextDescriptor>& textDescriptor)
{
    out = ConstRCPtr<LLookDescriptorBase>();
    // The emptiness test comes first, so the first code unit is read only from a non-empty name.
    if (name.IsEmpty() || !clientPart || name.GetString()[0] == u'*')
        return;
    // The freshly built candidate goes to the registry, and whatever the registry returns becomes
    // out.
    out = Registry::CreateNamed(
        RCPtr<LLookDescriptorBase>(new LLookDescriptorBase(name, clientPart, nonClientList, textDescriptor)));
}

void LLookDescriptorBase::CreateAnonymous(ConstRCPtr<LLookDescriptorBase>& out,
                                          const ConstRCPtr<LDockedPart>& clientPart,
                                          const ConstRCPtr<LNonClientList>& nonClientList,
                                          const ConstRCPtr<LLookTextDescriptor>& textDescriptor)
{
    out = ConstRCPtr<LLookDescriptorBase>();
    if (!clientPart)
        return;
    // An empty name marks the candidate as unnamed for the registry.
    out = Registry::CreateAnonymous(RCPtr<LLookDescriptorBase>(
        new LLookDescriptorBase(WString(), clientPart, nonClientList, textDescriptor)));
}

void LLookDescriptorBase::Find(ConstRCPtr<LLookDescriptorBase>& out, const WString& name, bool load)
{
    out = Registry::Find(name, load);
}

int32_t LLookDescriptorBase::GetAllNames(WStringArray& names, bool includeUnnamed)
{
    return Registry::GetAllNames(names, includeUnnamed);
}

ZQRESULT LLookDescriptorBase::Rename(const WString& oldName, const WString& newName)
{
    return Registry::Rename(oldName, newName);
}

bool LLookDescriptorBase::IsEqual(const ConstRCPtr<LLookDescriptorBase>& other) const
{
    return other && IsEqualContent(*other);
}

bool LLookDescriptorBase::Less(const ConstRCPtr<LLookDescriptorBase>& other) const
{
    return other && IsLessThan(*other);
}

bool LLookDescriptorBase::LessOrEqual(const ConstRCPtr<LLookDescriptorBase>& other) const
{
    if (!other)
        return false;
    // Equal content alone is not enough here; the names must match too. Example: equal content
    // named "a" and "b" fails the first test, and IsLessThan then compares names, so "a" is
    // less-or-equal to "b".
    return (IsEqualContent(*other) && mName == other->mName) || IsLessThan(*other);
}

bool LLookDescriptorBase::IsEqualContent(const LLookDescriptorBase& other) const
{
    // Names are left out, so a named and an unnamed look with equal elements count as equal
    // content.
    return ElementsEqual(mClientPart, other.mClientPart) &&
           ElementsEqual(mNonClientList, other.mNonClientList) &&
           ElementsEqual(mTextDescriptor, other.mTextDescriptor);
}

bool LLookDescriptorBase::IsLessThan(const LLookDescriptorBase& other) const
{
    // The first element that differs decides, in the order client part, non-client list, text
    // descriptor.
    const int byClient = CompareElement(mClientPart, other.mClientPart,
                                        [](const auto& a, const auto& b) { return a->IsLess(b); });
    if (byClient != 0)
        return byClient < 0;
    const int byList = CompareElement(mNonClientList, other.mNonClientList,
                                      [](const auto& a, const auto& b) { return a->IsLess(b); });
    if (byList != 0)
        return byList < 0;
    // Text descriptors are ordered through their Less method, not IsLess.
    const int byText = CompareElement(mTextDescriptor, other.mTextDescriptor,
                                      [](const auto& a, const auto& b) { return a->Less(b); });
    if (byText != 0)
        return byText < 0;
    // Names are compared by raw UTF-16 code units. For example, u"Ab" sorts before u"a" because
    // 'A' (0x41) is below 'a' (0x61).
    return std::u16string_view(mName.GetString()) < std::u16string_view(other.mName.GetString());
}

WString LLookDescriptorBase::ToString() const
{
    // Without a client part, the text starts empty.
    std::u16string text = mClientPart ? mClientPart->ToString().GetString() : u"";
    if (mNonClientList) {
        text += u":";
        // The non-client list adds its name, not its ToString form.
        text += mNonClientList->GetName().GetString();
    }
    if (mTextDescriptor) {
        text += u":";
        text += mTextDescriptor->ToString().GetString();
    }
    // Example: a client, a list and text give "client:list:text"; without a list, the result is
    // "client:text".
    return WString(text.c_str());
}

ZQRESULT LLookDescriptorBase::ReleaseInternalReferences()
{
    return Registry::Leave(*this);
}

}  // namespace ZQ
