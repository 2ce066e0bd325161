// ZQ::JsonSkinStorageBackend::ReaderContext: what one JSON skin document's reading knows while it runs.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

namespace ZQ {

// One per document (the descriptor, an application skin file, a control file). The shared
// objects are read first, so references inside the document resolve against its own arrays only;
// the first definition of a name wins. Errors are raised as the JSON library's exceptions.
class JsonSkinStorageBackend::ReaderContext {
public:
    using Json = nlohmann::json;

    ReaderContext(const WString& basePath, ControlFileCache& controlFileCache);
    ReaderContext(const ReaderContext&) = delete;
    ReaderContext& operator=(const ReaderContext&) = delete;

    // The five top-level arrays: colorizers, parts, non-client lists, looks, and the index of the
    // control skins (built only when a control needs one).
    void ReadSharedObjects(const Json& document);

    // The records of the shared objects; each also enters the context's map under its name.
    RCPtr<LColorizer> ReadColorizer(const Json& record);
    RCPtr<LVisualPartDescriptor> ReadPart(const Json& record);
    ConstRCPtr<LDockedPart> ReadDockedPart(const Json& record) const;
    RCPtr<LNonClientList> ReadNonClientList(const Json& record);
    ConstRCPtr<LLookDescriptor> ReadLook(const Json& record);

    // The whole descriptor (shared objects first), an application skin record, a skin's body.
    RCPtr<LApplicationDescriptor> ReadApplicationDescriptor(const Json& document);
    RCPtr<LAppSkin> ReadAppSkin(const Json& record);
    RCPtr<LAppSkin> ReadAppSkinBody(const Json& record, const WString& skinName);
    // "locales": every element must be a number; a single value counts as a list of one.
    static Array<uint32_t> ReadLocales(const Json& value);

    // A control record under its owning skin (null for an application skin's top-level controls).
    // A control record; its identity lies under the owner's skin (none for an application skin's
    // top-level controls, which their skin identifies).
    RCPtr<LControlDescriptor> ReadControlDescriptor(const Json& record,
                                                    const RCPtr<LControlDescriptor>& owner);
    // An array of control records in document order ("array expected" otherwise).
    LAppSkin::ControlList ReadControlDescriptors(const Json& value, const RCPtr<LControlDescriptor>& owner);
    // A fresh copy of the control skin of that key ("<class> @ <skin>"), or null.
    RCPtr<LControlDescriptor> GetControlSkin(const WString& key);
    RCPtr<LControlDescriptor> BuildControlSkin(const Json& entry);
    RCPtr<LControlDescriptor> ReadExternalControlSkin(const WString& className, const WString& skinName,
                                                      const WString& controlName);
    // A control file's skin descriptor (marked as read from a file) with its sub-controls
    // identified under it, in document order.
    RCPtr<LSkinDescriptor> ReadControlFileSkin(const Json& document, const WString& className,
                                               const WString& skinName);
    // Look names in look-index order; null leaves a slot empty.
    RCPtr<LSkinDescriptor::LookList> ReadLookList(const Json& value) const;

    static RCPtr<LLayoutDescriptor> ReadLayout(const Json& record);
    static RCPtr<LStringTable> ReadStringTable(const Json& value);
    static RCPtr<LCreateParamTable> ReadCreateParams(const Json& value);
    static RCPtr<LFontDescriptor> ReadControlFont(const Json& record, bool& inheritsFromParent);

    static WString MakeControlSkinKey(const WString& className, const WString& skinName);

    // The objects read so far, by name (null when absent).
    RCPtr<LColorizer> FindColorizer(const WString& name) const;
    RCPtr<LVisualPartDescriptor> FindPart(const WString& name) const;
    RCPtr<LNonClientList> FindNonClientList(const WString& name) const;
    ConstRCPtr<LLookDescriptor> FindLook(const WString& name) const;
    const WString& GetBasePath() const { return mBasePath; }

private:
    ColorizerRecord ReadColorizerRecord(const Json& record) const;
    LVisualPartDescriptor::ImageSource ReadImageSource(const Json& record, const char* fileKey,
                                                       const char* xKey, const char* yKey,
                                                       const char* emptyText, const char* missingText,
                                                       int32_t width, int32_t height) const;

    std::map<WString, RCPtr<LColorizer>> mColorizers;
    std::map<WString, RCPtr<LVisualPartDescriptor>> mParts;
    std::map<WString, RCPtr<LNonClientList>> mNonClientLists;
    std::map<WString, ConstRCPtr<LLookDescriptor>> mLooks;
    std::map<WString, RCPtr<LControlDescriptor>> mControlSkins;
    WString mBasePath;
    // Stays empty: the wanted suffixes of control file lookups.
    WStringArray mSuffixes;
    ControlFileCache* mControlFileCache;
    std::map<WString, const Json*> mControlSkinIndex;
    // Control skins being built, so one that contains itself fails instead of recursing.
    std::set<WString> mControlSkinsInProgress;
};

}  // namespace ZQ
