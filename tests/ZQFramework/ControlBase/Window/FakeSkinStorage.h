// Scripted JSON and XML skin storage backends that record every call, and a fake control class.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/IJsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Skin/IXmlSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

namespace FakeSkinStorage {

// Converts a wide string to a std::string by way of its UTF-8 form, so recorded calls and the
// tests' expected strings compare as plain narrow text.
inline std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// Replaces the array's contents with the scripted values, in order. An empty vector leaves the
// array empty. The results of Clear and Add are discarded.
inline void Fill(ZQ::WStringArray& names, const std::vector<std::string>& values)
{
    (void)names.Clear();
    for (const std::string& value : values)
        (void)names.Add(ZQ::WString(value.c_str()));
}

// What the JSON fake answers, and the calls it saw ("Operation(argument)").
struct JsonScript {
    // Defaults to E_FAIL, so a fresh script makes LoadApplicationDescriptor fail until the test
    // sets a success code.
    ZQRESULT loadResult = E_FAIL;
    // Copied out only when loadResult is non-negative. On failure the caller's pointer is left as
    // it was.
    ZQ::ConstRCPtr<ZQ::LApplicationDescriptor> descriptor;
    ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> look;
    ZQ::RCPtr<ZQ::LNonClientList> nonClientList;
    ZQ::RCPtr<ZQ::LVisualPartDescriptor> part;
    // Each name list starts with one entry, so the name queries answer something unless the test
    // clears the list.
    std::vector<std::string> lookNames{"storedLook"};
    std::vector<std::string> nonClientListNames{"storedList"};
    std::vector<std::string> partNames{"storedPart"};
    std::vector<std::string> imageNames{"json.png"};
    // One entry per recorded call, in call order, such as "LoadLook(storedLook)". The test keeps
    // the same script through its shared_ptr and reads the entries there.
    std::vector<std::string> calls;
};

// Answers every query from the shared JsonScript. Only SetBasePath and the four Load calls are
// recorded; the name queries and ResolveImagePath leave no trace in calls.
class FakeJsonBackend : public ZQ::IJsonSkinStorageBackend {
public:
    // Holding the script by shared_ptr lets the test keep changing it after the backend has been
    // handed over to a factory.
    explicit FakeJsonBackend(std::shared_ptr<JsonScript> script) : mScript(std::move(script)) {}

    void SetBasePath(const ZQ::WString& path) override { Record("SetBasePath", path); }
    ZQRESULT LoadApplicationDescriptor(ZQ::ConstRCPtr<ZQ::LApplicationDescriptor>& out,
                                       const ZQ::WString& name) override
    {
        Record("LoadApplicationDescriptor", name);
        // Non-negative results count as success here; any negative result returns without touching
        // out.
        if (mScript->loadResult >= 0)
            out = mScript->descriptor;
        return mScript->loadResult;
    }
    // Always copies the scripted look, even when it is null; there is no result code to report a
    // miss.
    void LoadLook(ZQ::ConstRCPtr<ZQ::LLookDescriptorBase>& out, const ZQ::WString& name) override
    {
        Record("LoadLook", name);
        out = mScript->look;
    }
    void LoadNonClientList(ZQ::RCPtr<ZQ::LNonClientList>& out, const ZQ::WString& name) override
    {
        Record("LoadNonClientList", name);
        out = mScript->nonClientList;
    }
    void LoadPart(ZQ::RCPtr<ZQ::LVisualPartDescriptor>& out, const ZQ::WString& name) override
    {
        Record("LoadPart", name);
        out = mScript->part;
    }
    void GetLookNames(ZQ::WStringArray& names) override { Fill(names, mScript->lookNames); }
    void GetNonClientListNames(ZQ::WStringArray& names) override { Fill(names, mScript->nonClientListNames); }
    void GetPartNames(ZQ::WStringArray& names) override { Fill(names, mScript->partNames); }
    void GetImageFileNames(ZQ::WStringArray& names) override { Fill(names, mScript->imageNames); }
    // Prefixes "json/" to the name, so "json.png" becomes "json/json.png". The call is not
    // recorded.
    void ResolveImagePath(ZQ::WString& path, const ZQ::WString& imageName) override
    {
        path = ZQ::WString(u"json/") + imageName;
    }

private:
    // Formats the operation and its argument, e.g. SetBasePath with "::" is stored as
    // "SetBasePath(::)".
    void Record(const char* operation, const ZQ::WString& argument)
    {
        mScript->calls.push_back(std::string(operation) + "(" + Utf8(argument) + ")");
    }

    std::shared_ptr<JsonScript> mScript;
};

// What the XML fake answers, and the calls it saw.
struct XmlScript {
    // Both results default to S_OK, unlike the JSON script's E_FAIL, so XML loading succeeds
    // unless the test says otherwise.
    ZQRESULT stringTablesResult = S_OK;
    ZQRESULT loadResult = S_OK;
    ZQ::StringTableMap tables;
    // Returned by reference from GetSkins, so the descriptors the test adds here are the ones the
    // backend's caller sees.
    ZQ::RCPtrArray<ZQ::LControlDescriptor, 1, 0> skins;
    ZQ::WString applicationName{u"FirmwareUpdater"};
    std::vector<std::string> imageNames{"xml.png"};
    std::vector<std::string> calls;
};

// Records SetBasePath, LoadStringTables and Load. Its getters return references into the script,
// so changes the test makes after the factory is created are still seen.
class FakeXmlBackend : public ZQ::IXmlSkinStorageBackend {
public:
    explicit FakeXmlBackend(std::shared_ptr<XmlScript> script) : mScript(std::move(script)) {}

    void SetBasePath(const ZQ::WString& path) override
    {
        mScript->calls.push_back("SetBasePath(" + Utf8(path) + ")");
    }
    ZQRESULT LoadStringTables(const ZQ::WString& applicationStrings,
                              const ZQ::WString& frameworkStrings) override
    {
        // Both arguments are joined by a comma with no space, e.g. "LoadStringTables(a,b)".
        mScript->calls.push_back("LoadStringTables(" + Utf8(applicationStrings) + "," +
                                 Utf8(frameworkStrings) + ")");
        return mScript->stringTablesResult;
    }
    ZQRESULT Load(const ZQ::WString& skinsSource) override
    {
        mScript->calls.push_back("Load(" + Utf8(skinsSource) + ")");
        return mScript->loadResult;
    }
    const ZQ::StringTableMap& GetStringTables() const override { return mScript->tables; }
    const ZQ::IArray<ZQ::RCPtr<ZQ::LControlDescriptor>>& GetSkins() const override { return mScript->skins; }
    const ZQ::WString& GetApplicationName() const override { return mScript->applicationName; }
    void GetImageFileNames(ZQ::WStringArray& names) override { Fill(names, mScript->imageNames); }
    void ResolveImagePath(ZQ::WString& path, const ZQ::WString& imageName) override
    {
        path = ZQ::WString(u"xml/") + imageName;
    }

private:
    std::shared_ptr<XmlScript> mScript;
};

// A factory over fresh fakes; the scripts stay with the test.
struct FakeFactory {
    // Default member initialisers run before the constructor body, so both scripts exist when
    // Create receives the backends built over them.
    std::shared_ptr<JsonScript> json = std::make_shared<JsonScript>();
    std::shared_ptr<XmlScript> xml = std::make_shared<XmlScript>();
    ZQ::RCPtr<ZQ::LControlFactory> factory;

    // The base path defaults to "::".
    explicit FakeFactory(const ZQ::WString& basePath = ZQ::WString(u"::"))
    {
        // The factory receives the backends as unique_ptr, while the scripts stay shared with the
        // test. The result of Create is not checked.
        ZQ::LControlFactory::Create(factory, basePath, std::make_unique<FakeXmlBackend>(xml),
                                    std::make_unique<FakeJsonBackend>(json));
    }
};

// A control that hands out its own string table and records the descriptors applied to it.
class FakeControl : public ZQ::LControl {
public:
    // Passes the parent and name straight to LControl.
    FakeControl(const ZQ::RCPtr<ZQ::LControl>& parent, const ZQ::WString& name) : ZQ::LControl(parent, name)
    {
    }

    // Returns whatever SetStringTable last stored; this is null until it is called.
    const ZQ::ConstRCPtr<ZQ::LStringTable>& GetStringTable() const override { return mStringTable; }
    void SetStringTable(const ZQ::ConstRCPtr<ZQ::LStringTable>& table) { mStringTable = table; }

    // Keeps every descriptor in order, including duplicates and null ones. It returns the fixed
    // code 7 rather than S_OK, without calling LControl's version.
    ZQRESULT ApplyDescriptor(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor) override
    {
        mApplied.push_back(descriptor);
        return 7;
    }

    // Public, so tests can inspect the applied descriptors directly.
    std::vector<ZQ::RCPtr<ZQ::LControlDescriptor>> mApplied;

private:
    ZQ::ConstRCPtr<ZQ::LStringTable> mStringTable;
};

// A string table of (id, {lcid: text}) entries.
inline ZQ::ConstRCPtr<ZQ::LStringTable> MakeTable(
    const std::vector<std::pair<std::string, std::map<uint32_t, std::string>>>& entries)
{
    // For each id, copies every (lcid, text) pair into one entry. An input of {"title", {{1, "A"},
    // {2, "B"}}} yields one entry with two texts. A repeated id overwrites the earlier entry
    // because map[...] is assigned.
    ZQ::LStringTable::EntryMap map;
    for (const auto& [id, texts] : entries) {
        ZQ::LStringTable::StringEntry entry;
        for (const auto& [lcid, text] : texts)
            entry.texts[lcid] = ZQ::WString(text.c_str());
        map[ZQ::WString(id.c_str())] = entry;
    }
    ZQ::ConstRCPtr<ZQ::LStringTable> table;
    // The result of Create is ignored, and the table is returned as Create left it.
    ZQ::LStringTable::Create(table, map);
    return table;
}

}  // namespace FakeSkinStorage
