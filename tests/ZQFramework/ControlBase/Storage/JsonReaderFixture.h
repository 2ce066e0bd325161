// Small JSON descriptor documents and the helpers that read them, shared by the reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Storage/JsonSkinReaderContext.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

namespace ZQTest {

using Json = nlohmann::json;

inline ZQ::WString W(const std::string& text)
{
    return ZQ::WString(text.c_str());
}

inline std::string N(const ZQ::WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

// A layout whose every spec refers to the parent or self, with the given orders.
inline Json Layout(int zOrder = 0, int lOrder = 0)
{
    const Json position = {
        {"anchor", 0}, {"docked", false}, {"reference", "parent"}, {"relOffset", 0}, {"absOffset", 0}};
    const Json size = {{"reference", "self"}, {"relOffset", 0}, {"absOffset", 10}};
    const Json limit = {{"reference", "self"}, {"relOffset", 0}, {"absOffset", 0}};
    const Json placement = {{"position", position}, {"size", size}, {"minSize", limit}, {"maxSize", limit}};
    return {{"clip", true},     {"zOrder", zOrder},        {"tabStop", 0},           {"visible", true},
            {"lOrder", lOrder}, {"xPlacement", placement}, {"yPlacement", placement}};
}

inline Json Control(const std::string& name, const std::string& className, const std::string& skin,
                    int lOrder = 0)
{
    return {{"name", name}, {"class", className}, {"skin", skin}, {"layout", Layout(0, lOrder)}};
}

// One colour, one part, one look, one control skin of a label, and an application skin "Skin1"
// with one label "label1". Names carry the prefix so tests do not share registered objects.
inline Json MinimalDocument(const std::string& prefix = "t")
{
    return {{"name", "Test"},
            {"colorizers", {{{"name", prefix + "Ink"}, {"type", "solid"}, {"color", "#102030FF"}}}},
            {"parts",
             {{{"name", prefix + "Fill"},
               {"width", 4},
               {"height", 4},
               {"resize", "stretch"},
               {"colorizer", prefix + "Ink"}}}},
            {"looks",
             {{{"name", prefix + "Look"},
               {"clientPart",
                {{"name", prefix + "Fill"},
                 {"offsetLeft", 0},
                 {"offsetTop", 0},
                 {"offsetRight", 0},
                 {"offsetBottom", 0}}}}}},
            {"controls",
             {{{"class", "Framework.Label"}, {"skin", prefix + "Plain"}, {"lookList", {prefix + "Look"}}}}},
            {"skins",
             {{{"name", "Skin1"},
               {"font", {{"family", "Arial"}}},
               {"subControls", {Control("label1", "Framework.Label", prefix + "Plain")}}}}}};
}

// Reads the document through the guarded entry point.
inline ZQRESULT ReadDocument(const Json& document, ZQ::ConstRCPtr<ZQ::LApplicationDescriptor>& out,
                             const ZQ::WString& basePath = ZQ::WString(u"::"))
{
    const std::string bytes = document.dump();
    return ZQ::JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(out, basePath, bytes.data(),
                                                                          bytes.size());
}

// The what() of the error the reader raises for the document ("" when it reads).
inline std::string ReaderError(const Json& document, const ZQ::WString& basePath = ZQ::WString(u"::"))
{
    try {
        ZQ::JsonSkinStorageBackend::ControlFileCache cache;
        ZQ::JsonSkinStorageBackend::ReaderContext context(basePath, cache);
        (void)context.ReadApplicationDescriptor(document);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// The one application skin of a read, its top-level control of that name.
inline ZQ::RCPtr<ZQ::LControlDescriptor> TopLevel(
    const ZQ::ConstRCPtr<ZQ::LApplicationDescriptor>& descriptor, const std::string& name, uint32_t skin = 0)
{
    const ZQ::LAppSkin::ControlList& controls = descriptor->GetAppSkins().GetAt(skin)->GetControls();
    for (uint32_t i = 0; i < controls.GetCount(); ++i) {
        if (controls.GetAt(i) && N(controls.GetAt(i)->GetControlName()) == name)
            return controls.GetAt(i);
    }
    return nullptr;
}

// The sub-control names of a descriptor's skin, in list order, joined by ",".
inline std::string SubControlNames(const ZQ::RCPtr<ZQ::LControlDescriptor>& control)
{
    std::string names;
    const auto& list = control->GetSkinDescriptor()->GetSubControlList();
    for (uint32_t i = 0; list && i < list->GetCount(); ++i)
        names += (i ? "," : "") + N(list->GetAt(i)->GetControlName());
    return names;
}

}  // namespace ZQTest
