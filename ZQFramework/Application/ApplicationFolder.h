// GetFolder: the program's five well-known folders, on the XDG base directories.
#pragma once

#include <cstdint>
#include <string>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

enum : int32_t {
    kProgramFolder = 0,     // the folder of gInstanceHandle's module
    kImagesLocation = 1,    // "::": images come from the program's resources
    kSharedDataFolder = 2,  // ${XDG_DATA_HOME:-$HOME/.local/share}/<company>/<product>
    kUserDataFolder = 3,    // ${XDG_CONFIG_HOME:-$HOME/.config}/<company>/<product>
    kDocumentsFolder = 4,   // XDG_DOCUMENTS_DIR of user-dirs.dirs, else $HOME
};

// The folder, joined with "/"; empty when it cannot be found (no HOME and no XDG variable). Folders
// 2 to 4 are made when missing. An id outside 0 to 4 raises "Out of Range" "Unknown Path ID.".
// Company and product are the version resource's, made valid file names; an empty one finds nothing.
void GetFolder(int32_t id, WString& folder);

// The value of XDG_DOCUMENTS_DIR in the text of a user-dirs.dirs file, "$HOME" replaced by home;
// empty when the text sets none, or sets a relative path, or needs an empty home.
std::string ParseDocumentsDir(const std::string& text, const std::string& home);

}  // namespace ZQ
