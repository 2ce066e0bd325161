// Fuzz target: key-code texts parsed, shown and parsed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZQFramework/ControlBase/Window/KeyCode.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // UTF-16 units from byte pairs, up to the first 0 (the parser reads a C string).
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    const ZQ::WString text(units.c_str());
    const ZQ::KeyCode key = ZQ::KeyCode::FromText(text);
    // Only the empty text names no key, and the parser never sets bit 30.
    Check(key.IsNoKey() == units.empty());
    Check((key.code & 0x40000000u) == 0);
    Check(key.wasDown == 0 && key.sideModifiers == 0);
    (void)key.ToText();
    // Reading the identifier back keeps the key; Cmd is dropped and SHIFT names add Shift.
    const ZQ::KeyCode back = ZQ::KeyCode::FromText(key.ToString());
    if (!key.IsNoKey() && !key.IsCharacter() && key.GetVirtualKey() != 0)
        Check(back.GetVirtualKey() == key.GetVirtualKey());
    if (key.IsCharacter())
        Check(back.GetCharacter() == key.GetCharacter());
    return 0;
}
