// ZQ::SkinProjectNames: the start-up folder names, file extensions and separators of a skin project.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

struct SkinProjectNames {
    WString sharedComponentsFolder;      // "SharedComponents"
    WString sharedImagesFolder;          // "SharedComponents/Images"
    WString sharedLooksFolder;           // "SharedComponents/Looks"
    WString sharedNonClientListsFolder;  // "SharedComponents/NonClientLists"
    WString sharedSkinsFolder;           // "SharedComponents/Skins"
    WString sharedPartsFolder;           // "SharedComponents/Parts"
    WString frameworkSkinName;           // "Framework.Skinning"
    WString skinExtensionWord;           // "skn"
    WString partExtensionWord;           // "vpt"
    WString skinFileExtension;           // ".skn"
    WString partFileExtension;           // ".vpt"
    WString skinSuffixSeparator;         // "--"
    uint32_t skinSuffixSeparatorLength;  // 2
    WString skinSuffixJoiner;            // "_"
    uint32_t skinSuffixJoinerLength;     // 1

    // Made on first use and never destroyed, so every global below reads its value even from the
    // static initialisation of another file and from code that runs late at exit.
    static const SkinProjectNames& Get();

private:
    SkinProjectNames();
};

inline const WString& gSharedComponentsFolder = SkinProjectNames::Get().sharedComponentsFolder;
inline const WString& gSharedImagesFolder = SkinProjectNames::Get().sharedImagesFolder;
inline const WString& gSharedLooksFolder = SkinProjectNames::Get().sharedLooksFolder;
inline const WString& gSharedNonClientListsFolder = SkinProjectNames::Get().sharedNonClientListsFolder;
inline const WString& gSharedSkinsFolder = SkinProjectNames::Get().sharedSkinsFolder;
inline const WString& gSharedPartsFolder = SkinProjectNames::Get().sharedPartsFolder;
inline const WString& gFrameworkSkinName = SkinProjectNames::Get().frameworkSkinName;
inline const WString& gSkinFileExtension = SkinProjectNames::Get().skinFileExtension;
inline const WString& gPartFileExtension = SkinProjectNames::Get().partFileExtension;
inline const WString& gSkinSuffixSeparator = SkinProjectNames::Get().skinSuffixSeparator;
inline const uint32_t& gSkinSuffixSeparatorLength = SkinProjectNames::Get().skinSuffixSeparatorLength;
inline const WString& gSkinSuffixJoiner = SkinProjectNames::Get().skinSuffixJoiner;
inline const uint32_t& gSkinSuffixJoinerLength = SkinProjectNames::Get().skinSuffixJoinerLength;

// Read by the skin editor's derivation of control class names: a copy of the empty wide string.
inline const WString& gClassScanText = WString::GetEmpty();

}  // namespace ZQ
