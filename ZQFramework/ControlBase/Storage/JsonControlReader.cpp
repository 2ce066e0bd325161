// The JSON descriptor reader's control side: control records, control skins and files, layouts, texts.
#include <algorithm>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Storage/JsonRead.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinReaderContext.h"

namespace ZQ {

using namespace JsonRead;

namespace {

// Control records nest through control skins; deeper than this is refused as a broken skin.
constexpr int32_t kMaxControlNesting = 64;

// Counts one level for each ReadControlDescriptor call still running, including calls reached
// again through BuildControlSkin and ReadExternalControlSkin. The counter lives in the control
// file cache, so every reader that shares that cache adds to the same count.
class NestingGuard {
public:
    explicit NestingGuard(int32_t& depth) : mDepth(depth)
    {
        // A constructor that throws gets no destructor call, so the increment is undone here
        // before throwing. For example, depth 64 becomes 65, which is over the limit, so it goes
        // back to 64 and the error is raised.
        if (++mDepth > kMaxControlNesting) {
            --mDepth;
            ThrowError("failed to load control skin");
        }
    }
    // Runs on normal return and during unwinding from any later throw, so the shared depth returns
    // to its value before the call either way.
    ~NestingGuard() { --mDepth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int32_t& mDepth;
};

// Numbers first, the reference last, as the records have always been read.
LLayoutDescriptor::PositionSpec ReadPosition(const Json& record)
{
    LLayoutDescriptor::PositionSpec spec;
    spec.anchor = ToFloat(Required(record, "anchor"));
    spec.docked = ToBool(Required(record, "docked"));
    spec.relative = ToFloat(Required(record, "relOffset"));
    // The offset is read as a saturated 32-bit integer and then widened, so 2.7 in the document
    // becomes 2.0 and 1e12 becomes 2147483647.0.
    spec.absolute = static_cast<double>(ToInt32(Required(record, "absOffset")));
    LLayoutDescriptor::ParsePositionReference(ToWString(Required(record, "reference")), spec);
    return spec;
}

// limit picks the parser for the reference text. ReadLayout passes true for "minSize" and
// "maxSize" and false for "size".
LLayoutDescriptor::SizeSpec ReadSize(const Json& record, bool limit)
{
    LLayoutDescriptor::SizeSpec spec;
    spec.relative = ToFloat(Required(record, "relOffset"));
    spec.absolute = static_cast<double>(ToInt32(Required(record, "absOffset")));
    const WString reference = ToWString(Required(record, "reference"));
    if (limit)
        LLayoutDescriptor::ParseLimitReference(reference, spec);
    else
        LLayoutDescriptor::ParseSizeReference(reference, spec);
    return spec;
}

// Only the three exact lowercase words are accepted. Any other string raises the reader error, and
// a value that is not a string raises ToText's type error.
LFontDescriptor::TextOverflow ReadOverflow(const Json& value)
{
    const std::string& text = ToText(value);
    if (text == "clip")
        return LFontDescriptor::kOverflowClip;
    if (text == "expand")
        return LFontDescriptor::kOverflowExpand;
    if (text == "wrap")
        return LFontDescriptor::kOverflowWrap;
    ThrowError("unexpected text overflow type value");
}

}  // namespace

// Order of work: take a nesting level, read the three required names and the optional storage
// kind, find a descriptor for the class and skin, then name it and overwrite its string table,
// create params, font and layout from the record. Any throw drops the descriptor.
RCPtr<LControlDescriptor> JsonSkinStorageBackend::ReaderContext::ReadControlDescriptor(
    const Json& record, const RCPtr<LControlDescriptor>& owner)
{
    NestingGuard nesting(mControlFileCache->depth);
    const WString name = ToWString(Required(record, "name"));
    const WString className = ToWString(Required(record, "class"));
    const WString skinName = ToWString(Required(record, "skin"));
    bool external = false;
    // A missing "storage" key means internal. A present one must be the string "internal" or
    // "external".
    if (const Json* storage = Optional(record, "storage")) {
        const std::string& text = ToText(*storage);
        if (text == "external")
            external = true;
        else if (text != "internal")
            ThrowError("unexpected component storage type: " + text);
    }
    const WString key = MakeControlSkinKey(className, skinName);
    RCPtr<LControlDescriptor> descriptor;
    // For external storage, the control file is tried first. A failed read returns null, and the
    // skin indexed in this document under the same key is used instead.
    if (external)
        descriptor = ReadExternalControlSkin(className, skinName, name);
    if (!descriptor)
        descriptor = GetControlSkin(key);
    // Raised when neither the control file nor the document's index has the class and skin. The
    // text is the same one the nesting limit uses.
    if (!descriptor)
        ThrowError("failed to load control skin");
    // The descriptor is a fresh copy made for this record, so naming it and attaching the owner
    // touches no other control of the same skin.
    descriptor->SetNameInSkin(name, owner);

    const Json* strings = Optional(record, "stringTable");
    // When the record has no "stringTable", an empty pointer is passed, not the table copied from
    // the skin.
    descriptor->SetStringTable(strings ? ReadStringTable(*strings) : RCPtr<LStringTable>());
    const Json* params = Optional(record, "createParams");
    descriptor->SetCreateParams(params ? ReadCreateParams(*params) : RCPtr<LCreateParamTable>());

    bool inheritsFromParent = true;
    // ReadControlFont always returns a font: a default one when the record has no "font" key. The
    // descriptor receives a CreateCopy of it.
    const RCPtr<LFontDescriptor> font = ReadControlFont(record, inheritsFromParent);
    RCPtr<LFontDescriptor> fontCopy;
    font->CreateCopy(fontCopy);
    descriptor->SetFont(fontCopy);
    descriptor->SetFontInheritsFromParent(inheritsFromParent);

    // An equal layout already there is kept (S_FALSE), so copies of one skin can share it.
    (void)descriptor->SetLayoutDescriptor(ReadLayout(Required(record, "layout")));
    return descriptor;
}

// The value must be an array. Records are read in document order, and all of them get the same
// owner. A throw from any record discards the partial list.
LAppSkin::ControlList JsonSkinStorageBackend::ReaderContext::ReadControlDescriptors(
    const Json& value, const RCPtr<LControlDescriptor>& owner)
{
    const Json& records = ExpectArray(value);
    LAppSkin::ControlList controls(0, static_cast<uint32_t>(records.size()));
    for (const Json& record : records)
        controls.AddItem(ReadControlDescriptor(record, owner));
    return controls;
}

// Returns null only when the key is neither built nor indexed. A skin is built from its index
// entry at most once, because it is cached only after a successful build. Callers always get a
// derived copy, never the cached descriptor.
RCPtr<LControlDescriptor> JsonSkinStorageBackend::ReaderContext::GetControlSkin(const WString& key)
{
    RCPtr<LControlDescriptor> stored;
    auto built = mControlSkins.find(key);
    if (built != mControlSkins.end()) {
        stored = built->second;
    } else {
        auto indexed = mControlSkinIndex.find(key);
        if (indexed == mControlSkinIndex.end())
            return nullptr;
        // A control skin is kept only once built; one that contains itself would be built without end.
        if (!mControlSkinsInProgress.insert(key).second)
            ThrowError("failed to load control skin");
        // The in-progress mark is removed on failure too. Otherwise a later lookup of this key
        // would be reported as a loop. Nothing is cached on failure, so a later call tries the
        // build again.
        try {
            stored = BuildControlSkin(*indexed->second);
        } catch (...) {
            mControlSkinsInProgress.erase(key);
            throw;
        }
        mControlSkinsInProgress.erase(key);
        // For example, skin A whose sub-controls contain another A would reach this key again
        // during its own build. The insert above then fails before anything is stored.
        mControlSkins.emplace(key, stored);
    }
    // Every control gets descriptors of its own, so reading one control's layout changes no other.
    RCPtr<LControlDescriptor> copy;
    // The derived copy gets an empty name. ReadControlDescriptor names it later.
    stored->CreateDerived(copy, WString());
    // Each of the four parts is copied only when the stored skin has one.
    if (stored->GetLayout()) {
        RCPtr<LLayoutDescriptor> layout;
        stored->GetLayout()->CreateCopy(layout);
        (void)copy->SetLayoutDescriptor(layout);
    }
    if (stored->GetCreateParams()) {
        RCPtr<LCreateParamTable> params;
        // Rebuilt from the stored parameter map instead of sharing the stored table.
        LCreateParamTable::Create(params, stored->GetCreateParams()->GetParams());
        copy->SetCreateParams(params);
    }
    if (stored->GetStringTable()) {
        // The entries and the language id are carried over separately into the new table.
        RCPtr<LStringTable> table(new LStringTable(stored->GetStringTable()->GetEntries()));
        table->SetLcid(stored->GetStringTable()->GetLcid());
        copy->SetStringTable(table);
    }
    if (stored->GetFont()) {
        RCPtr<LFontDescriptor> font;
        stored->GetFont()->CreateCopy(font);
        copy->SetFont(font);
    }
    return copy;
}

// Builds a skin from its index entry: the looks, a skin descriptor with empty extra strings, and
// an unnamed control without owner. Its sub-controls are read with this control as owner, which
// can reach GetControlSkin again for other keys.
RCPtr<LControlDescriptor> JsonSkinStorageBackend::ReaderContext::BuildControlSkin(const Json& entry)
{
    const WString className = ToWString(Required(entry, "class"));
    const WString skinName = ToWString(Required(entry, "skin"));
    const RCPtr<LSkinDescriptor::LookList> looks = ReadLookList(Required(entry, "lookList"));
    RCPtr<LSkinDescriptor> skin;
    LSkinDescriptor::Create(skin, skinName, className, WString(), WString(), WString());
    skin->SetLookList(looks);
    RCPtr<LControlDescriptor> control;
    LControlDescriptor::Create(control, className, WString(), nullptr);
    (void)control->SetSkinDescriptor(skin);
    if (const Json* subControls = Optional(entry, "subControls")) {
        LAppSkin::ControlList children = ReadControlDescriptors(*subControls, control);
        // Layout order, equal orders by name, whatever the document's order.
        std::vector<RCPtr<LControlDescriptor>> sorted;
        for (const RCPtr<LControlDescriptor>& child : children)
            sorted.push_back(child);
        // The sort is stable, so children that compare equal keep their document order.
        std::stable_sort(sorted.begin(), sorted.end(), &LControlDescriptor::SubControlLess);
        const RCPtr<LSkinDescriptor::SubControlList> list = LSkinDescriptor::SubControlList::Create();
        for (const RCPtr<LControlDescriptor>& child : sorted)
            list->AddItem(child);
        control->GetSkinDescriptor()->SetSubControlList(list);
    }
    return control;
}

// The control file is read with this context's base path, suffixes and shared cache. Any failing
// HRESULT gives null so the caller can fall back. Unlike BuildControlSkin, the control takes the
// record's name here.
RCPtr<LControlDescriptor> JsonSkinStorageBackend::ReaderContext::ReadExternalControlSkin(
    const WString& className, const WString& skinName, const WString& controlName)
{
    RCPtr<LSkinDescriptor> skin;
    if (FAILED(ReadControlFile(skin, mBasePath, className, skinName, mSuffixes, *mControlFileCache)))
        return nullptr;
    RCPtr<LControlDescriptor> control;
    LControlDescriptor::Create(control, className, controlName, nullptr);
    (void)control->SetSkinDescriptor(skin);
    return control;
}

// Like BuildControlSkin, but sub-controls have no owner and keep document order without sorting.
// Each sub-control gets an identifier made from the class, the skin and its own control name.
RCPtr<LSkinDescriptor> JsonSkinStorageBackend::ReaderContext::ReadControlFileSkin(const Json& document,
                                                                                  const WString& className,
                                                                                  const WString& skinName)
{
    const RCPtr<LSkinDescriptor::LookList> looks = ReadLookList(Required(document, "lookList"));
    RCPtr<LSkinDescriptor> skin;
    LSkinDescriptor::Create(skin, skinName, className, WString(), WString(), WString());
    skin->SetLookList(looks);
    if (const Json* subControls = Optional(document, "subControls")) {
        LAppSkin::ControlList children = ReadControlDescriptors(*subControls, nullptr);
        const RCPtr<LSkinDescriptor::SubControlList> list = LSkinDescriptor::SubControlList::Create();
        for (const RCPtr<LControlDescriptor>& child : children) {
            RCPtr<LControlIdentifier> identifier;
            LControlIdentifier::GetIdentifier(identifier, className, skinName, child->GetControlName());
            (void)child->SetIdentifier(identifier);
            list->AddItem(child);
        }
        skin->SetSubControlList(list);
    }
    // Marks a skin kept in a file of its own.
    skin->SetFlag(1);
    return skin;
}

// A null entry keeps an empty look at its position, so later positions keep their indexes:
// ["normal", null, "pressed"] gives three entries with the middle one empty. Any other name must
// match a look read by ReadLook for this document.
RCPtr<LSkinDescriptor::LookList> JsonSkinStorageBackend::ReaderContext::ReadLookList(const Json& value) const
{
    const Json& names = ExpectArray(value);
    const RCPtr<LSkinDescriptor::LookList> looks = LSkinDescriptor::LookList::Create(
        0, static_cast<uint32_t>(names.size()));
    for (const Json& name : names) {
        ConstRCPtr<LLookDescriptor> look;
        if (!name.is_null()) {
            look = FindLook(ToWString(name));
            if (!look)
                ThrowError("look not found");
        }
        looks->AsConstArray().AddItem(look);
    }
    return looks;
}

// Entries are keyed by id, and the first record of an id and the first text of a language are
// kept. The "lcid" value must be a JSON number; a bool is refused here even though ToInt32 would
// take it. A negative lcid saturates and then wraps, so -1 becomes 4294967295.
RCPtr<LStringTable> JsonSkinStorageBackend::ReaderContext::ReadStringTable(const Json& value)
{
    LStringTable::EntryMap entries;
    for (const Json& record : ExpectArray(value)) {
        const WString id = ToWString(Required(record, "id"));
        LStringTable::StringEntry entry;
        if (const Json* help = Optional(record, "help"))
            entry.helpText = ToWString(*help);
        for (const Json& translation : Required(record, "strings")) {
            const Json& lcid = Required(translation, "lcid");
            if (!lcid.is_number())
                throw Json::type_error::create(
                    302, std::string("type must be number, but is ") + lcid.type_name(), &lcid);
            // The first text of a language wins.
            entry.texts.emplace(static_cast<uint32_t>(ToInt32(lcid)),
                                ToWString(Required(translation, "text")));
        }
        // The first entry of an id wins.
        entries.emplace(id, entry);
    }
    // Entered one by one so every id joins the known ids, as a table made from the map would.
    RCPtr<LStringTable> table(new LStringTable(LStringTable::EntryMap()));
    for (const auto& [id, entry] : entries)
        (void)table->SetString(id.GetString(), entry);
    return table;
}

// Each record needs the string keys "id", "type" and "value". The value is stored as text whatever
// its declared type. The type must be exactly one of four words.
RCPtr<LCreateParamTable> JsonSkinStorageBackend::ReaderContext::ReadCreateParams(const Json& value)
{
    RCPtr<LCreateParamTable> params;
    LCreateParamTable::Create(params, LCreateParamTable::ParamMap());
    for (const Json& record : ExpectArray(value)) {
        const WString id = ToWString(Required(record, "id"));
        const std::string& typeText = ToText(Required(record, "type"));
        const WString text = ToWString(Required(record, "value"));
        // The default is overwritten on every path that does not throw.
        LCreateParamTable::ParamType type = LCreateParamTable::kString;
        if (typeText == "bool")
            type = LCreateParamTable::kBoolean;
        else if (typeText == "integer")
            type = LCreateParamTable::kInteger;
        else if (typeText == "real")
            type = LCreateParamTable::kReal;
        else if (typeText == "string")
            type = LCreateParamTable::kString;
        else
            ThrowError("unexpected create param type value");
        (void)params->SetParam(id.GetString(), text, type);
    }
    return params;
}

// Every key is required. A missing or ill-typed one throws, and the partly filled layout is
// dropped.
RCPtr<LLayoutDescriptor> JsonSkinStorageBackend::ReaderContext::ReadLayout(const Json& record)
{
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->SetClip(ToBool(Required(record, "clip")));
    layout->SetZOrder(ToInt32(Required(record, "zOrder")));
    layout->SetTabStop(ToInt32(Required(record, "tabStop")));
    layout->SetVisible(ToBool(Required(record, "visible")));
    layout->SetLayoutOrder(ToInt32(Required(record, "lOrder")));
    const char* placementKeys[] = {"xPlacement", "yPlacement"};
    const LLayoutDescriptor::Axis axes[] = {LLayoutDescriptor::kX, LLayoutDescriptor::kY};
    // Index 0 pairs "xPlacement" with kX, and index 1 pairs "yPlacement" with kY. All four specs
    // of an axis are read before any of them is set.
    for (int i = 0; i < 2; ++i) {
        const Json& placement = Required(record, placementKeys[i]);
        const LLayoutDescriptor::PositionSpec position = ReadPosition(Required(placement, "position"));
        const LLayoutDescriptor::SizeSpec size = ReadSize(Required(placement, "size"), false);
        const LLayoutDescriptor::SizeSpec minSize = ReadSize(Required(placement, "minSize"), true);
        const LLayoutDescriptor::SizeSpec maxSize = ReadSize(Required(placement, "maxSize"), true);
        layout->SetPosition(axes[i], position);
        layout->SetSize(axes[i], size);
        layout->SetMinSize(axes[i], minSize);
        layout->SetMaxSize(axes[i], maxSize);
    }
    return layout;
}

// Without a "font" key the result is a default font and inheritsFromParent stays true. With one,
// only the keys present override a new default font. Only "inheritsFromParent" can set the flag to
// false.
RCPtr<LFontDescriptor> JsonSkinStorageBackend::ReaderContext::ReadControlFont(const Json& record,
                                                                              bool& inheritsFromParent)
{
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    inheritsFromParent = true;
    const Json* fontRecord = Optional(record, "font");
    if (!fontRecord)
        return font;
    LFontDescriptor::Create(font);
    if (const Json* value = Optional(*fontRecord, "sizeIsRelative"))
        font->SetSizeIsRelative(ToBool(*value));
    if (const Json* value = Optional(*fontRecord, "family"))
        font->SetFamily(ToWString(*value));
    if (const Json* value = Optional(*fontRecord, "size"))
        font->SetSize(ToFloat(*value));
    if (const Json* value = Optional(*fontRecord, "style"))
        font->SetStyle(ToInt32(*value));
    if (const Json* value = Optional(*fontRecord, "xOverflow"))
        font->SetXOverflow(ReadOverflow(*value));
    if (const Json* value = Optional(*fontRecord, "yOverflow"))
        font->SetYOverflow(ReadOverflow(*value));
    if (const Json* value = Optional(*fontRecord, "inheritsFromParent"))
        inheritsFromParent = ToBool(*value);
    return font;
}

}  // namespace ZQ
