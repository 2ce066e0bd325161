// ZQ::LControlFactory: construction, skin storage access, control classes and creation, descriptor loading.
#include "ZQFramework/ControlBase/Window/ControlFactory.h"

#include <utility>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptorSource.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Storage/XmlSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/ObjectBase/FunctionName.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

namespace ZQ {

namespace {

// The factory whose storage the registries use; set only by Install.
LControlFactory* gInstalledFactory = nullptr;

const RCPtr<LControlDescriptor>& NullDescriptor()
{
    static const RCPtr<LControlDescriptor>* const null = new RCPtr<LControlDescriptor>();
    return *null;
}

const ConstRCPtr<LAppSkin>& NullAppSkin()
{
    static const ConstRCPtr<LAppSkin>* const null = new ConstRCPtr<LAppSkin>();
    return *null;
}

// The application name the first XML skins load found; immortal like every process-wide record.
struct XmlApplicationName {
    WString name;
    bool captured = false;
};

XmlApplicationName& GetXmlApplicationNameRecord()
{
    static XmlApplicationName* const record = new XmlApplicationName;
    return *record;
}

// The folder and the name with one separator between them.
WString JoinPath(const WString& folder, const char16_t* name)
{
    // An empty folder gives the bare name, for example "" and "Skins.xml" give "Skins.xml"; this
    // early return also keeps the last-character read below from indexing an empty string.
    if (folder.IsEmpty())
        return WString(name);
    // A folder that already ends in either slash is joined as it is, so "C:/skin/" gives
    // "C:/skin/Skins.xml"; any other folder gets "/" added, so "skin" gives "skin/Skins.xml".
    const char16_t last = folder.GetString()[folder.GetLength() - 1];
    if (last == u'/' || last == u'\\')
        return folder + WString(name);
    return folder + WString(u"/") + WString(name);
}

// The registry's own pointer to a look the backend built (built looks are always registered).
RCPtr<LLookDescriptorBase> RegisteredLook(const ConstRCPtr<LLookDescriptorBase>& look)
{
    // A null look returns null without scanning the registry.
    if (!look)
        return RCPtr<LLookDescriptorBase>();
    // The search is linear and compares raw pointers, so the registry's mutable pointer to the
    // same object is returned; a look missing from the registry gives null.
    for (uint32_t i = 0; i < LLookDescriptorBase::Registry::GetCount(); ++i) {
        const RCPtr<LLookDescriptorBase>& entry = LLookDescriptorBase::Registry::GetAt(i);
        if (entry.Get() == look.Get())
            return entry;
    }
    return RCPtr<LLookDescriptorBase>();
}

}  // namespace

// Built once as "Application.dsc" and never freed, so the returned reference stays valid for the
// whole process.
const WString& LControlFactory::GetApplicationDescriptorName()
{
    static const WString* const name = new WString(WString(u"Application") + WString(u".") + WString(u"dsc"));
    return *name;
}

LControlFactory::LControlFactory(const WString& basePath, std::unique_ptr<IXmlSkinStorageBackend> xmlBackend,
                                 std::unique_ptr<IJsonSkinStorageBackend> jsonBackend)
    : mBasePath(basePath), mXmlBackend(std::move(xmlBackend)), mJsonBackend(std::move(jsonBackend))
{
    // The skin project's folder comes from the skin editor, which this program never points anywhere.
}

// The default XML backend starts with an empty base path; LoadXmlApplicationDescriptor sets the
// real one before each load.
void LControlFactory::Create(RCPtr<LControlFactory>& out, const WString& basePath)
{
    Create(out, basePath, std::make_unique<XmlSkinStorageBackend>(WString()),
           std::make_unique<JsonSkinStorageBackend>());
}

void LControlFactory::Create(RCPtr<LControlFactory>& out, const WString& basePath,
                             std::unique_ptr<IXmlSkinStorageBackend> xmlBackend,
                             std::unique_ptr<IJsonSkinStorageBackend> jsonBackend)
{
    // Both checks run before any allocation, because every other method dereferences the two
    // backends without checking them; a throw leaves out unchanged.
    THROW_IF_NULL(xmlBackend, "XML skin storage");
    THROW_IF_NULL(jsonBackend, "JSON skin storage");
    out = RCPtr<LControlFactory>(
        new LControlFactory(basePath, std::move(xmlBackend), std::move(jsonBackend)));
}

LControlFactory::~LControlFactory()
{
    // Uninstall acts only when this factory is the installed one, so destroying a factory that was
    // never installed, or was replaced by another's Install, leaves the current registrations
    // alone.
    Uninstall();
}

void LControlFactory::Install()
{
    // A later Install on another factory overwrites all of these hooks, and this factory's
    // Uninstall then does nothing. The lambdas capture this, so they are cleared again when the
    // factory is destroyed.
    gInstalledFactory = this;
    // Skin images are named as files or "::" resources, so bitmaps load them the way the stores do.
    LBitmap::SetImageLoader(&LoadFileOrResource);
    LLookDescriptorBase::Registry::SetStorageAccess(
        [this](const WString& name) {
            ConstRCPtr<LLookDescriptorBase> look;
            LoadLook(look, name);
            // The backend hands back a const look, and the registry callback returns its own
            // mutable pointer to that same object.
            return RegisteredLook(look);
        },
        [this](WStringArray& names) { GetLookNames(names); });
    LNonClientList::Registry::SetStorageAccess(
        [this](const WString& name) {
            RCPtr<LNonClientList> list;
            LoadNonClientList(list, name);
            return list;
        },
        [this](WStringArray& names) { GetNonClientListNames(names); });
    LVisualPartDescriptor::Registry::SetStorageAccess(
        [this](const WString& name) {
            RCPtr<LVisualPartDescriptor> part;
            LoadVisualPart(part, name);
            return part;
        },
        [this](WStringArray& names) { GetPartNames(names); });
    // The descriptor is read at the moment of each call, so a later load or
    // SetApplicationDescriptor is seen without calling Install again.
    SetApplicationDescriptorSource([this]() { return mApplicationDescriptor; });
}

void LControlFactory::Uninstall()
{
    if (gInstalledFactory != this)
        return;
    gInstalledFactory = nullptr;
    // Empty function objects detach the bitmap loader, all three registries and the descriptor
    // source, undoing each hook that Install set.
    LBitmap::SetImageLoader(nullptr);
    LLookDescriptorBase::Registry::SetStorageAccess({}, {});
    LNonClientList::Registry::SetStorageAccess({}, {});
    LVisualPartDescriptor::Registry::SetStorageAccess({}, {});
    SetApplicationDescriptorSource({});
}

ZQRESULT LControlFactory::SetApplicationDescriptor(const ConstRCPtr<LApplicationDescriptor>& descriptor)
{
    // Only the descriptor is replaced; the skin index, language and active backend keep their
    // values.
    mApplicationDescriptor = descriptor;
    return S_OK;
}

ZQRESULT LControlFactory::SetCurrentSkinIndex(int32_t index)
{
    // Not range checked: with 2 app skins, an index of 5 makes GetCurrentAppSkin return the null
    // skin.
    mCurrentSkinIndex = index;
    return S_OK;
}

// Skin storage.

void LControlFactory::GetImageFileNames(WStringArray& names) const
{
    // The active backend is set by LoadApplicationDescriptor; before any successful load it is
    // kNoBackend, and the list is emptied.
    if (mActiveBackend == kXmlBackend)
        mXmlBackend->GetImageFileNames(names);
    else if (mActiveBackend == kJsonBackend)
        mJsonBackend->GetImageFileNames(names);
    else
        (void)names.Clear();
}

void LControlFactory::ResolveImagePath(WString& path, const WString& imageName) const
{
    if (mActiveBackend == kXmlBackend)
        mXmlBackend->ResolveImagePath(path, imageName);
    else if (mActiveBackend == kJsonBackend)
        mJsonBackend->ResolveImagePath(path, imageName);
    else
        path = WString();
}

void LControlFactory::LoadLook(ConstRCPtr<LLookDescriptorBase>& out, const WString& name) const
{
    // Looks, lists and parts are read from the JSON backend even when the descriptor came from
    // XML.
    mJsonBackend->LoadLook(out, name);
}

void LControlFactory::LoadNonClientList(RCPtr<LNonClientList>& out, const WString& name) const
{
    mJsonBackend->LoadNonClientList(out, name);
}

void LControlFactory::LoadVisualPart(RCPtr<LVisualPartDescriptor>& out, const WString& name) const
{
    mJsonBackend->LoadPart(out, name);
}

void LControlFactory::GetLookNames(WStringArray& names) const
{
    mJsonBackend->GetLookNames(names);
}

void LControlFactory::GetNonClientListNames(WStringArray& names) const
{
    mJsonBackend->GetNonClientListNames(names);
}

void LControlFactory::GetPartNames(WStringArray& names) const
{
    mJsonBackend->GetPartNames(names);
}

ZQRESULT LControlFactory::ExportApplicationSkin(const ConstRCPtr<LApplicationDescriptor>&) const
{
    // The empty-folder check comes first, so callers see E_FAIL before E_NOTIMPL.
    if (mSkinFolder.IsEmpty())
        return E_FAIL;
    // The skin files' writer belongs to the skin editor, which no build has yet.
    return E_NOTIMPL;
}

// Control classes and creation.

ZQRESULT LControlFactory::RegisterControlClass(const WString& className, ControlCreateFunction function)
{
    (void)mClassRegistry.emplace(className, function);
    // emplace keeps an existing entry, so registering the same name again changes nothing and
    // still returns S_OK.
    return S_OK;
}

ZQRESULT LControlFactory::GetControlCreateFunction(const WString& className,
                                                   ControlCreateFunction& function) const
{
    const auto found = mClassRegistry.find(className);
    // An unknown name throws instead of returning an error code, so the assignment below runs only
    // on a hit.
    if (found == mClassRegistry.end()) {
        // The text names the factory's own source and line, as the application's logs always have.
        ThrowRuntimeErrorString(
            ErrorText("Runtime Error", {}, ZQ_FUNCTION_NAME, "ZQFramework/ControlBase/ControlFactory", 54));
    }
    function = found->second;
    return S_OK;
}

void LControlFactory::CreateControl(RCPtr<LControl>& out, const RCPtr<LControlDescriptor>& descriptor,
                                    const ConstRCPtr<LControl>& parent) const
{
    if (!descriptor) {
        out = RCPtr<LControl>();
        return;
    }
    // The create function is cached on the descriptor. The first creation resolves it by class
    // name, which throws for an unregistered class, and stores it so later creations skip the map.
    ControlCreateFunction function = descriptor->GetCreateFunction();
    if (!function) {
        (void)GetControlCreateFunction(descriptor->GetClassName(), function);
        descriptor->SetCreateFunction(function);
    }
    // A class registered with an empty function ends here, and it gets looked up again on every
    // creation.
    if (!function) {
        out = RCPtr<LControl>();
        return;
    }
    (void)function(out, parent, descriptor);
}

void LControlFactory::CreateControlByName(RCPtr<LControl>& out, const WString& controlName,
                                          const RCPtr<LRootWindow>& rootWindow,
                                          const ConstRCPtr<LAppSkin>& appSkin) const
{
    // A copy of the pointer is kept, so the descriptor stays alive while the control is built.
    const RCPtr<LControlDescriptor> descriptor = FindControlDescriptor(controlName, appSkin);
    if (!descriptor) {
        out = RCPtr<LControl>();
        return;
    }
    // A window's top control always starts visible, whatever its stored layout says.
    if (descriptor->GetLayout())
        descriptor->GetLayout()->SetVisible(true);
    // The control is created with a null parent, as a top-level control. Its layout's visibility
    // was set on the shared descriptor, so that change remains for later creations from it.
    CreateControl(out, descriptor, NullRCPtr<LControl>());
    if (out)
        VERIFY_SUCCEEDED(out->SetRootWindow(rootWindow));
}

const ConstRCPtr<LAppSkin>& LControlFactory::GetCurrentAppSkin() const
{
    // A missing descriptor or a negative index both give the immortal null skin, which lets the
    // method return a reference.
    if (!mApplicationDescriptor || mCurrentSkinIndex < 0)
        return NullAppSkin();
    const LApplicationDescriptor::AppSkinList& skins = mApplicationDescriptor->GetAppSkins();
    // Negative indexes were excluded above, so the unsigned cast compares correctly: with 2 skins,
    // index 2 gives null.
    if (static_cast<uint32_t>(mCurrentSkinIndex) >= skins.GetCount())
        return NullAppSkin();
    return skins.GetAt(static_cast<uint32_t>(mCurrentSkinIndex));
}

const RCPtr<LControlDescriptor>& LControlFactory::FindControlDescriptor(
    const WString& controlName, const ConstRCPtr<LAppSkin>& appSkin) const
{
    // Even when an explicit skin is passed, a missing current skin makes the look-up fail.
    const ConstRCPtr<LAppSkin>& current = GetCurrentAppSkin();
    if (!current)
        return NullDescriptor();
    // The given skin is used when it is non-null; when it is the current skin, the current one is
    // used, which gives the same result.
    const LAppSkin& skin = appSkin && appSkin.Get() != current.Get() ? *appSkin : *current;
    // Only the skin's top-level controls are searched, and the first one with a matching name
    // wins.
    for (const RCPtr<LControlDescriptor>& descriptor : skin.GetControls()) {
        if (descriptor && descriptor->GetControlName() == controlName)
            return descriptor;
    }
    return NullDescriptor();
}

const RCPtr<LControlDescriptor>& LControlFactory::FindControlDescriptorInCurrentSkin(
    const WString& controlName, const ConstRCPtr<LAppSkin>& appSkin) const
{
    return FindControlDescriptor(controlName, appSkin);
}

ZQRESULT LControlFactory::ReapplySkin(const RCPtr<LControl>& control) const
{
    if (!control)
        return E_FAIL;
    // The control's name is looked up in the current app skin only.
    const RCPtr<LControlDescriptor> descriptor = FindControlDescriptor(control->GetName());
    if (!descriptor)
        return E_FAIL;
    return control->ApplyDescriptor(descriptor);
}

void LControlFactory::CreateDerivedDescriptor(RCPtr<LControlDescriptor>& out,
                                              const RCPtr<LControlDescriptor>& source,
                                              const RCPtr<LLayoutDescriptor>& layout,
                                              const WString& newName) const
{
    THROW_IF_NULL(source, "source descriptor");
    source->CreateDerived(out, newName);
    // S_FALSE (an equal layout) and E_INVALIDARG (no layout given) both keep the derived one's.
    (void)out->SetLayoutDescriptor(layout);
}

// The current app skin.

uint32_t LControlFactory::GetSkinCount() const
{
    // Without a descriptor there are no skins, so the count is 0.
    return mApplicationDescriptor ? mApplicationDescriptor->GetAppSkins().GetCount() : 0;
}

void LControlFactory::GetCurrentSkinStringTable(ConstRCPtr<LStringTable>& table) const
{
    const ConstRCPtr<LAppSkin>& skin = GetCurrentAppSkin();
    table = skin ? skin->GetStringTable() : ConstRCPtr<LStringTable>();
}

ZQRESULT LControlFactory::GetCurrentSkinFont(WString& family, float& size, uint32_t& style) const
{
    const ConstRCPtr<LAppSkin>& skin = GetCurrentAppSkin();
    if (!skin)
        return E_FAIL;
    const ConstRCPtr<LFontDescriptor>& font = skin->GetDefaultFont();
    if (!font)
        return S_FALSE;
    // A value that the font leaves unset is not written, so callers must preset their defaults.
    // For example, family "Arial", size 0.5 and style 0xFFFFFFFF write only the family and return
    // S_OK.
    ZQRESULT result = S_FALSE;
    if (!font->GetFamily().IsEmpty()) {
        family = font->GetFamily();
        result = S_OK;
    }
    // Sizes below 1 count as unset.
    if (font->GetSize() >= 1.0f) {
        size = font->GetSize();
        result = S_OK;
    }
    if (static_cast<uint32_t>(font->GetStyle()) != 0xFFFFFFFFu) {
        style = static_cast<uint32_t>(font->GetStyle());
        result = S_OK;
    }
    return result;
}

void LControlFactory::GetChildStringTable(ConstRCPtr<LStringTable>& table, const RCPtr<LControl>& control,
                                          const WString& childName) const
{
    if (!control) {
        table = ConstRCPtr<LStringTable>();
        return;
    }
    // A missing child, like a null control, yields a null table.
    const RCPtr<LControl>& child = control->FindChild(childName);
    table = child ? child->GetStringTable() : ConstRCPtr<LStringTable>();
}

void LControlFactory::CreateFrameworkStringTable(ConstRCPtr<LStringTable>& table)
{
    LStringTable::CreateFrameworkStringTable(table);
}

// Loading.

ZQRESULT LControlFactory::LoadApplicationDescriptor(const WString& path, uint32_t wantedLcid)
{
    // The JSON base path is the skin folder when one is set, otherwise the requested path.
    mJsonBackend->SetBasePath(mSkinFolder.IsEmpty() ? path : mSkinFolder);
    // Loaded aside, so a failed attempt leaves nothing behind for the XML attempt.
    ConstRCPtr<LApplicationDescriptor> loaded;
    ZQRESULT result = mJsonBackend->LoadApplicationDescriptor(loaded, GetApplicationDescriptorName());
    // S_FALSE also counts as success here. A null loaded descriptor leaves the tables empty, and
    // ChooseLanguage decides from an empty map.
    if (result >= 0) {
        mApplicationDescriptor = loaded;
        StringTableMap tables;
        if (loaded)
            loaded->CollectStringTables(tables);
        mCurrentLcid = static_cast<int32_t>(ChooseLanguage(tables, wantedLcid));
        mActiveBackend = kJsonBackend;
    } else {
        // When XML also fails, the backend drops to kNoBackend, but the previous descriptor is
        // kept, because the XML path assigns it only at its end.
        result = LoadXmlApplicationDescriptor(path, wantedLcid);
        mActiveBackend = result >= 0 ? kXmlBackend : kNoBackend;
    }
    // The index is reset to the first skin after every load, whether it succeeded or failed.
    mCurrentSkinIndex = 0;
    return result;
}

void LControlFactory::LocateXmlSources(const WString& folder, WString& applicationStrings,
                                       WString& frameworkStrings, WString& skins)
{
    // Only the exact folder "::" selects resources, for example "::APP_STRINGS",
    // "::FRAMEWORK_STRINGS" and "::APP_SKINS".
    if (folder == u"::") {
        applicationStrings = folder + WString(u"APP_STRINGS");
        frameworkStrings = folder + WString(u"FRAMEWORK_STRINGS");
        skins = folder + WString(u"APP_SKINS");
        return;
    }
    // Any other folder gives file paths such as "skins/StringTables.xml".
    applicationStrings = JoinPath(folder, u"StringTables.xml");
    frameworkStrings = JoinPath(folder, u"FrameworkStrings.xml");
    skins = JoinPath(folder, u"Skins.xml");
}

ZQRESULT LControlFactory::LoadXmlApplicationDescriptor(const WString& path, uint32_t wantedLcid)
{
    mXmlBackend->SetBasePath(path);
    WString applicationStrings;
    WString frameworkStrings;
    WString skinsSource;
    LocateXmlSources(path, applicationStrings, frameworkStrings, skinsSource);

    // String tables load before the skins; a failure here returns before the language or the
    // descriptor changes.
    ZQRESULT result = mXmlBackend->LoadStringTables(applicationStrings, frameworkStrings);
    if (result < 0)
        return result;
    const StringTableMap tables = mXmlBackend->GetStringTables();
    // The language is fixed here, so mCurrentLcid keeps this choice even if the skins load below
    // fails.
    mCurrentLcid = static_cast<int32_t>(ChooseLanguage(tables, wantedLcid));
    const uint32_t lcid = static_cast<uint32_t>(mCurrentLcid);

    result = mXmlBackend->Load(skinsSource);
    if (result < 0)
        return result;
    XmlApplicationName& applicationName = GetXmlApplicationNameRecord();
    // The name is recorded once per process, across every factory, and kept even if it is empty or
    // a later load names another application.
    if (!applicationName.captured) {
        applicationName.name = mXmlBackend->GetApplicationName();
        applicationName.captured = true;
    }

    RCPtrArray<LAppSkin, 1, 0> appSkins;
    const IArray<RCPtr<LControlDescriptor>>& roots = mXmlBackend->GetSkins();
    for (uint32_t i = 0; i < roots.GetCount(); ++i) {
        const RCPtr<LControlDescriptor>& root = roots.GetAt(i);
        // Null roots are skipped, so the app skin list can be shorter than the backend's list.
        if (!root)
            continue;
        ConstRCPtr<LStringTable> table;
        // The application table's key has an empty owner and the recorded application name. It is
        // the same key for every root, but each root gets its own copy with the chosen language
        // set, so the map's table is left untouched.
        const auto found = tables.find(StringTableKey(WString(), applicationName.name));
        if (found != tables.end() && found->second) {
            RCPtr<LStringTable> copy(new LStringTable(found->second->GetEntries()));
            copy->SetLcid(lcid);
            table = copy;
        }
        AssignChildStringTables(root, lcid, tables);
        // The empty list is used when the root has no skin descriptor or no sub-control list.
        const RCPtrArray<LControlDescriptor, 1, 0> none;
        const RCPtr<LSkinDescriptor>& skin = root->GetSkinDescriptor();
        RCPtr<LAppSkin> appSkin;
        LAppSkin::Create(
            appSkin, AppSkinName(root->GetIdentitySkinName()), root->GetFont(), table,
            skin && skin->GetSubControlList()
                ? static_cast<const IIterable<RCPtr<LControlDescriptor>>&>(*skin->GetSubControlList())
                : none);
        (void)appSkins.AddItem(appSkin);
    }
    RCPtr<LApplicationDescriptor> descriptor;
    // The descriptor gets the factory's base path, not the path that was just loaded.
    LApplicationDescriptor::Create(descriptor, mBasePath, appSkins);
    mApplicationDescriptor = descriptor;
    // Here result is the skins load's non-negative code.
    return result;
}

void LControlFactory::AssignChildStringTables(const RCPtr<LControlDescriptor>& descriptor, uint32_t lcid,
                                              const StringTableMap& tables)
{
    // The recursion stops at descriptors without a sub-control list, so its depth follows the
    // nesting of the skin.
    if (!descriptor || !descriptor->GetSkinDescriptor() ||
        !descriptor->GetSkinDescriptor()->GetSubControlList())
        return;
    // The owner is the class name when the descriptor has an identifier, otherwise the recorded
    // XML application name. For example, an application "App" with a child "OkButton" gives the
    // key ("App", "OkButton").
    const WString owner = descriptor->GetIdentifier() ? descriptor->GetClassName() : GetXmlApplicationName();
    for (const RCPtr<LControlDescriptor>& child : *descriptor->GetSkinDescriptor()->GetSubControlList()) {
        if (!child)
            continue;
        // A missing key leaves the child's existing table in place.
        const auto found = tables.find(StringTableKey(owner, child->GetControlName()));
        if (found != tables.end() && found->second) {
            RCPtr<LStringTable> copy(new LStringTable(found->second->GetEntries()));
            copy->SetLcid(lcid);
            child->SetStringTable(copy);
        }
        // Every non-null child is descended into, whether or not it matched.
        AssignChildStringTables(child, lcid, tables);
    }
}

bool LControlFactory::IsLanguageAvailable(const StringTableMap& tables, uint32_t lcid)
{
    return LStringTable::IsLanguageAvailable(tables, lcid);
}

uint32_t LControlFactory::ChooseLanguage(const StringTableMap& tables, uint32_t wanted)
{
    return LStringTable::ChooseLanguage(tables, wanted);
}

const WString& LControlFactory::GetXmlApplicationName()
{
    // Empty until the first XML skins load.
    return GetXmlApplicationNameRecord().name;
}

}  // namespace ZQ
