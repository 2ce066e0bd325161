// ZQ::InstalledFontList and IsFontInstalled: whether a face name is among the installed fonts.
#pragma once

#include <functional>
#include <vector>

#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The full names of the installed fonts, read from a source on the first test that finds the list
// empty and then kept: a font installed later is not seen until the program restarts. Used on the
// user-interface thread only.
class InstalledFontList {
public:
    // The full names of every installed font.
    using Source = std::function<std::vector<WString>()>;

    explicit InstalledFontList(Source source);

    // Whether the name equals (letter case ignored) one of the names. A font whose full name is
    // exactly "Montserrat Regular" is listed as "Montserrat".
    bool Contains(const WString& faceName);
    uint32_t GetCount() const { return mFaces.GetCount(); }

    // The process-wide list over fontconfig: made on first use, never destroyed.
    static InstalledFontList& GetInstalled();

private:
    Source mSource;
    WStringArray mFaces;
};

// The test of the process-wide list.
bool IsFontInstalled(const WString& faceName);

}  // namespace ZQ
