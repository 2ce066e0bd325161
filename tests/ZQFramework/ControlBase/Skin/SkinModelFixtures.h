// Helpers of the descriptor-model tests: registry counts, layouts, owners with skins, looks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptorSource.h"
#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlIdentifier.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinIdentifier.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"

namespace SkinModelFixtures {

inline std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// The sizes of the four registries of the descriptor model.
struct RegistryCounts {
    uint32_t skinIdentifiers = ZQ::LSkinIdentifier::Registry::GetCount();
    uint32_t controlIdentifiers = ZQ::LControlIdentifier::Registry::GetCount();
    uint32_t skinDescriptors = ZQ::LSkinDescriptor::Registry::GetCount();
    uint32_t controlDescriptors = ZQ::LControlDescriptor::Registry::GetCount();

    bool operator==(const RegistryCounts&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RegistryCounts& counts)
{
    return out << "{skin ids " << counts.skinIdentifiers << ", control ids " << counts.controlIdentifiers
               << ", skin descriptors " << counts.skinDescriptors << ", control descriptors "
               << counts.controlDescriptors << "}";
}

inline ZQ::RCPtr<ZQ::LLayoutDescriptor> Layout(int32_t layoutOrder)
{
    ZQ::RCPtr<ZQ::LLayoutDescriptor> layout(new ZQ::LLayoutDescriptor);
    layout->SetLayoutOrder(layoutOrder);
    return layout;
}

// A top-level descriptor (identity ":appSkin:name") dressed in the skin (className, skinName),
// the skin made for it.
inline ZQ::RCPtr<ZQ::LControlDescriptor> TopLevel(const char16_t* className, const char16_t* name,
                                                  const char16_t* appSkin, const char16_t* skinName)
{
    ZQ::RCPtr<ZQ::LControlDescriptor> descriptor(new ZQ::LControlDescriptor(
        ZQ::WString(className), ZQ::WString(name), ZQ::WString(), ZQ::WString(appSkin)));
    ZQ::RCPtr<ZQ::LSkinDescriptor> skin;
    ZQ::LSkinDescriptor::Create(skin, ZQ::WString(skinName), ZQ::WString(className), ZQ::WString(),
                                ZQ::WString(appSkin), ZQ::WString(name));
    (void)descriptor->SetSkinDescriptor(skin);
    return descriptor;
}

// A sub-control of the owner's skin with its own skin (className, skinName) and the layout order
// (none when layoutOrder is kNoLayout), added at its sorted place.
constexpr int32_t kNoLayout = INT32_MIN;
inline ZQ::RCPtr<ZQ::LControlDescriptor> AddSub(const ZQ::RCPtr<ZQ::LControlDescriptor>& owner,
                                                const char16_t* className, const char16_t* name,
                                                int32_t layoutOrder,
                                                const char16_t* skinName = u"Tarvex.Default")
{
    ZQ::RCPtr<ZQ::LControlDescriptor> sub;
    ZQ::LControlDescriptor::Create(sub, ZQ::WString(className), ZQ::WString(name), owner);
    ZQ::RCPtr<ZQ::LSkinDescriptor> skin;
    ZQ::LSkinDescriptor::Create(skin, ZQ::WString(skinName), ZQ::WString(className), owner->GetClassName(),
                                owner->GetSkinDescriptor()->GetSkinName(), ZQ::WString(name));
    (void)sub->SetSkinDescriptor(skin);
    if (layoutOrder != kNoLayout)
        (void)sub->SetLayoutDescriptor(Layout(layoutOrder));
    (void)owner->AddSubControl(sub);
    return sub;
}

inline std::vector<std::string> SubControlNames(const ZQ::RCPtr<ZQ::LControlDescriptor>& owner)
{
    std::vector<std::string> names;
    const auto& list = *owner->GetSkinDescriptor()->GetSubControlList();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(Utf8(list.GetAt(i)->GetControlName()));
    return names;
}

// A named base look over a one-colour client part; equal colours under two look names give two
// base-look objects of equal content.
inline ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> BaseLook(const char16_t* lookName, uint32_t argb)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    const auto part = ZQ::LVisualPartDescriptor::CreateAnonymousColorPart(
        ZQ::LColorizer::CreateAnonymous(color), ZQ::SizeL{1, 1}, ZQ::ResizeType::Stretch, 1.0f, {});
    ZQ::DockingInfo all;
    all.flags = 15;
    ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> base;
    ZQ::LLookDescriptorBase::CreateNamed(base, ZQ::WString(lookName), ZQ::LDockedPart::Create(part, all), {},
                                         {});
    return base;
}

// Gives the skin a new look list with one look over each base (a null base gives a null look).
inline void SetLooks(const ZQ::RCPtr<ZQ::LSkinDescriptor>& skin,
                     std::initializer_list<ZQ::ConstRCPtr<ZQ::LLookDescriptorBase>> bases)
{
    const auto looks = ZQ::LSkinDescriptor::LookList::Create();
    for (const auto& base : bases) {
        ZQ::ConstRCPtr<ZQ::LLookDescriptor> look;
        ZQ::LLookDescriptor::Create(look, base);
        (void)looks->AsConstArray().AddItem(look);
    }
    skin->SetLookList(looks);
}

// Makes the descriptor the one the look-ups find, for the life of the scope.
class SourceScope {
public:
    explicit SourceScope(const ZQ::ConstRCPtr<ZQ::LApplicationDescriptor>& descriptor)
    {
        ZQ::SetApplicationDescriptorSource([descriptor] { return descriptor; });
    }
    ~SourceScope() { ZQ::SetApplicationDescriptorSource({}); }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;
};

inline ZQ::AppSkinName SkinName(const char16_t* name, std::initializer_list<const char16_t*> suffixes = {})
{
    ZQ::AppSkinName skinName{ZQ::WString(name)};
    for (const char16_t* suffix : suffixes)
        (void)skinName.GetSuffixes().Add(ZQ::WString(suffix));
    return skinName;
}

// An app skin over the given top-level descriptors, which it binds.
inline ZQ::RCPtr<ZQ::LAppSkin> MakeAppSkin(const ZQ::AppSkinName& name,
                                           std::initializer_list<ZQ::RCPtr<ZQ::LControlDescriptor>> controls,
                                           const ZQ::ConstRCPtr<ZQ::LStringTable>& table = {},
                                           const ZQ::ConstRCPtr<ZQ::LFontDescriptor>& font = {})
{
    ZQ::RCPtrArray<ZQ::LControlDescriptor, 1, 0> list;
    for (const auto& control : controls)
        (void)list.AsArray().AddItem(control);
    ZQ::RCPtr<ZQ::LAppSkin> appSkin;
    ZQ::LAppSkin::Create(appSkin, name, font, table, list);
    return appSkin;
}

inline ZQ::RCPtr<ZQ::LApplicationDescriptor> MakeApplication(
    const char16_t* name, std::initializer_list<ZQ::RCPtr<ZQ::LAppSkin>> skins)
{
    ZQ::RCPtrArray<ZQ::LAppSkin, 1, 0> list;
    for (const auto& skin : skins)
        (void)list.AsArray().AddItem(skin);
    ZQ::RCPtr<ZQ::LApplicationDescriptor> application;
    ZQ::LApplicationDescriptor::Create(application, ZQ::WString(name), list);
    return application;
}

// A table with one English text per id.
inline ZQ::RCPtr<ZQ::LStringTable> TextTable(
    std::initializer_list<std::pair<const char16_t*, const char16_t*>> texts)
{
    ZQ::LStringTable::EntryMap entries;
    for (const auto& [id, text] : texts)
        entries[ZQ::WString(id)].texts[9] = ZQ::WString(text);
    return ZQ::RCPtr<ZQ::LStringTable>(new ZQ::LStringTable(entries));
}

}  // namespace SkinModelFixtures
