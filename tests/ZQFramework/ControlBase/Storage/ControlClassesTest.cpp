// The classes file: identifiers, derived records, record order, the reader's hostile inputs and the writer's files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "tests/ZQFramework/ControlBase/Storage/CodegenFixture.h"

namespace {

using namespace ZQTest::Codegen;
namespace SkinUtils = ZQ::SkinUtils;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::WString;
using ZQ::WStringArray;
using ZQTest::N;
using ZQTest::ScratchFolder;
using ZQTest::W;

struct IdentifierCase {
    std::string text;
    std::string identifier;
};

TEST(MakeValidCppIdentifier, MakesEveryByteAnIdentifierByteAndNeverStartsWithADigit)
{
    // Each byte that is not a letter, digit or underscore becomes '_', one per byte, so "é" (two
    // UTF-8 bytes) gives "__". A leading digit gets a '_' prefix instead of being replaced
    // ("2ndRow" becomes "_2ndRow"), and an empty text gives "_".
    const std::vector<IdentifierCase> cases = {
        {"", "_"},
        {"2ndRow", "_2ndRow"},
        {"_x", "_x"},
        {"a.b-c d", "a_b_c_d"},
        {"\xC3\xA9t\xC3\xA9", "__t__"},  // two UTF-8 bytes each
        {"AbcXYZ019", "AbcXYZ019"},
        {"L../x\"*/#", "L___x____"},
        {"9", "_9"},
    };
    for (const IdentifierCase& c : cases)
        EXPECT_EQ(Bytes(SkinUtils::MakeValidCppIdentifier(NString(c.text.c_str()))), c.identifier) << c.text;
}

struct DerivedCase {
    std::string name;
    std::string className;
    std::string baseClassName;
};

TEST(FindControlBaseClasses, DerivesClassAndBaseFromTheNameWithoutARecord)
{
    // The class name is "L" plus the name with '.' made '_'. The base comes from the name:
    // "Dialog" anywhere wins, even over "Panel" in "DialogPanel". "TabControlView" gives
    // LScrollView, not LTabControl. Lower-case "dialog" is not matched, and anything else gives
    // LControl.
    const std::vector<DerivedCase> cases = {
        {"FirmwareUpdater.MainControl", "LFirmwareUpdater_MainControl", "LControl"},
        {"Framework.DiaplogAppSkinEditor.SkinsPanel", "LFramework_DiaplogAppSkinEditor_SkinsPanel", "LPanel"},
        {"Framework.Skinning.DialogAddEditSkin", "LFramework_Skinning_DialogAddEditSkin", "LDialog"},
        {"Demo.PanelDialog", "LDemo_PanelDialog", "LDialog"},
        {"Demo.DialogPanel", "LDemo_DialogPanel", "LDialog"},
        {"Demo.TabControlView", "LDemo_TabControlView", "LScrollView"},
        {"Demo.TabControl", "LDemo_TabControl", "LTabControl"},
        {"Demo.dialog", "LDemo_dialog", "LControl"},
        {"", "L", "LControl"},
    };
    // With no records, both names are always derived.
    const ControlClassInfoArray none;
    for (const DerivedCase& c : cases) {
        // Starts from stale values, so the checks show that every field, including the name, is
        // overwritten.
        ControlClassInfo result = Record("old", "LOld", "LOldBase");
        SkinUtils::FindControlBaseClasses(W(c.name), none, result);
        EXPECT_EQ(Bytes(result.name), c.name);
        EXPECT_EQ(Bytes(result.className), c.className) << c.name;
        EXPECT_EQ(Bytes(result.baseClassName), c.baseClassName) << c.name;
    }
}

struct PrecedenceCase {
    const char* situation;
    ControlClassInfoArray known;
    std::string className;
    std::string baseClassName;
};

TEST(FindControlBaseClasses, TakesTheFirstRecordThatNamesAClassElseDerivesBoth)
{
    const std::string name = "FirmwareUpdater.MainControl";
    // Only the first record with the exact, case-sensitive name and a non-empty class name is
    // used, and its base is kept even when empty. A record with an empty class name is passed over
    // and both names are derived, so its "LPanel" is dropped.
    const std::vector<PrecedenceCase> cases = {
        {"record with class keeps its empty base", Records({Record(name, "LMainControl", "")}),
         "LMainControl", ""},
        {"record with empty class is derived anew", Records({Record(name, "", "LPanel")}),
         "LFirmwareUpdater_MainControl", "LControl"},
        {"first of two records decides",
         Records({Record(name, "LFirst", "LA"), Record(name, "LSecond", "LB")}), "LFirst", "LA"},
        {"other letter case does not match", Records({Record("firmwareupdater.maincontrol", "LNo", "LNo")}),
         "LFirmwareUpdater_MainControl", "LControl"},
        {"other records are passed over",
         Records({Record("Other", "LOther", "LX"), Record(name, "LMine", "LPanel")}), "LMine", "LPanel"},
    };
    for (const PrecedenceCase& c : cases) {
        ControlClassInfo result;
        SkinUtils::FindControlBaseClasses(W(name), c.known, result);
        EXPECT_EQ(Bytes(result.className), c.className) << c.situation;
        EXPECT_EQ(Bytes(result.baseClassName), c.baseClassName) << c.situation;
    }
}

struct OrderCase {
    std::vector<std::string> records;
    std::vector<std::string> names;
    std::vector<std::string> ordered;
};

TEST(OrderControlClassNames, MovesNamesWithRecordsToTheFrontInRecordOrder)
{
    // Worked case: records {C, A} and names {A, B, C, D} give C, A in record order, then the rest
    // in their old order, B, D. A record naming an absent class (X) is ignored, a duplicate record
    // moves its name once, and matching is case-sensitive.
    const std::vector<OrderCase> cases = {
        {{"C", "A"}, {"A", "B", "C", "D"}, {"C", "A", "B", "D"}},
        {{"X", "B"}, {"A", "B", "C"}, {"B", "A", "C"}},
        {{"B", "B"}, {"A", "B"}, {"B", "A"}},
        {{}, {"B", "A"}, {"B", "A"}},
        {{"a"}, {"A", "a"}, {"a", "A"}},
        {{"A", "B"}, {"A", "B", "C"}, {"A", "B", "C"}},
    };
    for (const OrderCase& c : cases) {
        ControlClassInfoArray records;
        for (const std::string& name : c.records)
            (void)records.AddItem(Record(name, "L", "L"));
        WStringArray names;
        for (const std::string& name : c.names)
            names.Add(W(name));
        SkinUtils::OrderControlClassNames(records, names);
        std::vector<std::string> ordered;
        for (uint32_t i = 0; i < names.GetCount(); ++i)
            ordered.push_back(N(names.GetAt(i)));
        EXPECT_EQ(ordered, c.ordered);
    }
}

using ClassesFileReader = CodegenProject;

TEST_F(ClassesFileReader, ReadsMembersByKeyWhateverTheirOrderVersionOrExtras)
{
    WriteClassesFile(R"({"classes": [
        {"C++ Base Class": "LPanel", "extra": 5, "Name": "A.Panel", "C++ Class": "LA_Panel"},
        {"Name": "B\"q\\b\tt", "C++ Class": "LB", "C++ Base Class": ""}], "version": "two"})");
    // The stale record must be replaced, not appended to, so the count is exactly 2.
    ControlClassInfoArray classes = Records({Record("stale", "L", "L")});
    ASSERT_EQ(SkinUtils::ReadControlClassesJson(classes), S_OK);
    ASSERT_EQ(classes.GetCount(), 2u);
    EXPECT_EQ(Bytes(classes.GetAt(0).name), "A.Panel");
    EXPECT_EQ(Bytes(classes.GetAt(0).className), "LA_Panel");
    EXPECT_EQ(Bytes(classes.GetAt(0).baseClassName), "LPanel");
    EXPECT_EQ(Bytes(classes.GetAt(1).name), "B\"q\\b\tt");
    EXPECT_EQ(Bytes(classes.GetAt(1).baseClassName), "");
}

TEST_F(ClassesFileReader, AnObjectOfEntriesIsReadInKeyOrder)
{
    // A nlohmann::json object keeps its keys sorted, so entry "a" (First) is read before "b"
    // (Second) whatever the order in the text.
    WriteClassesFile(R"({"classes": {"b": {"Name": "Second", "C++ Class": "L2", "C++ Base Class": "L"},
                                      "a": {"Name": "First", "C++ Class": "L1", "C++ Base Class": "L"}}})");
    ControlClassInfoArray classes;
    ASSERT_EQ(SkinUtils::ReadControlClassesJson(classes), S_OK);
    ASSERT_EQ(classes.GetCount(), 2u);
    EXPECT_EQ(Bytes(classes.GetAt(0).name), "First");
    EXPECT_EQ(Bytes(classes.GetAt(1).name), "Second");
}

TEST_F(ClassesFileReader, DocumentsWithoutEntriesReadAsNoRecords)
{
    // A top-level array, an empty object, a null or empty "classes" and a bare string all read as
    // success with no records, and the stale record is cleared.
    for (const std::string text :
         {"[1, 2]", "{}", R"({"classes": null})", R"({"classes": []})", "\"text\""}) {
        WriteClassesFile(text);
        ControlClassInfoArray classes = Records({Record("stale", "L", "L")});
        EXPECT_EQ(SkinUtils::ReadControlClassesJson(classes), S_OK) << text;
        EXPECT_EQ(classes.GetCount(), 0u) << text;
    }
}

struct HostileCase {
    std::string text;
    uint32_t recordsBefore;  // records read before the error
};

TEST_F(ClassesFileReader, HostileFilesRaiseTheJsonErrorKeepingEarlierRecords)
{
    const std::string good = R"({"Name": "A", "C++ Class": "LA", "C++ Base Class": "L"})";
    // An empty file throws here, unlike a missing file, which gives E_FAIL. The parser rejects
    // comments, trailing text and invalid UTF-8. A bad entry after a good one leaves recordsBefore
    // at 1, because records are appended as they are read.
    const std::vector<HostileCase> cases = {
        {"", 0},
        {"{", 0},
        {R"({"classes": []} trailing)", 0},
        {"// comment\n{}", 0},
        {R"({"classes": [)" + good + R"(, 5]})", 1},
        {R"({"classes": [)" + good + R"(, {"Name": "B", "C++ Class": "LB"}]})", 1},
        {R"({"classes": [{"Name": 7, "C++ Class": "LB", "C++ Base Class": "L"}]})", 0},
        {R"({"classes": "LButton"})", 0},
        {R"({"classes": true})", 0},
        {"{\"classes\": [{\"Name\": \"\xFF\"}]}", 0},
        {std::string(200000, '['), 0},
    };
    for (const HostileCase& c : cases) {
        WriteClassesFile(c.text);
        ControlClassInfoArray classes;
        EXPECT_THROW((void)SkinUtils::ReadControlClassesJson(classes), nlohmann::json::exception)
            << c.text.substr(0, 80);
        EXPECT_EQ(classes.GetCount(), c.recordsBefore) << c.text.substr(0, 80);
    }
}

TEST_F(ClassesFileReader, AFileOverOneMebibyteIsAParseError)
{
    std::string text = R"({"classes": [], "pad": ")";
    // The padding alone is kMaxCodeInputSize bytes, so the file is over the limit even though it
    // is valid JSON. The size check is reported as a parse_error.
    text += std::string(SkinUtils::kMaxCodeInputSize, 'x') + "\"}";
    WriteClassesFile(text);
    ControlClassInfoArray classes;
    EXPECT_THROW((void)SkinUtils::ReadControlClassesJson(classes), nlohmann::json::parse_error);
}

TEST_F(ClassesFileReader, MissingFileFolderOrRootGivesEFailAndNoRecords)
{
    ControlClassInfoArray classes = Records({Record("stale", "L", "L")});
    // A missing file gives E_FAIL and also clears the stale record.
    EXPECT_EQ(SkinUtils::ReadControlClassesJson(classes), E_FAIL);
    EXPECT_EQ(classes.GetCount(), 0u);
    fs::create_directories(ClassesFile());  // a folder in the file's place
    EXPECT_EQ(SkinUtils::ReadControlClassesJson(classes), E_FAIL);
    fs::remove(ClassesFile());
    WriteClassesFile(ClassesJson({{"A", "LA", "L"}}));
    // Without a root, even a valid classes file is not read.
    SkinUtils::SetSkinFolderForTesting(WString());
    EXPECT_EQ(SkinUtils::ReadControlClassesJson(classes), E_FAIL);
    EXPECT_EQ(classes.GetCount(), 0u);
}

// The writer over descriptors read from documents.
class ClassesFileWriter : public CodegenProject {
protected:
    ConstRCPtr<LApplicationDescriptor> Read(const Json& document)
    {
        // The writer takes no descriptor argument, so each test keeps the returned pointer in a
        // local while it runs.
        ConstRCPtr<LApplicationDescriptor> descriptor;
        EXPECT_EQ(ZQTest::ReadDocument(document, descriptor), S_OK);
        return descriptor;
    }
    // A minimal document whose one application skin also uses controls of these classes.
    Json WithClasses(const std::vector<std::string>& classNames)
    {
        // Each class gets skin "cwSkin<i>" and a control "c<i>" in the first application skin.
        Json document = ZQTest::MinimalDocument("cw");
        int index = 0;
        for (const std::string& className : classNames) {
            document["controls"].push_back(
                ClassSkin(className, "cwSkin" + std::to_string(index), Json(), "cw"));
            document["skins"][0]["subControls"].push_back(
                ZQTest::Control("c" + std::to_string(index), className, "cwSkin" + std::to_string(index)));
            ++index;
        }
        return document;
    }
    std::string ClassesText() const { return ScratchFolder::Read(ClassesFile()); }
};

TEST_F(ClassesFileWriter, TheProjectDescriptorGivesTheOneElevenLineRecordOfItsMainControl)
{
    ZQ::JsonSkinStorageBackend backend;
    backend.SetBasePath(W(ZQ_PANEL_RESOURCES));
    ConstRCPtr<LApplicationDescriptor> descriptor;
    ASSERT_EQ(backend.LoadApplicationDescriptor(descriptor, WString(u"Application.dsc")), S_OK);
    ASSERT_EQ(SkinUtils::WriteControlClassesJson(), S_OK);
    const std::string text = ClassesText();
    // Lines ignores a final '\n', so the separate back() check is what shows the file has no
    // trailing line end.
    EXPECT_EQ(Lines(text).size(), 11u);
    EXPECT_NE(text.back(), '\n');
    ExpectGolden("Application.classes", text);
}

TEST_F(ClassesFileWriter, FrameworkOnlyDescriptorsGiveTheSevenLineEmptyFile)
{
    const auto descriptor = Read(WithClasses({"Framework.Button", "Framework.Panel"}));
    ASSERT_EQ(SkinUtils::WriteControlClassesJson(), S_OK);
    const std::string text = ClassesText();
    ASSERT_EQ(Lines(text).size(), 7u);
    // The fifth line is empty: a framework-only project lists no classes, because both classes
    // here are Framework ones.
    EXPECT_EQ(Lines(text)[4], "");
    ExpectGolden("FrameworkOnly.classes", text);
}

TEST_F(ClassesFileWriter, HandEditedValuesSurviveUnusedRecordsGoAndNewClassesFollowInOrder)
{
    const auto descriptor = Read(WithClasses(
        {"Demo.Zeta", "Demo.Alpha", "Demo.Kept", "framework.Lower", "Demo.Emptied", "Demo.Quoted"}));
    WriteClassesFile(ClassesJson({{"Demo.Gone", "LGone", "LControl"},
                                  {"Demo.Quoted", "LQ\"uo\\te\td", "LBase\n"},
                                  {"Demo.Kept", "LKeptByHand", ""},
                                  {"Demo.Emptied", "", "LPanel"},
                                  {"Demo.Kept", "LSecondRecord", "LPanel"}}));
    ASSERT_EQ(SkinUtils::WriteControlClassesJson(), S_OK);
    ControlClassInfoArray classes;
    ASSERT_EQ(SkinUtils::ReadControlClassesJson(classes), S_OK);
    std::vector<std::vector<std::string>> records;
    for (uint32_t i = 0; i < classes.GetCount(); ++i)
        records.push_back({Bytes(classes.GetAt(i).name), Bytes(classes.GetAt(i).className),
                           Bytes(classes.GetAt(i).baseClassName)});
    // Records with a class name keep their hand values and file order, even the base "LBase\n" and
    // the empty base. The second Demo.Kept record and the unused Demo.Gone are dropped.
    // Demo.Emptied is derived anew in its old place. New classes follow in bytewise order, so
    // "framework.Lower" comes after "Demo.*" and, being lower-case, is not treated as a framework
    // class.
    const std::vector<std::vector<std::string>> expected = {
        {"Demo.Quoted", "LQ\"uo\\te\td", "LBase\n"},   {"Demo.Kept", "LKeptByHand", ""},
        {"Demo.Emptied", "LDemo_Emptied", "LControl"}, {"Demo.Alpha", "LDemo_Alpha", "LControl"},
        {"Demo.Zeta", "LDemo_Zeta", "LControl"},       {"framework.Lower", "Lframework_Lower", "LControl"},
    };
    EXPECT_EQ(records, expected);
    // The written file escapes the quote, backslash and tab in JSON form.
    EXPECT_NE(ClassesText().find(R"("C++ Class": "LQ\"uo\\te\td",)"), std::string::npos);
}

TEST_F(ClassesFileWriter, AMalformedClassesFileRaisesAndStaysAsItWas)
{
    const auto descriptor = Read(WithClasses({"Demo.One"}));
    const std::string malformed = "{\"classes\": [ /* hand edit */ ]}";
    WriteClassesFile(malformed);
    // A comment makes the existing file unparsable; the writer throws rather than replacing it.
    EXPECT_THROW((void)SkinUtils::WriteControlClassesJson(), nlohmann::json::parse_error);
    EXPECT_EQ(ClassesText(), malformed);
}

struct FaultCase {
    SkinUtils::CodeFileStep step;
    bool raises;
};

TEST_F(ClassesFileWriter, AFailingWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const auto descriptor = Read(WithClasses({"Demo.One"}));
    const std::string old = ClassesJson({{"Demo.One", "LOne", "LControl"}});
    // The hook returns true for the step that should fail. A failing create gives E_FAIL, while a
    // failing write or commit throws. In every case the old file stays, and AppSkins holds no
    // temporary file.
    for (const FaultCase c : {FaultCase{SkinUtils::CodeFileStep::kCreate, false},
                              FaultCase{SkinUtils::CodeFileStep::kWrite, true},
                              FaultCase{SkinUtils::CodeFileStep::kCommit, true}}) {
        WriteClassesFile(old);
        SkinUtils::SetCodeFileFaultForTesting(
            [&](const std::string&, SkinUtils::CodeFileStep step) { return step == c.step; });
        if (c.raises)
            EXPECT_THROW((void)SkinUtils::WriteControlClassesJson(), std::runtime_error);
        else
            EXPECT_EQ(SkinUtils::WriteControlClassesJson(), E_FAIL);
        EXPECT_EQ(ClassesText(), old);
        EXPECT_EQ(Listing(AppSkins()), "Application.classes\n");
    }
    SkinUtils::SetCodeFileFaultForTesting(nullptr);
    // With the hook cleared, the write succeeds and changes the text, since the writer's layout
    // differs from ClassesJson's dump(1).
    EXPECT_EQ(SkinUtils::WriteControlClassesJson(), S_OK);
    EXPECT_NE(ClassesText(), old);
}

TEST_F(ClassesFileWriter, WithoutARootNothingIsReadOrWritten)
{
    const auto descriptor = Read(WithClasses({"Demo.One"}));
    SkinUtils::SetSkinFolderForTesting(WString());
    // Compared with the state before the call, so the check holds even where "/AppSkins" already
    // exists. An empty root must not resolve to the file-system root.
    const bool before = fs::exists("/AppSkins");
    EXPECT_EQ(SkinUtils::WriteControlClassesJson(), E_FAIL);
    EXPECT_EQ(fs::exists("/AppSkins"), before);
    EXPECT_FALSE(fs::exists(AppSkins()));
}

}  // namespace
