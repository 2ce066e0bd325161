// Platform::Shell::FileChooser: the interface of the desktop's file-open chooser (tests replace it).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Platform::Shell {

struct FileChooserRequest {
    // UTF-8 throughout.
    std::string title;
    // "description|patterns|description|patterns", patterns separated by ";" (see FilterText).
    std::string filter;
    // Where the chooser opens; empty for the chooser's own choice.
    std::string folder;
    bool multiple = false;
    // Called about every 50 ms while the chooser is open, so the caller's window can paint (and drop
    // its input) meanwhile; may be empty.
    std::function<void()> whileWaiting;
};

enum class FileChooserStatus {
    Chosen,        // paths holds the chosen files (one unless multiple)
    Cancelled,     // the user cancelled, the chooser failed, or it answered something that is not a file
    NotInstalled,  // no chooser program is installed
};

struct FileChooserResult {
    FileChooserStatus status = FileChooserStatus::Cancelled;
    std::vector<std::string> paths;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Shows the chooser and waits for the user; every path of a Chosen result names an existing
    // regular file.
    virtual FileChooserResult Choose(const FileChooserRequest& request) = 0;
};

}  // namespace Platform::Shell
