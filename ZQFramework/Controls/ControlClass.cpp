// Create-parameter readers of the control library: Booleans, integers and reals from a descriptor's table.
#include "ZQFramework/Controls/ControlClass.h"

#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

bool ReadCreateParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, WString& text)
{
    // False without a descriptor; otherwise FindCreateParam's answer.
    return descriptor && descriptor->FindCreateParam(id, text);
}

bool IsTrueParamText(const WString& text)
{
    // Only case is folded: "TRUE" and "True" count as true, while "yes", "1" and " true" do not.
    return text.ToLower() == WString(u"true");
}

bool ReadBooleanParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, bool& value)
{
    WString text;
    if (!ReadCreateParam(descriptor, id, text))
        return false;
    // A present id always writes the value, false included.
    value = IsTrueParamText(text);
    return true;
}

bool ReadIntegerParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, int32_t& value)
{
    WString text;
    if (!ReadCreateParam(descriptor, id, text))
        return false;
    // The value is written whenever the id is present, even when the text holds no number.
    value = WToI(text.GetString());
    return true;
}

bool ReadRealParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, double& value)
{
    WString text;
    if (!ReadCreateParam(descriptor, id, text))
        return false;
    value = WToF(text.GetString());
    return true;
}

}  // namespace ZQ
