// ZQ::SkinProjectNames: the skin project's names, built once from their literals (folders joined with '/').
#include "ZQFramework/Utilities/Storage/SkinProjectNames.h"

namespace ZQ {

namespace {

// A folder below the shared components folder.
WString SharedFolder(const WString& shared, const char* word)
{
    // For example, the word "Images" gives "SharedComponents/Images".
    WString folder = shared;
    folder += WString(u'/');
    folder += WString(word);
    return folder;
}

}  // namespace

// Several initialisers read members set earlier in this list. Members are initialised in their
// class declaration order, not in list order, so the class must declare them in this same order.
SkinProjectNames::SkinProjectNames()
    : sharedComponentsFolder("SharedComponents"),
      sharedImagesFolder(SharedFolder(sharedComponentsFolder, "Images")),
      sharedLooksFolder(SharedFolder(sharedComponentsFolder, "Looks")),
      sharedNonClientListsFolder(SharedFolder(sharedComponentsFolder, "NonClientLists")),
      sharedSkinsFolder(SharedFolder(sharedComponentsFolder, "Skins")),
      sharedPartsFolder(SharedFolder(sharedComponentsFolder, "Parts")),
      frameworkSkinName("Framework.Skinning"),
      skinExtensionWord("skn"),
      partExtensionWord("vpt"),
      skinFileExtension(WString(".") + skinExtensionWord),
      partFileExtension(WString(".") + partExtensionWord),
      skinSuffixSeparator("--"),
      skinSuffixSeparatorLength(skinSuffixSeparator.GetLength()),
      skinSuffixJoiner("_"),
      skinSuffixJoinerLength(skinSuffixJoiner.GetLength())
{
}

const SkinProjectNames& SkinProjectNames::Get()
{
    // The static is initialised once, on the first call, even when callers race. It is never
    // deleted, so the returned reference stays valid until the process ends.
    static const SkinProjectNames* const names = new SkinProjectNames;
    return *names;
}

}  // namespace ZQ
