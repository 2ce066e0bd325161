// The JSON writer of the application descriptor, its application skin file and control files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/File.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace ZQ {

namespace {

namespace fs = std::filesystem;
using OJson = nlohmann::ordered_json;

// An application skin with this name is not put into the application document. It is saved as its
// own file in the shared skins folder.
const char16_t kSharedSkinName[] = u"Framework.Skinning";

std::string Utf8(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

// Paths pass through PathBytes both ways. WriteFile's callers decode the joined path back, so a
// name survives the trip through std::filesystem.
fs::path ToPath(const WString& path)
{
    return fs::path(PathBytes::Encode(path));
}

// The key joins the class and the skin, as in "Button @ Default". It indexes mControls and the
// saved-control set, so one class can appear once per skin.
WString ControlKey(const WString& className, const WString& skinName)
{
    return className + WString(u" @ ") + skinName;
}

// Colours are written as #RRGGBBAA, moving alpha from the front to the end. For example,
// 0x80FF0000 becomes "#FF000080". The buffer holds the nine characters and the terminator.
std::string ColorText(const ColorF& color)
{
    const uint32_t argb = ColorToArgb(color);
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu,
                  argb & 0xFFu, (argb >> 24) & 0xFFu);
    return text;
}

// An unknown fill type answers null. ColorizerEntry stores it directly, so the entry then holds
// "type": null.
OJson FillTypeText(IColorizer::FillType type)
{
    switch (type) {
    case IColorizer::Solid:
        return "solid";
    case IColorizer::LinearGradient:
        return "linearGradient";
    case IColorizer::RadialGradient:
        return "radialGradient";
    }
    return nullptr;
}

// A resize type outside the three known ones answers null, which PartEntry writes as "resize":
// null.
OJson ResizeText(ResizeType type)
{
    switch (type) {
    case ResizeType::Stretch:
        return "stretch";
    case ResizeType::Tile:
        return "tile";
    case ResizeType::Center:
        return "center";
    default:
        return nullptr;
    }
}

OJson OverflowText(LFontDescriptor::TextOverflow overflow)
{
    switch (overflow) {
    case LFontDescriptor::kOverflowClip:
        return "clip";
    case LFontDescriptor::kOverflowExpand:
        return "expand";
    case LFontDescriptor::kOverflowWrap:
        return "wrap";
    default:
        return nullptr;
    }
}

// A resource reference loses its "::"; a path keeps its last component.
std::string ExportedFileName(const WString& name)
{
    if (name.StartsWith(WString(u"::")))
        return Utf8(name.Mid(2));
    return Utf8(File::GetFileName(name));
}

// Null, an empty array and an empty object are left out.
void PutIfNotEmpty(OJson& object, const char* key, OJson value)
{
    if (value.is_null() || ((value.is_array() || value.is_object()) && value.empty()))
        return;
    object[key] = std::move(value);
}

double Widen(float value)
{
    return static_cast<double>(value);
}

// Each entry becomes {id, help, strings}, with one {lcid, text} pair per locale. A null table
// gives an empty array, which callers drop through PutIfNotEmpty.
OJson StringTableEntries(const ConstRCPtr<LStringTable>& table)
{
    OJson entries = OJson::array();
    if (!table)
        return entries;
    for (const auto& [id, entry] : table->GetEntries()) {
        OJson strings = OJson::array();
        for (const auto& [lcid, text] : entry.texts)
            strings.push_back(OJson{{"lcid", lcid}, {"text", Utf8(text)}});
        entries.push_back(OJson{{"id", Utf8(id)}, {"help", Utf8(entry.helpText)}, {"strings", strings}});
    }
    return entries;
}

std::string ParamTypeText(const WString& typeName)
{
    // The parse result is ignored. The variable starts as kString, and any type other than the
    // three listed is written as "string".
    LCreateParamTable::ParamType type = LCreateParamTable::kString;
    (void)LCreateParamTable::ParseParamType(typeName, type);
    switch (type) {
    case LCreateParamTable::kBoolean:
        return "bool";
    case LCreateParamTable::kInteger:
        return "integer";
    case LCreateParamTable::kReal:
        return "real";
    default:
        return "string";
    }
}

OJson PositionObject(const LLayoutDescriptor::PositionSpec& spec)
{
    OJson object;
    object["anchor"] = Widen(spec.anchor);
    object["docked"] = spec.docked;
    // Only the three known references write a "reference" key. Any other value leaves the key out
    // and writes only the anchor, the docked flag and the offsets.
    if (spec.reference == LLayoutDescriptor::kPositionParent)
        object["reference"] = "parent";
    else if (spec.reference == LLayoutDescriptor::kPositionClient)
        object["reference"] = "client";
    else if (spec.reference == LLayoutDescriptor::kPositionControl)
        object["reference"] = Utf8(spec.controlName);
    object["relOffset"] = Widen(spec.relative);
    object["absOffset"] = spec.absolute;
    return object;
}

OJson SizeObject(const LLayoutDescriptor::SizeSpec& spec)
{
    OJson object;
    // An unknown size reference likewise leaves "reference" out of the object.
    if (spec.reference == LLayoutDescriptor::kSizeParent)
        object["reference"] = "parent";
    else if (spec.reference == LLayoutDescriptor::kSizeClient)
        object["reference"] = "client";
    else if (spec.reference == LLayoutDescriptor::kSizeSelf)
        object["reference"] = "self";
    else if (spec.reference == LLayoutDescriptor::kSizeControl)
        object["reference"] = Utf8(spec.controlName);
    object["relOffset"] = Widen(spec.relative);
    object["absOffset"] = spec.absolute;
    return object;
}

OJson LimitObject(const LLayoutDescriptor::SizeSpec& spec)
{
    OJson object;
    // Reference 0 writes "self". For any other value, the control name decides: "Children" becomes
    // "children", and any other name is written as it stands.
    if (spec.reference == 0)
        object["reference"] = "self";
    else if (spec.controlName == u"Children")
        object["reference"] = "children";
    else
        object["reference"] = Utf8(spec.controlName);
    object["relOffset"] = Widen(spec.relative);
    object["absOffset"] = spec.absolute;
    return object;
}

OJson LayoutObject(const LLayoutDescriptor& layout)
{
    OJson object;
    object["clip"] = layout.GetClip();
    object["zOrder"] = layout.GetZOrder();
    object["lOrder"] = layout.GetLayoutOrder();
    object["tabStop"] = layout.GetTabStop();
    object["visible"] = layout.GetVisible();
    // Both axes are written with the same four sub-objects, so the document always holds
    // xPlacement and yPlacement in full.
    const std::pair<const char*, LLayoutDescriptor::Axis> axes[] = {{"xPlacement", LLayoutDescriptor::kX},
                                                                    {"yPlacement", LLayoutDescriptor::kY}};
    for (const auto& [key, axis] : axes) {
        OJson placement;
        placement["position"] = PositionObject(layout.GetPosition(axis));
        placement["size"] = SizeObject(layout.GetSize(axis));
        placement["minSize"] = LimitObject(layout.GetMinSize(axis));
        placement["maxSize"] = LimitObject(layout.GetMaxSize(axis));
        object[key] = placement;
    }
    return object;
}

// Only settings that differ from their defaults are written: inheritsFromParent only when false,
// size only when not 0, style only when not -1. An object with nothing set is dropped by the
// caller.
OJson ControlFontObject(const LControlDescriptor& control)
{
    OJson object = OJson::object();
    if (!control.GetFontInheritsFromParent())
        object["inheritsFromParent"] = false;
    const RCPtr<LFontDescriptor>& font = control.GetFont();
    if (!font)
        return object;
    if (font->GetSizeIsRelative())
        object["sizeIsRelative"] = true;
    if (!font->GetFamily().IsEmpty())
        object["family"] = Utf8(font->GetFamily());
    if (font->GetSize() != 0.0f)
        object["size"] = Widen(font->GetSize());
    if (font->GetStyle() != -1)
        object["style"] = font->GetStyle();
    if (font->GetXOverflow() != LFontDescriptor::kOverflowNotSet)
        object["xOverflow"] = OverflowText(font->GetXOverflow());
    if (font->GetYOverflow() != LFontDescriptor::kOverflowNotSet)
        object["yOverflow"] = OverflowText(font->GetYOverflow());
    return object;
}

// The application skin's default font writes only the family, size and style, with the same unset
// values as a control font.
OJson SkinFontObject(const ConstRCPtr<LFontDescriptor>& font)
{
    OJson object = OJson::object();
    if (!font)
        return object;
    if (!font->GetFamily().IsEmpty())
        object["family"] = Utf8(font->GetFamily());
    if (font->GetSize() != 0.0f)
        object["size"] = Widen(font->GetSize());
    if (font->GetStyle() != -1)
        object["style"] = font->GetStyle();
    return object;
}

// A side's offset is written only when its flag is set in docking.flags. Width and height are
// written only when marked present.
OJson DockedPartOffsets(OJson object, const DockingInfo& docking)
{
    const std::pair<const char*, std::pair<uint32_t, int32_t>> offsets[] = {
        {"offsetLeft", {kDockLeft, docking.leftOffset}},
        {"offsetTop", {kDockTop, docking.topOffset}},
        {"offsetRight", {kDockRight, docking.rightOffset}},
        {"offsetBottom", {kDockBottom, docking.bottomOffset}}};
    for (const auto& [key, offset] : offsets) {
        if (docking.flags & offset.first)
            object[key] = offset.second;
    }
    if (docking.hasWidth)
        object["width"] = docking.width;
    if (docking.hasHeight)
        object["height"] = docking.height;
    return object;
}

// The folder of a class's control files; a class name that would leave AppSkins fails the save.
fs::path ControlFolder(const WString& basePath, const WString& className)
{
    // MakeSafeSkinName turns separators into '#', so a class "a/b" gets the single folder "a#b".
    // Only an empty name, "." or ".." could still leave AppSkins, and those throw.
    const WString folderName = JsonSkinStorageBackend::MakeSafeSkinName(className);
    if (folderName.IsEmpty() || folderName == u"." || folderName == u"..")
        throw std::runtime_error("invalid control class folder");
    return ToPath(basePath) / "AppSkins" / ToPath(folderName);
}

}  // namespace

// The state of one written document: the shared objects and control skins it reaches, by name.
class JsonSkinStorageBackend::DocumentContext {
public:
    // mSaved points into the caller's set, which must outlive the context. Nested saves share it,
    // so each external control is written once.
    DocumentContext(const WString& basePath, bool includeExternal, SavedControlSet& saved)
        : mBasePath(basePath), mIncludeExternal(includeExternal), mSaved(&saved)
    {
    }

    // Empties the four shared tables but keeps the registered controls.
    void ClearSharedTables()
    {
        mColorizers.clear();
        mParts.clear();
        mNonClientLists.clear();
        mLooks.clear();
    }

    void RegisterControlTree(const RCPtr<LControlDescriptor>& control);
    void AddLooks(const RCPtr<LSkinDescriptor::LookList>& looks);
    void CollectSharedObjects();
    void SaveExternalControls();

    OJson SubControlEntries(const LSkinDescriptor::SubControlList* controls, bool registerTrees);
    OJson SubControlEntry(const LControlDescriptor& control);
    OJson AppSkinBody(const LAppSkin& appSkin);
    // The five shared arrays, each when not empty, into object.
    void PutSharedArrays(OJson& object) const;

    const WString& GetBasePath() const { return mBasePath; }

private:
    OJson ColorizerEntry(const LColorizer& colorizer) const;
    OJson PartEntry(const LVisualPartDescriptor& part) const;
    OJson LookEntry(const LLookDescriptor& look) const;
    OJson ControlSkinEntry(const LControlDescriptor& control) const;

    // Each table is keyed by name, and emplace keeps the first object seen under a name. The
    // written arrays therefore hold one entry per name, in the map's key order.
    std::map<WString, ConstRCPtr<LColorizer>> mColorizers;
    std::map<WString, ConstRCPtr<LVisualPartDescriptor>> mParts;
    std::map<WString, ConstRCPtr<LNonClientList>> mNonClientLists;
    std::map<WString, ConstRCPtr<LLookDescriptor>> mLooks;
    std::map<WString, RCPtr<LControlDescriptor>> mControls;
    WString mBasePath;
    // Whether skins with a non-zero flag (saved externally) are registered and gathered into this
    // document.
    bool mIncludeExternal;
    SavedControlSet* mSaved;
};

void JsonSkinStorageBackend::DocumentContext::RegisterControlTree(const RCPtr<LControlDescriptor>& control)
{
    if (!control)
        return;
    const RCPtr<LSkinDescriptor>& skin = control->GetSkinDescriptor();
    if (!skin)
        throw std::runtime_error("skin descriptor is nullptr");
    // An external skin is skipped along with its whole subtree unless external content was asked
    // for.
    if (skin->GetFlag() != 0 && !mIncludeExternal)
        return;
    // A control key already present means this tree was walked before. Stopping here keeps
    // repeated subtrees from being walked again and from recursing without end.
    if (!mControls.emplace(ControlKey(control->GetClassName(), skin->GetSkinName()), control).second)
        return;
    AddLooks(skin->GetLookList());
    if (const RCPtr<LSkinDescriptor::SubControlList>& children = skin->GetSubControlList()) {
        for (uint32_t i = 0; i < children->GetCount(); ++i)
            RegisterControlTree(children->GetAt(i));
    }
}

void JsonSkinStorageBackend::DocumentContext::AddLooks(const RCPtr<LSkinDescriptor::LookList>& looks)
{
    if (!looks)
        return;
    for (uint32_t i = 0; i < looks->GetCount(); ++i) {
        // Looks are keyed by their base's name. A null look or a look without a base is skipped.
        const RCPtr<LLookDescriptor>& look = looks->GetAt(i);
        if (look && look->GetBase())
            mLooks.emplace(look->GetBase()->GetName(), look);
    }
}

// Runs after every control has been registered and before PutSharedArrays, and its steps must run
// in this sequence. Looks give parts and non-client lists, the lists give their docked parts, and
// only then are the colorizers of every part known.
void JsonSkinStorageBackend::DocumentContext::CollectSharedObjects()
{
    for (const auto& [name, look] : mLooks) {
        const ConstRCPtr<LLookDescriptorBase>& base = look->GetBase();
        if (base->GetClientPart() && base->GetClientPart()->GetPart())
            mParts.emplace(base->GetClientPart()->GetPart()->GetName(), base->GetClientPart()->GetPart());
        if (base->GetNonClientList())
            mNonClientLists.emplace(base->GetNonClientList()->GetName(), base->GetNonClientList());
        // A look's own text descriptor replaces its base's, so only the part of the text actually
        // used is collected.
        const ConstRCPtr<LLookTextDescriptor>& text = look->GetTextDescriptorOverride()
                                                          ? look->GetTextDescriptorOverride()
                                                          : base->GetTextDescriptor();
        if (text && text->GetPart())
            mParts.emplace(text->GetPart()->GetName(), text->GetPart());
    }
    for (const auto& [name, list] : mNonClientLists) {
        for (const ConstRCPtr<LDockedPart>& docked : list->GetDockedParts()) {
            if (docked && docked->GetPart())
                mParts.emplace(docked->GetPart()->GetName(), docked->GetPart());
        }
    }
    for (const auto& [name, part] : mParts) {
        if (part->GetColorizer())
            mColorizers.emplace(part->GetColorizer()->GetName(), part->GetColorizer());
    }
}

void JsonSkinStorageBackend::DocumentContext::SaveExternalControls()
{
    // Only registered controls reach this loop, so with includeExternal false no control file is
    // written. A key already in the shared set was written earlier and is skipped.
    for (const auto& [key, control] : mControls) {
        const RCPtr<LSkinDescriptor>& skin = control->GetSkinDescriptor();
        if (skin->GetFlag() == 0 || mSaved->count(key) != 0)
            continue;
        if (SaveControlFile(skin, control->GetClassName(), mBasePath, *mSaved) != S_OK)
            throw std::runtime_error("Failed to save control descriptor to separate file");
        // The key is inserted only after a successful save; a failure throws before it is
        // inserted.
        mSaved->insert(key);
    }
}

OJson JsonSkinStorageBackend::DocumentContext::ColorizerEntry(const LColorizer& colorizer) const
{
    OJson entry;
    entry["name"] = Utf8(colorizer.GetName());
    entry["color"] = ColorText(colorizer.GetColor());
    entry["type"] = FillTypeText(colorizer.GetFillType());
    // Gradient colour and coordinates are written only for the two gradient types; a solid
    // colorizer has just the name, colour and type.
    if (colorizer.GetFillType() == IColorizer::LinearGradient ||
        colorizer.GetFillType() == IColorizer::RadialGradient) {
        entry["gradientEndColor"] = ColorText(colorizer.GetGradientEndColor());
        entry["gradientStartX"] = Widen(colorizer.GetStartX());
        entry["gradientStartY"] = Widen(colorizer.GetStartY());
        entry["gradientEndX"] = Widen(colorizer.GetEndX());
        entry["gradientEndY"] = Widen(colorizer.GetEndY());
    }
    return entry;
}

OJson JsonSkinStorageBackend::DocumentContext::PartEntry(const LVisualPartDescriptor& part) const
{
    OJson entry;
    entry["name"] = Utf8(part.GetName());
    // For an image part, width and height equal the region's size, so with imageLocX and imageLocY
    // they describe the whole source region.
    entry["width"] = part.GetWidth();
    entry["height"] = part.GetHeight();
    entry["resize"] = ResizeText(part.GetResizeType());
    // The reader takes a missing modifier as 1.0: write it whenever it differs, with or without
    // a colorizer, so nothing is lost.
    if (part.GetColorizer()) {
        entry["colorizer"] = Utf8(part.GetColorizer()->GetName());
        entry["colorizerAlphaMod"] = Widen(part.GetAlphaModifier());
    } else if (part.GetAlphaModifier() != 1.0f) {
        entry["colorizerAlphaMod"] = Widen(part.GetAlphaModifier());
    }
    const LVisualPartDescriptor::ImageSource& image = part.GetImageSource();
    if (!image.fileName.IsEmpty()) {
        entry["imageFile"] = ExportedFileName(image.fileName);
        entry["imageLocX"] = image.rect.x;
        entry["imageLocY"] = image.rect.y;
    }
    const LVisualPartDescriptor::ImageSource& mask = part.GetMaskSource();
    if (!mask.fileName.IsEmpty()) {
        entry["maskFile"] = ExportedFileName(mask.fileName);
        entry["maskLocX"] = mask.rect.x;
        entry["maskLocY"] = mask.rect.y;
    }
    return entry;
}

OJson JsonSkinStorageBackend::DocumentContext::LookEntry(const LLookDescriptor& look) const
{
    // The base is dereferenced without a check. The look tables admit only looks with a base
    // (AddLooks).
    const LLookDescriptorBase& base = *look.GetBase();
    const ConstRCPtr<LDockedPart>& client = base.GetClientPart();
    // The reader refuses a look without a client part: such a look cannot be saved.
    if (!client || !client->GetPart())
        throw std::runtime_error("look without client part");
    OJson entry;
    entry["name"] = Utf8(base.GetName());
    const DockingInfo& docking = client->GetDocking();
    // All four client offsets are written, whatever the docking flags say. Docked parts in
    // non-client lists, by contrast, write only their flagged sides.
    entry["clientPart"] = OJson{{"name", Utf8(client->GetPart()->GetName())},
                                {"offsetLeft", docking.leftOffset},
                                {"offsetTop", docking.topOffset},
                                {"offsetRight", docking.rightOffset},
                                {"offsetBottom", docking.bottomOffset}};
    if (base.GetNonClientList())
        entry["nonClientList"] = Utf8(base.GetNonClientList()->GetName());
    const ConstRCPtr<LLookTextDescriptor>& own = look.GetTextDescriptorOverride();
    const ConstRCPtr<LLookTextDescriptor>& text = own ? own : base.GetTextDescriptor();
    // The text block is written only when the base has a text descriptor, the one in use is not
    // the shared default, and it has a part.
    if (base.GetTextDescriptor() && text && text.Get() != LLookTextDescriptor::GetDefault().Get() &&
        text->GetPart()) {
        const LLookTextDescriptor::TextPlacement& p = text->GetPlacement();
        OJson object;
        object["xAlignment"] = Widen(p.xAlignment);
        object["xRelOffset"] = OJson::array({Widen(p.xRelOffset0), Widen(p.xRelOffset1)});
        object["xAbsOffset"] = OJson::array({p.xAbsOffset0, p.xAbsOffset1});
        object["yAlignment"] = Widen(p.yAlignment);
        object["yRelOffset"] = OJson::array({Widen(p.yRelOffset0), Widen(p.yRelOffset1)});
        object["yAbsOffset"] = OJson::array({p.yAbsOffset0, p.yAbsOffset1});
        object["part"] = Utf8(text->GetPart()->GetName());
        entry["text"] = object;
    }
    return entry;
}

OJson JsonSkinStorageBackend::DocumentContext::ControlSkinEntry(const LControlDescriptor& control) const
{
    const LSkinDescriptor& skin = *control.GetSkinDescriptor();
    OJson entry;
    entry["class"] = Utf8(control.GetClassName());
    entry["skin"] = Utf8(skin.GetSkinName());
    // Always written: the reader requires it, also when the list is empty.
    OJson looks = OJson::array();
    if (const RCPtr<LSkinDescriptor::LookList>& list = skin.GetLookList()) {
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            const RCPtr<LLookDescriptor>& look = list->GetAt(i);
            looks.push_back(look && look->GetBase() ? OJson(Utf8(look->GetBase()->GetName())) : OJson());
        }
    }
    entry["lookList"] = looks;
    // With registerTrees false, SubControlEntries only builds the entries and leaves the context's
    // tables as they are.
    PutIfNotEmpty(
        entry, "subControls",
        const_cast<DocumentContext*>(this)->SubControlEntries(skin.GetSubControlList().Get(), false));
    return entry;
}

OJson JsonSkinStorageBackend::DocumentContext::SubControlEntry(const LControlDescriptor& control)
{
    // The control's own name, class and skin go into the entry. The nested controls of its skin
    // are written by ControlSkinEntry, not here.
    const RCPtr<LSkinDescriptor>& skin = control.GetSkinDescriptor();
    if (!skin)
        throw std::runtime_error("skin descriptor is nullptr");
    OJson entry;
    entry["name"] = Utf8(control.GetControlName());
    entry["class"] = Utf8(control.GetClassName());
    entry["skin"] = Utf8(skin->GetSkinName());
    if (skin->GetFlag() != 0)
        entry["storage"] = "external";
    // Each parameter becomes {id, type, value}: the first value is the text, and the second is the
    // type name mapped through ParamTypeText.
    if (const RCPtr<LCreateParamTable>& params = control.GetCreateParams();
        params && params->GetCount() > 0) {
        OJson entries = OJson::array();
        for (const auto& [id, value] : params->GetParams())
            entries.push_back(
                OJson{{"id", Utf8(id)}, {"type", ParamTypeText(value.second)}, {"value", Utf8(value.first)}});
        entry["createParams"] = entries;
    }
    PutIfNotEmpty(entry, "stringTable", StringTableEntries(control.GetStringTable()));
    // A control without a layout throws, which fails the whole save.
    if (!control.GetLayout())
        throw std::runtime_error("control without layout");
    entry["layout"] = LayoutObject(*control.GetLayout());
    PutIfNotEmpty(entry, "font", ControlFontObject(control));
    return entry;
}

OJson JsonSkinStorageBackend::DocumentContext::SubControlEntries(
    const LSkinDescriptor::SubControlList* controls, bool registerTrees)
{
    OJson entries = OJson::array();
    if (!controls)
        return entries;
    for (uint32_t i = 0; i < controls->GetCount(); ++i) {
        const RCPtr<LControlDescriptor>& control = controls->GetAt(i);
        if (!control)
            continue;
        // Used when saving a control file, where no AppSkinBody registers the trees, so each
        // child's tree is registered as its entry is built.
        if (registerTrees)
            RegisterControlTree(control);
        entries.push_back(SubControlEntry(*control));
    }
    return entries;
}

OJson JsonSkinStorageBackend::DocumentContext::AppSkinBody(const LAppSkin& appSkin)
{
    // Each top-level control is registered before its entry is built. The tables are thus filled
    // as a side effect and must be complete before CollectSharedObjects.
    OJson body = OJson::object();
    OJson suffixes = OJson::array();
    const WStringArray& names = appSkin.GetName().GetSuffixes();
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        suffixes.push_back(Utf8(names.GetAt(i)));
    // Empty suffixes, font and string table are left out of the body.
    PutIfNotEmpty(body, "suffixes", suffixes);
    PutIfNotEmpty(body, "font", SkinFontObject(appSkin.GetDefaultFont()));
    PutIfNotEmpty(body, "stringTable", StringTableEntries(appSkin.GetStringTable()));
    OJson controls = OJson::array();
    for (const RCPtr<LControlDescriptor>& control : appSkin.GetControls()) {
        if (!control)
            continue;
        RegisterControlTree(control);
        controls.push_back(SubControlEntry(*control));
    }
    PutIfNotEmpty(body, "subControls", controls);
    return body;
}

// Each array follows its map's name order. The five keys always appear in the same sequence, since
// ordered_json keeps insertion order.
void JsonSkinStorageBackend::DocumentContext::PutSharedArrays(OJson& object) const
{
    OJson colorizers = OJson::array();
    for (const auto& [name, colorizer] : mColorizers)
        colorizers.push_back(ColorizerEntry(*colorizer));
    OJson parts = OJson::array();
    for (const auto& [name, part] : mParts)
        parts.push_back(PartEntry(*part));
    OJson lists = OJson::array();
    for (const auto& [name, list] : mNonClientLists) {
        OJson docked = OJson::array();
        for (const ConstRCPtr<LDockedPart>& part : list->GetDockedParts()) {
            // A docked part without a part has nothing the reader could find: it is left out.
            if (part && part->GetPart())
                docked.push_back(
                    DockedPartOffsets(OJson{{"name", Utf8(part->GetPart()->GetName())}}, part->GetDocking()));
        }
        // A list whose docked parts were all left out is still written, with an empty "parts"
        // array.
        lists.push_back(OJson{{"name", Utf8(name)}, {"parts", docked}});
    }
    OJson looks = OJson::array();
    for (const auto& [name, look] : mLooks)
        looks.push_back(LookEntry(*look));
    OJson controls = OJson::array();
    for (const auto& [key, control] : mControls)
        controls.push_back(ControlSkinEntry(*control));
    PutIfNotEmpty(object, "colorizers", colorizers);
    PutIfNotEmpty(object, "parts", parts);
    PutIfNotEmpty(object, "nonClientLists", lists);
    PutIfNotEmpty(object, "looks", looks);
    PutIfNotEmpty(object, "controls", controls);
}

std::string JsonSkinStorageBackend::Serialize(const nlohmann::ordered_json& document)
{
    // The document is indented with one tab per level and non-ASCII text stays as UTF-8. Invalid
    // UTF-8 makes dump throw, and the save functions catch that as E_FAIL.
    return document.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::strict);
}

WString JsonSkinStorageBackend::MakeSafeSkinName(const WString& name)
{
    WString safe = name;
    safe.ReplaceChars(u"<>:\"/\\|?*", u'#');
    return safe;
}

// The bytes go to "<target>.partial" first, and the target is touched only through the rename
// after a complete, unfailed write. On any failure the temporary file is removed and the call
// throws.
void JsonSkinStorageBackend::WriteFile(const WString& path, const char* bytes, size_t count)
{
    const fs::path target = ToPath(path);
    fs::path temporary = target;
    temporary += ".partial";
    bool written = false;
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (stream) {
            stream.write(bytes, static_cast<std::streamsize>(count));
            stream.close();
            written = !stream.fail();
        }
    }
    std::error_code error;
    if (written)
        fs::rename(temporary, target, error);
    if (!written || error) {
        fs::remove(temporary, error);
        throw std::runtime_error("failed to write file");
    }
}

ZQRESULT JsonSkinStorageBackend::SaveApplication(const ConstRCPtr<LApplicationDescriptor>& descriptor,
                                                 const JsonSkinStorageBackend& backend,
                                                 const WString& fileName, bool includeExternal)
{
    // Any exception, from these steps or from the JSON library, becomes E_FAIL. Files written
    // before the failure, such as external control files or the shared skin, stay on disk.
    try {
        // A name refused by IsPlainFileName fails before anything is written.
        if (!SkinUtils::IsPlainFileName(fileName))
            throw std::runtime_error("failed to write file");
        SavedControlSet saved;
        DocumentContext context(backend.GetBasePath(), includeExternal, saved);
        if (!descriptor)
            throw std::runtime_error("application descritor is nullptr");
        context.ClearSharedTables();
        OJson skins = OJson::array();
        for (const RCPtr<LAppSkin>& appSkin : descriptor->GetAppSkins()) {
            if (!appSkin)
                throw std::runtime_error("application skin is nullptr");
            // The shared skin gets its own saved-control set and always includes external content.
            // It never enters this document's skins array.
            if (appSkin->GetName().GetName() == kSharedSkinName) {
                SavedControlSet ownSet;
                if (SaveAppSkinFile(ConstRCPtr<LAppSkin>(appSkin.Get()), context.GetBasePath(),
                                    kSharedSkinsFolder, true, ownSet) != S_OK)
                    throw std::runtime_error("Failed to save application skin");
                continue;
            }
            OJson record;
            record["name"] = Utf8(appSkin->GetName().GetName());
            // The skin record's keys come after "name", in AppSkinBody's order.
            record.update(context.AppSkinBody(*appSkin));
            skins.push_back(record);
        }
        // External control files are written once all skins have registered their controls. The
        // shared objects are collected only after that, from the full tables.
        context.SaveExternalControls();
        context.CollectSharedObjects();

        OJson document;
        // Key sequence in the document: version, name, locales, the shared arrays, then skins.
        document["version"] = 1;
        document["name"] = Utf8(descriptor->GetName());
        OJson locales = OJson::array();
        for (uint32_t lcid : descriptor->GetLocales())
            locales.push_back(lcid);
        document["locales"] = locales;
        context.PutSharedArrays(document);
        document["skins"] = skins;
        const std::string text = Serialize(document);

        const fs::path folder = ToPath(backend.GetBasePath()) / "AppSkins";
        fs::create_directories(folder);
        // The file goes into AppSkins under the base path, which is created first if needed.
        WriteFile(PathBytes::Decode((folder / ToPath(fileName)).string()), text.data(), text.size());
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// No external control files are written here. External skins are only registered, and so embedded,
// when includeExternal is true.
ZQRESULT JsonSkinStorageBackend::SaveAppSkinFile(const ConstRCPtr<LAppSkin>& appSkin, const WString& basePath,
                                                 int32_t folderKind, bool includeExternal,
                                                 SavedControlSet& saved)
{
    try {
        DocumentContext context(basePath, includeExternal, saved);
        if (!appSkin)
            throw std::runtime_error("application skin is nullptr");
        // The body is built first because building it registers the controls that
        // CollectSharedObjects draws on.
        const OJson body = context.AppSkinBody(*appSkin);
        context.CollectSharedObjects();
        OJson document;
        document["version"] = 1;
        context.PutSharedArrays(document);
        // The body's keys follow the shared arrays, after "version".
        document.update(body);
        const std::string text = Serialize(document);

        fs::path folder = ToPath(basePath);
        // Only the two known folder kinds are accepted; any other throws before a folder is
        // created.
        if (folderKind == kAppSkinsFolder)
            folder /= "AppSkins";
        else if (folderKind == kSharedSkinsFolder)
            folder = folder / "SharedComponents" / "Skins";
        else
            throw std::runtime_error("unknown folder kind");
        const WString fileName = MakeSafeSkinName(appSkin->GetName().GetName()) + WString(u".appskin");
        fs::create_directories(folder);
        WriteFile(PathBytes::Decode((folder / ToPath(fileName)).string()), text.data(), text.size());
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

ZQRESULT JsonSkinStorageBackend::SaveControlFile(const ConstRCPtr<LSkinDescriptor>& skin,
                                                 const WString& className, const WString& basePath,
                                                 SavedControlSet& saved)
{
    try {
        // The folder is resolved first, so an unusable class name fails before any directory or
        // file is made.
        const fs::path folder = ControlFolder(basePath, className);
        fs::create_directories(folder);
        // External content is never included here, so external sub-controls are referenced by
        // their entries but not embedded or saved.
        DocumentContext context(basePath, false, saved);
        if (!skin)
            throw std::runtime_error("skin descriptor is nullptr");
        const WString fileName = MakeSafeSkinName(skin->GetSkinName()) + WString(u".skn");
        context.ClearSharedTables();
        // Sub-control trees are registered while their entries are built. The skin's own looks are
        // added next, before the shared objects are collected.
        const OJson subControls = context.SubControlEntries(skin->GetSubControlList().Get(), true);
        context.AddLooks(skin->GetLookList());
        context.CollectSharedObjects();
        OJson document;
        document["version"] = 1;
        context.PutSharedArrays(document);
        OJson looks = OJson::array();
        if (const RCPtr<LSkinDescriptor::LookList>& list = skin->GetLookList()) {
            for (uint32_t i = 0; i < list->GetCount(); ++i) {
                const RCPtr<LLookDescriptor>& look = list->GetAt(i);
                looks.push_back(look && look->GetBase() ? OJson(Utf8(look->GetBase()->GetName())) : OJson());
            }
        }
        // lookList and subControls are always written, even when empty.
        document["lookList"] = looks;
        document["subControls"] = subControls;
        const std::string text = Serialize(document);
        WriteFile(PathBytes::Decode((folder / ToPath(fileName)).string()), text.data(), text.size());
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace ZQ
