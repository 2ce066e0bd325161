// ZQ::LFileDialog: the file-open dialog with its filter, title, selection mode and remembered folder.
#pragma once

#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Shows the installed chooser (ZQ::FileChooser). Made once by its owner and reused: the folder of
// the file chosen last is where the next Show opens. User-interface thread only.
class LFileDialog : public virtual LRefCountedObject {
public:
    explicit LFileDialog(const WString& initialFolder);

    // filter: "description|patterns|description|patterns[|]", patterns separated by ";"; an unpaired
    // last part is ignored. The default extension is not used (the chooser answers existing files
    // only). S_OK when the user chose a file; E_FAIL when the chooser was cancelled or failed, the
    // file name then empty and the folder unchanged. With no chooser installed the box
    // FileChooser::kNotInstalledText is shown and the result is E_FAIL.
    ZQRESULT Show(const WString& filter, const WString& defaultExtension, const WString& title,
                  bool multiple);

    // The chosen path; after a multiple selection of several files their folder. Empty after a cancel.
    WString GetFileName() const { return mFileName; }
    // The chosen file's name without its folder (a single selection).
    WString GetFileTitle() const { return mFileTitle; }
    WString GetInitialFolder() const { return mInitialFolder; }
    // The full paths chosen by multiple-selection Shows, in the order the chooser listed them.
    const std::vector<WString>& GetChosenPaths() const { return mChosenPaths; }

private:
    WString mFileName;
    WString mFileTitle;
    WString mInitialFolder;
    std::vector<WString> mChosenPaths;
};

}  // namespace ZQ
