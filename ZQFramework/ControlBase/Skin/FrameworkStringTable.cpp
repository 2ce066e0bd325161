// The built-in framework string table: the texts framework code needs whatever the skin holds.
#include "ZQFramework/ControlBase/Skin/StringTable.h"

namespace ZQ {

void LStringTable::CreateFrameworkStringTable(ConstRCPtr<LStringTable>& out)
{
    static const ConstRCPtr<LStringTable>* const table = [] {
        auto* made = new ConstRCPtr<LStringTable>;
        Create(*made, EntryMap());
        return made;
    }();
    out = *table;
}

}  // namespace ZQ
