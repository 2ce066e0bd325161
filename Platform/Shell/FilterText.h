// Platform::Shell::FilterText: a file chooser's filter text "description|patterns|..." as its pairs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform::Shell {

// One filter: what the user sees, and its patterns separated by blanks ("*.vbin *.bin").
struct FileFilter {
    std::string description;
    std::string patterns;

    bool operator==(const FileFilter&) const = default;
};

class FilterText {
public:
    // The pairs of text, whose parts are separated by "|" and whose patterns by ";" (each ";" becomes a
    // blank). A "|" at the end changes nothing, an unpaired last part is ignored, and the list ends at
    // the first empty part, as a list of zero-terminated texts would.
    static std::vector<FileFilter> Split(std::string_view text);
};

}  // namespace Platform::Shell
