// Platform::Shell::DesktopFileChooser: the file chooser of the desktop, zenity or else kdialog.
#pragma once

#include <string>
#include <vector>

#include "Platform/Shell/FileChooser.h"

namespace Platform::Shell {

// Runs zenity, or kdialog when zenity is not installed, as a child without a shell, and waits for it.
// A non-zero exit, an empty answer or a path that is not an existing regular file is a cancel.
class DesktopFileChooser : public FileChooser {
public:
    // The most a chooser may print; a longer answer is a cancel.
    static constexpr size_t kAnswerLimit = 1024 * 1024;

    FileChooserResult Choose(const FileChooserRequest& request) override;

    // The argument lists, program name first.
    static std::vector<std::string> ZenityArguments(const FileChooserRequest& request);
    static std::vector<std::string> KdialogArguments(const FileChooserRequest& request);
};

}  // namespace Platform::Shell
