// App skin names: the text form with suffixes and the case-insensitive match.
#include "ZQFramework/ControlBase/Skin/AppSkinName.h"

#include "ZQFramework/Utilities/Storage/SkinProjectNames.h"

namespace ZQ {

WString AppSkinName::ToString() const
{
    // Without suffixes neither separator is added, so the text form equals the bare name.
    if (mSuffixes.GetCount() == 0)
        return mName;
    WString text = mName + gSkinSuffixSeparator;
    for (uint32_t i = 0; i < mSuffixes.GetCount(); ++i) {
        if (i > 0)
            text += gSkinSuffixJoiner;
        text += mSuffixes.GetAt(i);
    }
    return text;
}

bool AppSkinName::MatchesIgnoringCase(const AppSkinName& other) const
{
    const uint32_t count = mSuffixes.GetCount();
    // Counts and the bare name are checked first, so lists of different lengths never reach the
    // suffix loop.
    if (count != other.mSuffixes.GetCount() || mName.Compare(other.mName, false) != 0)
        return false;
    // Suffixes compare position by position, so the same suffixes in another order do not match.
    for (uint32_t i = count; i > 0; --i) {
        if (mSuffixes.GetAt(i - 1).Compare(other.mSuffixes.GetAt(i - 1), false) != 0)
            return false;
    }
    return true;
}

}  // namespace ZQ
