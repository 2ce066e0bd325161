// Fuzz target: arbitrary bytes read as an application descriptor; a read either fails whole or gives a complete tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

namespace {

// Every control in the tree has a class and a skin with a look list; nesting stays bounded.
void CheckControl(const ZQ::RCPtr<ZQ::LControlDescriptor>& control, int depth)
{
    if (!control || depth > 64 || !control->GetSkinDescriptor() ||
        !control->GetSkinDescriptor()->GetLookList() || !control->GetLayout() || !control->GetFont())
        std::abort();
    const auto& children = control->GetSkinDescriptor()->GetSubControlList();
    for (uint32_t i = 0; children && i < children->GetCount(); ++i)
        CheckControl(children->GetAt(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Resource mode: image and skin file names become references and no file is touched.
    ZQ::ConstRCPtr<ZQ::LApplicationDescriptor> descriptor;
    const ZQRESULT result = ZQ::JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(
        descriptor, ZQ::WString(u"::"), reinterpret_cast<const char*>(data), size);
    if (result != S_OK) {
        if (result != E_FAIL || descriptor)
            std::abort();  // a failed read hands out nothing
        return 0;
    }
    if (!descriptor)
        std::abort();
    for (const ZQ::RCPtr<ZQ::LAppSkin>& appSkin : descriptor->GetAppSkins()) {
        if (!appSkin)
            std::abort();  // skins that could not be read are left out, never listed empty
        for (const ZQ::RCPtr<ZQ::LControlDescriptor>& control : appSkin->GetControls())
            CheckControl(control, 1);
    }
    return 0;
}
