// ZQ::AppSkinName: the name of an app skin with its optional suffixes, and its text form.
#pragma once

#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A plain value. Names and suffixes compare ignoring case.
class AppSkinName {
public:
    AppSkinName() = default;
    explicit AppSkinName(const WString& name) : mName(name) {}
    AppSkinName(const WString& name, const WStringArray& suffixes) : mName(name), mSuffixes(suffixes) {}
    virtual ~AppSkinName() = default;
    AppSkinName(const AppSkinName&) = default;
    AppSkinName& operator=(const AppSkinName&) = default;

    const WString& GetName() const { return mName; }
    void SetName(const WString& name) { mName = name; }
    const WStringArray& GetSuffixes() const { return mSuffixes; }
    WStringArray& GetSuffixes() { return mSuffixes; }

    // The name alone without suffixes; else name, "--", the suffixes joined by "_" (Skin1--Dark_Large).
    // The skin part of the identity of every top-level control of the app skin.
    WString ToString() const;

    // As many suffixes, the name and every suffix equal ignoring case (suffixes from the last).
    bool MatchesIgnoringCase(const AppSkinName& other) const;

private:
    WString mName;
    WStringArray mSuffixes;
};

}  // namespace ZQ
