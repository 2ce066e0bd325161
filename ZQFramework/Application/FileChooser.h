// ZQ::FileChooser: the process's file-open chooser and what the user-interface thread does while it is open.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Shell/FileChooser.h"

namespace ZQ {

// The desktop's chooser (zenity, else kdialog) unless another is installed (tests install a fake).
// User-interface thread only.
class FileChooser {
public:
    // The box shown when neither chooser program is installed.
    static constexpr const char16_t* kNotInstalledText =
        u"No file chooser is installed (zenity or kdialog). Start the updater with "
        u"-ABSOLUTE_FIRMWARE_FILE_PATH=<file> instead.";
    static constexpr const char16_t* kNotInstalledCaption = u"Error";

    static std::shared_ptr<Platform::Shell::FileChooser> Get();
    // Installs a chooser and answers the one replaced; null puts the desktop's back.
    static std::shared_ptr<Platform::Shell::FileChooser> Install(
        std::shared_ptr<Platform::Shell::FileChooser> chooser);

    // What the user-interface thread does about every 50 ms while a chooser is open: the application
    // installs its windows' painting, with their input dropped. Answers the step replaced.
    static std::function<void()> SetWaitStep(std::function<void()> step);
    static std::function<void()> GetWaitStep();
};

}  // namespace ZQ
