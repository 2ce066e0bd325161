// Platform::Shell::FilterText: splitting of the "|"-separated filter text.
#include "Platform/Shell/FilterText.h"

#include <algorithm>

namespace Platform::Shell {

std::vector<FileFilter> FilterText::Split(std::string_view text)
{
    std::vector<std::string_view> parts;
    // For "Images|*.png;*.jpg|All|*.*" the parts are Images, *.png;*.jpg, All and *.*; a final "|"
    // adds no empty part because the loop stops at the end.
    for (size_t start = 0; start < text.size();) {
        const size_t bar = std::min(text.find('|', start), text.size());
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // For "A||B|C" the first pair has an empty pattern part, so no filter at all is returned.
        if (parts[i].empty() || parts[i + 1].empty())
            break;
        FileFilter filter{std::string(parts[i]), std::string(parts[i + 1])};
        std::replace(filter.patterns.begin(), filter.patterns.end(), ';', ' ');
        filters.push_back(std::move(filter));
    }
    return filters;
}

}  // namespace Platform::Shell
