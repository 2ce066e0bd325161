// Fuzz target: menus built from arbitrary (id, text) pairs, one pair a line, id and text split at a tab.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/Utilities/Storage/Array.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every item links back to its menu; returns the number of items below the menu.
uint32_t CheckTree(const ZQ::LMenuDescriptor& menu, uint32_t depth)
{
    Check(depth <= static_cast<uint32_t>(ZQ::LMenuDescriptor::kMaxNamedListDepth) + 1);
    uint32_t count = menu.GetItemCount();
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const ZQ::RCPtr<ZQ::LMenuItemDescriptor>& item = menu.GetItem(i);
        Check(item && item->GetParent().Get() == &menu);
        Check(!item->IsSeparator() || (item->GetText().IsEmpty() && item->GetId().IsEmpty()));
        ZQ::MenuItemInfo info;
        Check(menu.GetItemInfo(i, info) == S_OK && info.enabled);
        count += CheckTree(*item, depth + 1);
    }
    ZQ::MenuItemInfo info;
    Check(menu.GetItemInfo(menu.GetItemCount(), info) == E_INVALIDARG);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    ZQ::Array<ZQ::Pair<ZQ::WString, ZQ::WString>> pairs;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        const size_t tab = line.find('\t');
        const std::string id = line.substr(0, tab);
        const std::string text = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        // The texts are UTF-8 up to any NUL, as a string table reader would hand them over.
        (void)pairs.AddItem(
            ZQ::Pair<ZQ::WString, ZQ::WString>(ZQ::WString(id.c_str()), ZQ::WString(text.c_str())));
        start = end + 1;
    }

    const ZQ::RCPtr<ZQ::LMenuDescriptor> menu = ZQ::LMenuDescriptor::CreateFromStrings(pairs);
    Check(menu && !menu->GetParent());
    const uint32_t count = CheckTree(*menu, 0);
    Check(count <= ZQ::LMenuDescriptor::kMaxBuiltItems);
    const ZQ::RCPtr<ZQ::LMenuDescriptor> copy = menu->Clone();
    Check(CheckTree(*copy, 0) == count);
    return 0;
}
