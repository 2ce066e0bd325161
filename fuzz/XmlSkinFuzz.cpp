// Fuzz target: arbitrary bytes read as an XML string-table document and as an XML skins document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Storage/XmlSkinStorageBackend.h"

namespace {

// Every control read has a layout, a font and a skin; nesting stays bounded.
void CheckControl(const ZQ::RCPtr<ZQ::LControlDescriptor>& control, uint32_t depth)
{
    if (!control || depth > ZQ::XmlSkinStorageBackend::kMaxSubControlDepth + 1 || !control->GetFont())
        std::abort();
    const ZQ::RCPtr<ZQ::LSkinDescriptor>& skin = control->GetSkinDescriptor();
    if (!skin)
        return;  // a sub-control whose nested "Skin" never came
    const auto& looks = skin->GetLookList();
    if (looks && looks->GetCount() > static_cast<uint32_t>(ZQ::XmlSkinStorageBackend::kMaxLookListSlots))
        std::abort();
    const auto& children = skin->GetSubControlList();
    for (uint32_t i = 0; children && i < children->GetCount(); ++i) {
        if (!children->GetAt(i)->GetLayout())
            std::abort();
        CheckControl(children->GetAt(i), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    ZQ::XmlSkinStorageBackend backend(ZQ::WString(u"Fuzz"));
    backend.SetBasePath(ZQ::WString(u"::"));
    const ZQRESULT strings = backend.LoadStringTableBytes(text, size);
    const ZQRESULT skins = backend.LoadSkinsBytes(text, size);
    if ((strings != S_OK && strings != E_FAIL) || (skins != S_OK && skins != E_FAIL))
        std::abort();
    if (size == 0 && (strings == S_OK || skins == S_OK))
        std::abort();  // nothing is no document
    for (uint32_t i = 0; i < backend.GetSkins().GetCount(); ++i)
        CheckControl(backend.GetSkins().GetAt(i), 0);
    return 0;
}
