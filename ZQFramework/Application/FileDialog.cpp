// ZQ::LFileDialog: the chooser's request from the framework's strings, and the chosen paths and folder.
#include "ZQFramework/Application/FileDialog.h"

#include "Platform/Shell/MessageBox.h"
#include "ZQFramework/Application/FileChooser.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/File.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

std::string Utf8(const WString& text)
{
    // Converts by explicit length, so the view ends at GetLength and not at the first null unit.
    return Utf16ToUtf8Text(std::u16string_view(text.GetString(), text.GetLength()));
}

void ShowNotInstalledBox()
{
    Platform::Shell::MessageBoxRequest box;
    box.text = Utf16ToUtf8Text(FileChooser::kNotInstalledText);
    box.caption = Utf16ToUtf8Text(FileChooser::kNotInstalledCaption);
    box.style = Platform::Shell::MessageBoxStyle::kIconError;
    (void)Platform::Shell::MessageBox::Show(box);
}

}  // namespace

LFileDialog::LFileDialog(const WString& initialFolder) : mInitialFolder(initialFolder)
{
}

ZQRESULT LFileDialog::Show(const WString& filter, const WString&, const WString& title, bool multiple)
{
    // Name and title are cleared first, so every failing return leaves them empty.
    mFileName = WString();
    mFileTitle = WString();
    Platform::Shell::FileChooserRequest request;
    request.title = Utf8(title);
    request.filter = Utf8(filter);
    // The folder is encoded back to bytes, the reverse of Decode, so a non-UTF-8 folder reaches
    // the chooser unchanged.
    request.folder = PathBytes::Encode(mInitialFolder);
    request.multiple = multiple;
    // The request carries a copy of the installed wait step, which the chooser runs while it is
    // open.
    request.whileWaiting = FileChooser::GetWaitStep();
    const Platform::Shell::FileChooserResult result = FileChooser::Get()->Choose(request);
    switch (result.status) {
    // Only this case tells the user; a cancel fails quietly.
    case Platform::Shell::FileChooserStatus::NotInstalled:
        gDebugLog.WriteNarrow("LFileDialog: neither zenity nor kdialog is installed\n");
        ShowNotInstalledBox();
        return E_FAIL;
    case Platform::Shell::FileChooserStatus::Cancelled:
        return E_FAIL;
    case Platform::Shell::FileChooserStatus::Chosen:
        break;
    }
    // A chosen result with no paths is still treated as a failure.
    if (result.paths.empty())
        return E_FAIL;
    std::vector<WString> paths;
    for (const std::string& path : result.paths)
        paths.push_back(PathBytes::Decode(path));
    // In single mode only the first path counts, and mChosenPaths is left untouched.
    if (!multiple) {
        mFileName = paths.front();
        mFileTitle = File::GetFileName(mFileName);
        mInitialFolder = File::GetDirectory(mFileName);
        return S_OK;
    }
    // One file chosen in multiple mode fills the name, title and list the same way.
    if (paths.size() == 1) {
        mFileName = paths.front();
        mFileTitle = File::GetFileName(mFileName);
        mChosenPaths.push_back(mFileName);
        mInitialFolder = File::GetDirectory(mFileName);
        return S_OK;
    }
    // Several files come from one folder, which the file name then holds.
    mFileName = File::GetDirectory(paths.front());
    mInitialFolder = mFileName;
    for (const WString& path : paths)
        mChosenPaths.push_back(path);
    return S_OK;
}

}  // namespace ZQ
