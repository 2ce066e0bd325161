// ZQ::XmlSkinStorageBackend: the XML skin storage: string-table documents and the skins document, read with expat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/IXmlSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

namespace ZQ {

// The tables (string tables, skins, colorizers, parts, looks, look lists) only grow: every
// document read by one backend adds to them and a name keeps its first entry. User-interface
// thread only; no lock.
class XmlSkinStorageBackend : public IXmlSkinStorageBackend {
public:
    using Attributes = std::map<WString, WString>;
    using LookList = LSkinDescriptor::LookList;

    // Deeper "SubControl" nesting fails the document.
    static constexpr uint32_t kMaxSubControlDepth = 64;
    // A "LookList" with more slots than this (or fewer than 0) is ignored.
    static constexpr int32_t kMaxLookListSlots = 1024;

    explicit XmlSkinStorageBackend(const WString& applicationName);
    XmlSkinStorageBackend(const XmlSkinStorageBackend&) = delete;
    XmlSkinStorageBackend& operator=(const XmlSkinStorageBackend&) = delete;
    ~XmlSkinStorageBackend() override;

    // "::" stays; any other path gets a final "/" when it has none.
    void SetBasePath(const WString& path) override;
    const WString& GetBasePath() const { return mBasePath; }
    ZQRESULT LoadStringTables(const WString& applicationStrings, const WString& frameworkStrings) override;
    ZQRESULT LoadStringTableDocument(const WString& source);
    ZQRESULT Load(const WString& skinsSource) override;
    const StringTableMap& GetStringTables() const override { return mStringTables; }
    const IArray<RCPtr<LControlDescriptor>>& GetSkins() const override { return mSkins; }
    const WString& GetApplicationName() const override { return mApplicationName; }
    void GetImageFileNames(WStringArray& names) override;
    // A name with a separator, a ".." or an absolute name gives "".
    void ResolveImagePath(WString& path, const WString& imageName) override;

    // The same over a document's bytes already in memory.
    ZQRESULT LoadStringTableBytes(const char* buffer, size_t length);
    ZQRESULT LoadSkinsBytes(const char* buffer, size_t length);
    // Runs expat over one document of length bytes in the current mode. S_OK, or E_FAIL: not
    // well-formed (the error text and line are kept), or an element that fails the document.
    ZQRESULT Parse(const char* buffer, size_t length);

    const WString& GetLastErrorText() const { return mLastErrorText; }
    int32_t GetLastErrorLine() const { return mLastErrorLine; }
    int32_t GetCurrentLcid() const { return mCurrentLcid; }
    int32_t GetCurrentSkinIndex() const { return mCurrentSkinIndex; }

    // The attribute value kinds of the documents.
    static bool ParseFlag(const WString& text);
    static int32_t ParseInteger(const WString& text);
    static int32_t ParseDecimal(const WString& text);
    static float ParseReal(const WString& text);
    static ColorF ParseColour(const WString& text);
    static int32_t ParseLocaleNumber(const WString& text);

    // Called by the parser's callbacks.
    void XMLStartElement(const WString& name, const Attributes& attributes);
    void XMLEndElement(const WString& name);
    void XMLCharacterData(const WString& text);

    // The parser's callbacks (the backend is their user data). An error that an element raises
    // stops the parser instead of unwinding through it.
    static void OnStartElement(void* userData, const char* name, const char** attributes);
    static void OnEndElement(void* userData, const char* name);
    static void OnCharacterData(void* userData, const char* text, int length);

private:
    struct PendingFont {
        WString family;
        float size = 0.0f;
        int32_t style = -1;
        bool inheritsFromParent = false;
        bool sizeIsRelative = false;
    };

    void StartStringTableElement(const WString& name, const Attributes& attributes);
    void StartSkin(const Attributes& attributes);
    void StartSubControl(const Attributes& attributes);
    void StartLookDefinition(const Attributes& attributes);
    void StartLookList(const Attributes& attributes);
    void StartPart(const Attributes& attributes);
    void StartColorizer(const Attributes& attributes);
    void StartClientPart(const Attributes& attributes);
    void StartTextProperties(const Attributes& attributes);
    void StartNonClientPart(const Attributes& attributes);
    void EndLookDefinition();
    void EndCreateParam();
    void RebuildStringTables();
    WString RecordImageFile(const WString& name);

    // The parser of the running Parse, and whether an element failed the document.
    void* mParser = nullptr;
    bool mElementFailed = false;
    // Reading position.
    RCPtrArray<LControlDescriptor, 1, 0> mControlStack;
    WString mBasePath;
    WString mApplicationName;
    int32_t mCurrentLcid = -1;
    StringTableMap mStringTables;
    std::map<StringTableKey, LStringTable::EntryMap, StringPairLess> mStringEntries;
    std::set<StringTableKey, StringPairLess> mChangedTables;
    RCPtrArray<LControlDescriptor, 1, 0> mSkins;
    int32_t mCurrentSkinIndex = 0;
    bool mSkipRoot = false;
    bool mStringTableMode = false;
    bool mInCreateParam = false;
    bool mHasStringTable = false;
    StringTableKey mCurrentStringTable;
    WString mCurrentId;
    WString* mCurrentText = nullptr;
    WString mCreateParamType;
    WString mCreateParamText;
    bool mInLocale = false;
    RCPtr<LControlDescriptor> mCurrentControl;
    // The look definition being read: its name and what its children give.
    bool mInLookDefinition = false;
    WString mLookName;
    ConstRCPtr<LDockedPart> mLookClientPart;
    ConstRCPtr<LNonClientList> mLookNonClientList;
    ConstRCPtr<LLookTextDescriptor> mLookText;
    LNonClientList::DockedParts mNonClientParts;
    WString mNonClientListName;
    RCPtr<LookList> mCurrentLookList;
    int32_t mCurrentLookListSize = 0;
    RCPtr<LCreateParamTable> mCurrentCreateParams;
    bool mInLooks = false;
    std::map<WString, RCPtr<LColorizer>> mColorizers;
    std::map<WString, ConstRCPtr<LVisualPartDescriptor>> mParts;
    std::map<WString, ConstRCPtr<LLookDescriptor>> mLooks;
    std::map<WString, std::pair<RCPtr<LookList>, int32_t>> mLookLists;
    PendingFont mPendingFont;
    std::map<WString, WString> mFontTranslations;
    int32_t mFontLocale = -1;
    WString mLastErrorText;
    int32_t mLastErrorLine = 0;
    std::set<WString> mImageFileNames;
};

}  // namespace ZQ
