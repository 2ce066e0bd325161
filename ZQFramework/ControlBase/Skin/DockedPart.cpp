// Docked parts: equality, order, identity text and their registry.
#include "ZQFramework/ControlBase/Skin/DockedPart.h"

#include <algorithm>
#include <vector>

#include "ZQFramework/Utilities/Storage/Formatter.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// Immortal, so releases late at exit stay safe.
std::vector<ConstRCPtr<LDockedPart>>& Registry()
{
    // A heap vector that is never freed, holding strong references to the registered parts.
    static auto* const entries = new std::vector<ConstRCPtr<LDockedPart>>;
    return *entries;
}

}  // namespace

LDockedPart::LDockedPart(const ConstRCPtr<LVisualPartDescriptor>& part, const DockingInfo& docking)
    : mPart(part), mDocking(docking)
{
}

ConstRCPtr<LDockedPart> LDockedPart::Create(const ConstRCPtr<LVisualPartDescriptor>& part,
                                            const DockingInfo& docking)
{
    const ConstRCPtr<LDockedPart> candidate(new LDockedPart(part, docking));
    std::vector<ConstRCPtr<LDockedPart>>& entries = Registry();
    size_t index = 0;
    // A linear scan that stops at the first entry not less than the candidate, which is the lower
    // bound.
    while (index < entries.size() && entries[index]->IsLessThan(*candidate))
        ++index;
    // A match here is returned instead of the candidate, which is freed when its pointer goes out
    // of scope.
    if (index < entries.size() && entries[index]->IsEqualTo(*candidate))
        return entries[index];
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), candidate);
    // The registry's copy is marked as an internal reference, which ReleaseInternalReferences
    // later removes.
    candidate->AddInternalReference();
    return candidate;
}

uint32_t LDockedPart::GetRegisteredCount()
{
    return static_cast<uint32_t>(Registry().size());
}

bool LDockedPart::IsEqual(const ConstRCPtr<LDockedPart>& other) const
{
    return other && IsEqualTo(*other);
}

bool LDockedPart::IsLess(const ConstRCPtr<LDockedPart>& other) const
{
    return other && IsLessThan(*other);
}

bool LDockedPart::IsEqualTo(const LDockedPart& other) const
{
    // Parts are compared by object identity, not by part equality, and the docking must also be
    // equal.
    return mPart.Get() == other.mPart.Get() && mDocking.IsEqual(other.mDocking);
}

bool LDockedPart::IsLessThan(const LDockedPart& other) const
{
    // Order is by part first; docking decides only when the parts compare equal and their names
    // match case-insensitively, and any other tie returns false.
    if (mPart->IsLess(other.mPart))
        return true;
    if (!(mPart->IsEqual(other.mPart) &&
          WcsICmp(mPart->GetName().GetString(), other.mPart->GetName().GetString()) == 0))
        return false;
    return mDocking.IsLess(other.mDocking);
}

WString LDockedPart::ToString() const
{
    // The text is the docking text, a colon, then the part name.
    const std::u16string text = FormatText(u"%s:%s", mDocking.ToString(), mPart->GetName());
    return WString(text.c_str());
}

ZQRESULT LDockedPart::ReleaseInternalReferences()
{
    std::vector<ConstRCPtr<LDockedPart>>& entries = Registry();
    const auto found = std::find_if(
        entries.begin(), entries.end(),
        [this](const ConstRCPtr<LDockedPart>& entry) { return entry.Get() == this; });
    if (found != entries.end()) {
        RemoveInternalReference();
        // The registry's reference goes once the registry no longer holds it.
        const ConstRCPtr<LDockedPart> entry = std::move(*found);
        entries.erase(found);
    }
    // S_OK only when no internal reference is left and exactly one reference remains, for example
    // the caller's own.
    return GetInternalReferenceCount() == 0 && GetReferenceCount() == 1 ? S_OK : E_FAIL;
}

}  // namespace ZQ
