// The filter text of the file chooser: its pairs, trailing "|", unpaired parts and empty parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/FilterText.h"

namespace {

using Platform::Shell::FileFilter;
using Platform::Shell::FilterText;

TEST(FilterTextTest, PairsOfDescriptionAndPatterns)
{
    struct Case {
        std::string text;
        std::vector<FileFilter> filters;
    };
    const Case cases[] = {
        {"a|b|c|d", {{"a", "b"}, {"c", "d"}}},
        {"a|b|c|d|", {{"a", "b"}, {"c", "d"}}},
        {"a|b|c", {{"a", "b"}}},  // unpaired last part
        {"a", {}},
        {"", {}},
        {"|", {}},
        {"a|b||c|d", {{"a", "b"}}},  // the list ends at an empty part
        {"|*.bin|c|d", {}},
        {"Firmware Files (*.vbin)|*.vbin|All files (*.*)|*.*",
         {{"Firmware Files (*.vbin)", "*.vbin"}, {"All files (*.*)", "*.*"}}},
        {"Images|*.png;*.jpg;*.bmp|", {{"Images", "*.png *.jpg *.bmp"}}},
        {"\xC3\x9C ber|*.x", {{"\xC3\x9C ber", "*.x"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterText::Split(c.text), c.filters) << c.text;
}

}  // namespace
