// ZQ::SkinUtils: the skin project's folders, the choice of a control's skin file, and skin lookups.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ::SkinUtils {

// The skin project root. The program never sets it, so it stays empty there.
const WString& GetSkinFolder();
// Points the root at another folder (tests only); the empty text restores the program's root.
void SetSkinFolderForTesting(const WString& root);
// True when the root is not empty.
bool HasSkinFolder();

// The root, "/" and the folder name; nothing is tested or made, and no separator ends them.
WString GetAppSkinsFolder();
WString GetGeneratedCodeFolder();
WString GetSharedSkinsFolder();
// The skin project's image and shared-component folders (root, "/" and the relative name).
WString GetImagesFolder();
WString GetSharedImagesFolder();
WString GetSharedLooksFolder();
WString GetSharedNonClientListsFolder();
WString GetSharedPartsFolder();
// The file of a shared look, non-client list or part: "" when there is no such file (not a
// folder), when the root is empty, or when the name is empty, absolute, holds a separator or is "..".
WString GetLookFilePath(const WString& name);
WString GetNonClientListFilePath(const WString& name);
WString GetPartFilePath(const WString& name);
// A name that may become the last component of a path inside a skin folder.
bool IsPlainFileName(const WString& name);

// The path of the skin file that fits the class, skin name and wanted suffixes best, searched in
// the class's folder of the application's skins, then of the shared skins (each only when it
// exists); "" when none fits. With the empty root, or a class name that is no plain folder name,
// "" without touching the file system. Empty entries of suffixes are removed from it.
WString FindSkinFiles(const WString& controlClass, const WString& skinName, WStringArray& suffixes);
// The best "<skin>[--<suffix>_<suffix>...].skn" file of the folders (searched in order), scored
// by the wanted suffixes (the first weighs most; at most 31 count); a file with an unwanted suffix
// never qualifies. Empty entries of suffixes are removed from it.
WString SelectBestSkinFile(const WString& skinName, WStringArray& suffixes, const WStringArray& folders);
// Splits the file name of a path into its skin name and suffixes. S_OK, or E_INVALIDARG (both
// outputs empty) when it is not a skin file name.
ZQRESULT ParseSkinFileName(const WString& path, WString& skinName, WStringArray& suffixes);

// The skin identifier's two parts are (name, suffix text) here, in the identifier's own order
// (its identity text is "name:suffix text").
// Fills suffixes with the second parts of every registered skin descriptor whose first part equals
// skinName exactly, by code units, each once; returns their number.
int32_t GetSkinSuffixes(const WString& skinName, WStringArray& suffixes);
// A new branch (looks without overrides, the same sub-control list object) of the first registered
// skin descriptor of that identity, or null when none has it.
RCPtr<LSkinDescriptor> GetSkinDescriptor(const WString& skinName, const WString& suffixText);

}  // namespace ZQ::SkinUtils
