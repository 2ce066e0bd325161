// ZQ::LControlFactory: the application's skin manager: descriptor, language, skin storage and control classes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/IJsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Skin/IXmlSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LControl;
class LRootWindow;

// One per application (the framework application keeps it). It owns the two skin storage
// backends and, while it is the installed application factory, serves the skin object
// registries' loading by name and the descriptor look-ups. User-interface thread only.
class LControlFactory : public virtual LRefCountedObject {
public:
    // Which store the descriptor came from.
    enum Backend : int32_t { kNoBackend = 0, kXmlBackend = 1, kJsonBackend = 2 };

    // The descriptor name of the JSON store.
    static const WString& GetApplicationDescriptorName();

    // A factory whose backends fail every load (until the storage backends are built).
    static void Create(RCPtr<LControlFactory>& out, const WString& basePath);
    // A factory over the given backends.
    static void Create(RCPtr<LControlFactory>& out, const WString& basePath,
                       std::unique_ptr<IXmlSkinStorageBackend> xmlBackend,
                       std::unique_ptr<IJsonSkinStorageBackend> jsonBackend);
    ~LControlFactory() override;

    // Makes this the application's factory: the look, non-client list and part registries load and
    // list through its JSON backend, and the descriptor look-ups read its descriptor. Destroying it,
    // or Uninstall, takes all of that away again.
    void Install();
    void Uninstall();

    // The descriptor, language and skin index.
    ConstRCPtr<LApplicationDescriptor> GetApplicationDescriptor() const { return mApplicationDescriptor; }
    ZQRESULT SetApplicationDescriptor(const ConstRCPtr<LApplicationDescriptor>& descriptor);
    // Stored unchecked; an index outside the app skins means there is no current skin.
    ZQRESULT SetCurrentSkinIndex(int32_t index);
    int32_t GetCurrentSkinIndex() const { return mCurrentSkinIndex; }
    int32_t GetCurrentLcid() const { return mCurrentLcid; }
    int32_t GetActiveBackend() const { return mActiveBackend; }
    const WString& GetBasePath() const { return mBasePath; }
    const WString& GetSkinFolder() const { return mSkinFolder; }

    // Skin storage: images by the active backend; looks, lists and parts always from JSON.
    void GetImageFileNames(WStringArray& names) const;
    void ResolveImagePath(WString& path, const WString& imageName) const;
    void LoadLook(ConstRCPtr<LLookDescriptorBase>& out, const WString& name) const;
    void LoadNonClientList(RCPtr<LNonClientList>& out, const WString& name) const;
    void LoadVisualPart(RCPtr<LVisualPartDescriptor>& out, const WString& name) const;
    void GetLookNames(WStringArray& names) const;
    void GetNonClientListNames(WStringArray& names) const;
    void GetPartNames(WStringArray& names) const;
    // E_FAIL while the skin folder is empty, which it always is in this program.
    ZQRESULT ExportApplicationSkin(const ConstRCPtr<LApplicationDescriptor>& descriptor) const;

    // Control classes. The first registration of a name wins; returns 0.
    ZQRESULT RegisterControlClass(const WString& className, ControlCreateFunction function);
    // Raises a runtime error for a name never registered. Returns 0.
    ZQRESULT GetControlCreateFunction(const WString& className, ControlCreateFunction& function) const;

    // Control creation. An unregistered class raises (see GetControlCreateFunction); a class
    // registered without function gives null.
    void CreateControl(RCPtr<LControl>& out, const RCPtr<LControlDescriptor>& descriptor,
                       const ConstRCPtr<LControl>& parent) const;
    // The top-level control of that name, made visible and handed the root window; null when no
    // top-level descriptor carries the name. A descriptor without layout is created as it is.
    void CreateControlByName(RCPtr<LControl>& out, const WString& controlName,
                             const RCPtr<LRootWindow>& rootWindow,
                             const ConstRCPtr<LAppSkin>& appSkin = ConstRCPtr<LAppSkin>()) const;
    // The first top-level descriptor of that name in the current app skin (or the given one);
    // the shared null descriptor without descriptor, current skin or match.
    const RCPtr<LControlDescriptor>& FindControlDescriptor(
        const WString& controlName, const ConstRCPtr<LAppSkin>& appSkin = ConstRCPtr<LAppSkin>()) const;
    const RCPtr<LControlDescriptor>& FindControlDescriptorInCurrentSkin(
        const WString& controlName, const ConstRCPtr<LAppSkin>& appSkin = ConstRCPtr<LAppSkin>()) const;
    // Hands the control the top-level descriptor of its name again; E_FAIL without either.
    ZQRESULT ReapplySkin(const RCPtr<LControl>& control) const;
    void CreateDerivedDescriptor(RCPtr<LControlDescriptor>& out, const RCPtr<LControlDescriptor>& source,
                                 const RCPtr<LLayoutDescriptor>& layout, const WString& newName) const;

    // The current app skin.
    uint32_t GetSkinCount() const;
    void GetCurrentSkinStringTable(ConstRCPtr<LStringTable>& table) const;
    // E_FAIL without current skin, 1 without default font; else starts at 1 and each value that is
    // set (a family, a size of at least 1, a style other than 0xFFFFFFFF) is written and gives 0.
    ZQRESULT GetCurrentSkinFont(WString& family, float& size, uint32_t& style) const;
    // The string table of the control's child of that name; the shared null table without it.
    void GetChildStringTable(ConstRCPtr<LStringTable>& table, const RCPtr<LControl>& control,
                             const WString& childName) const;
    static void CreateFrameworkStringTable(ConstRCPtr<LStringTable>& table);

    // Loading: the JSON store first, then the XML store.
    ZQRESULT LoadApplicationDescriptor(const WString& path, uint32_t wantedLcid);
    ZQRESULT LoadXmlApplicationDescriptor(const WString& path, uint32_t wantedLcid);
    // "::" names the three resources, any other folder the three files inside it.
    static void LocateXmlSources(const WString& folder, WString& applicationStrings,
                                 WString& frameworkStrings, WString& skins);
    // Gives every descendant its own copy of the table stored under (owner, its name).
    static void AssignChildStringTables(const RCPtr<LControlDescriptor>& descriptor, uint32_t lcid,
                                        const StringTableMap& tables);
    static bool IsLanguageAvailable(const StringTableMap& tables, uint32_t lcid);
    static uint32_t ChooseLanguage(const StringTableMap& tables, uint32_t wanted);
    // The application name of the first XML skins load of the process (empty before it).
    static const WString& GetXmlApplicationName();

private:
    LControlFactory(const WString& basePath, std::unique_ptr<IXmlSkinStorageBackend> xmlBackend,
                    std::unique_ptr<IJsonSkinStorageBackend> jsonBackend);

    // The current app skin, or null when the index is outside the skins.
    const ConstRCPtr<LAppSkin>& GetCurrentAppSkin() const;

    WString mBasePath;
    int32_t mCurrentLcid = -1;
    ConstRCPtr<LApplicationDescriptor> mApplicationDescriptor;
    int32_t mCurrentSkinIndex = -1;
    std::map<WString, ControlCreateFunction> mClassRegistry;
    int32_t mActiveBackend = kNoBackend;
    std::unique_ptr<IXmlSkinStorageBackend> mXmlBackend;
    std::unique_ptr<IJsonSkinStorageBackend> mJsonBackend;
    WString mSkinFolder;
};

}  // namespace ZQ
