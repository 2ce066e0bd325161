// ZQ::LLabel: look selection with look-dependent texts, and the tool tip of a cut-off text.
#include "ZQFramework/Controls/Label.h"

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

constexpr const char16_t* kLookTextPrefix = u"LABEL.LOOK.";

}  // namespace

LLabel::LLabel(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LLabel::~LLabel() = default;

ZQRESULT LLabel::SelectLook(int32_t index, bool)
{
    const ZQRESULT result = SetLookWeight(index, 1.0f, true);
    if (result < 0)
        return result;
    const ConstRCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return result;
    const WString prefix(kLookTextPrefix);
    LStringTable::StringPairArray pairs;
    (void)table->GetStringPairsWithPrefix(prefix, pairs);
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        const LStringTable::StringPair& pair = pairs.GetAt(i);
        // The rest of the id read as a decimal number: an entry without digits names look 0.
        const WString suffix = pair.first.Mid(static_cast<int32_t>(prefix.GetLength()),
                                              static_cast<int32_t>(pair.first.GetLength()));
        if (WToI(suffix.GetString()) == index)
            (void)SetText(pair.second);
    }
    return result;
}

ZQRESULT LLabel::PostInitialize()
{
    const ZQRESULT result = LControl::PostInitialize();
    SetNotFocusable(true);
    return result;
}

WString LLabel::GetToolTipText()
{
    return GetTextBearingToolTipText(*this);
}

}  // namespace ZQ
