// The skeletons: templates and placeholders, selection of classes, child names and classes, expansion goldens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ControlClassRegistrations.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/SkeletonExpansion.h"
#include "ZQFramework/ControlBase/Storage/SkeletonSources.h"
#include "ZQFramework/ControlBase/Storage/SkeletonTemplates.h"
#include "tests/Support/DebugLogCapture.h"
#include "tests/ZQFramework/ControlBase/Storage/CodegenFixture.h"

namespace {

using namespace ZQTest::Codegen;
namespace SkinUtils = ZQ::SkinUtils;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::LControlDescriptor;
using ZQ::RCPtr;
using ZQ::WString;
using ZQTest::Control;
using ZQTest::N;
using ZQTest::ScratchFolder;
using ZQTest::W;

// One ReplaceAll call: the input text, what is searched for, what is put in its place, and the
// expected text.
struct ReplaceCase {
    std::string text;
    std::string placeholder;
    std::string replacement;
    std::string result;
};

// Traced: "aaa" with "aa"→"b" matches at index 0 and resumes at index 2, giving "ba"; "aaaa" with
// "aa"→"a" makes two separate matches and never rescans the inserted text, giving "aa"; a
// replacement holding the placeholder is left as is; matching is exact in case and spacing; an
// empty placeholder leaves the text unchanged.
TEST(ReplaceAll, ReplacesLeftToRightWithoutExpandingReplacements)
{
    const std::vector<ReplaceCase> cases = {
        {"$ClassName$ $ClassName$ $ClassName$", "$ClassName$", "LA", "LA LA LA"},
        {"no placeholder", "$ClassName$", "LA", "no placeholder"},
        {"<$X$>", "$X$", "a$X$b", "<a$X$b>"},
        {"aaa", "aa", "b", "ba"},
        {"aaaa", "aa", "a", "aa"},
        {"x$X$y$X$", "$X$", "", "xy"},
        {"$classname$ $Class Name$", "$ClassName$", "LA", "$classname$ $Class Name$"},
        {"text", "", "LA", "text"},
    };
    for (const ReplaceCase& c : cases) {
        NString text(c.text.c_str());
        SkinUtils::ReplaceAll(text, NString(c.placeholder.c_str()), NString(c.replacement.c_str()));
        EXPECT_EQ(Bytes(text), c.result) << c.text << " / " << c.placeholder;
    }
}

// A document of custom classes and their children. Demo.MyPanel holds two buttons with names that
// clash as identifiers, a label and a nested Demo.InnerView, whose children have awkward names.
Json ProjectDocument(const std::string& prefix = "sk")
{
    Json document = ZQTest::MinimalDocument(prefix);
    const std::string button = prefix + "Btn";
    const std::string label = prefix + "Lbl";
    // The framework button and label get skins of their own so that the children below can point
    // at them.
    document["controls"].push_back(ClassSkin("Framework.Button", button, Json(), prefix));
    document["controls"].push_back(ClassSkin("Framework.Label", label, Json(), prefix));
    // "okButton" and "OkButton" both capitalise to "OkButton", which forces
    // ChildrenGetUniqueMembers… to add a suffix.
    document["controls"].push_back(ClassSkin("Demo.MyPanel", prefix + "Panel",
                                             {Control("okButton", "Framework.Button", button, 0),
                                              Control("OkButton", "Framework.Button", button, 1),
                                              Control("titleLabel", "Framework.Label", label, 2),
                                              Control("inner", "Demo.InnerView", prefix + "Inner", 3)},
                                             prefix));
    // Each child name is awkward in a different way: a space, a leading digit, non-ASCII bytes,
    // and an empty name.
    document["controls"].push_back(ClassSkin("Demo.InnerView", prefix + "Inner",
                                             {Control("level meter", "Framework.Button", button, 0),
                                              Control("2ndRow", "Framework.Label", label, 1),
                                              Control("gr\xC3\xB6\xC3\x9F"
                                                      "e",
                                                      "Framework.Label", label, 2),
                                              Control("", "Framework.Label", label, 3)},
                                             prefix));
    // Only "main" sits in the application skin; Demo.InnerView is reached only through
    // Demo.MyPanel.
    document["skins"][0]["subControls"].push_back(Control("main", "Demo.MyPanel", prefix + "Panel"));
    return document;
}

class SkeletonProject : public CodegenProject {
protected:
    // The GeneratedCode folder is created here because Generate returns E_FAIL without it (see
    // WithoutGeneratedCodeFolder…).
    void SetUp() override
    {
        CodegenProject::SetUp();
        InstallTemplates();
        fs::create_directories(GeneratedCode());
    }
    // Uses EXPECT rather than ASSERT, so the descriptor is returned even after a failed read and
    // later checks in the test still report.
    ConstRCPtr<LApplicationDescriptor> Read(const Json& document)
    {
        ConstRCPtr<LApplicationDescriptor> descriptor;
        EXPECT_EQ(ZQTest::ReadDocument(document, descriptor), S_OK);
        return descriptor;
    }
    ZQRESULT Generate(const ConstRCPtr<LApplicationDescriptor>& application)
    {
        return SkinUtils::GenerateSkeletonSources(application, FrameworkClasses());
    }
    std::string Skeleton(const std::string& name) const { return ScratchFolder::Read(Skeletons() / name); }
    // The top-level control "main" of the first application skin.
    static ConstRCPtr<LControlDescriptor> Main(const ConstRCPtr<LApplicationDescriptor>& application)
    {
        return ZQTest::TopLevel(application, "main");
    }
};

TEST_F(SkeletonProject, ProjectClassesGiveTheirHeaderAndSourceSkeletons)
{
    const auto application = Read(ProjectDocument());
    WriteClassesFile(
        ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}, {"Demo.InnerView", "LInnerView", "LMyBase"}}));
    ASSERT_EQ(Generate(application), S_OK);
    // Both classes are in use, so each gets a header and a source file named after its C++ class
    // without the leading "L".
    EXPECT_EQ(Listing(Skeletons()), "InnerView.cpp\nInnerView.h\nMyPanel.cpp\nMyPanel.h\n");
    ExpectGolden("MyPanel.h.golden", Skeleton("MyPanel.h"));
    ExpectGolden("MyPanel.cpp.golden", Skeleton("MyPanel.cpp"));
    ExpectGolden("InnerView.h.golden", Skeleton("InnerView.h"));
    ExpectGolden("InnerView.cpp.golden", Skeleton("InnerView.cpp"));
    // A framework base loses its include line; a custom base keeps it.
    EXPECT_EQ(Skeleton("MyPanel.h").find("#include \"Panel.h\""), std::string::npos);
    EXPECT_NE(Skeleton("InnerView.h").find("#include \"MyBase.h\"\n"), std::string::npos);
    const std::string pch = ScratchFolder::Read(GeneratedCode() / "AppControls_pch.h");
    // The precompiled header is expected to hold MyPanel's include directly before InnerView's.
    EXPECT_NE(pch.find("#include \"MyPanel.h\"\n#include \"InnerView.h\"\n"), std::string::npos);
}

struct ChildCase {
    std::string controlName;
    std::string className;
    std::string identifier;
};

TEST_F(SkeletonProject, ChildrenGetUniqueMembersAndTheirFrameworkClasses)
{
    const auto application = Read(ProjectDocument());
    // Only Demo.InnerView has a record; the framework children take their class from the
    // registrations.
    const auto known = Records({Record("Demo.InnerView", "LInnerView", "LMyBase")});
    const RCPtr<LControlDescriptor> main = ZQTest::TopLevel(application, "main");
    const std::vector<SkinUtils::SkeletonChild> children = SkinUtils::CollectSkeletonChildren(
        main, known, FrameworkClasses());
    // The capitalised "okButton" takes "OkButton", so the second child named "OkButton" gets
    // "OkButton2"; the order follows the children in the skin.
    const std::vector<ChildCase> expected = {{"okButton", "LButton", "OkButton"},
                                             {"OkButton", "LButton", "OkButton2"},
                                             {"titleLabel", "LLabel", "TitleLabel"},
                                             {"inner", "LInnerView", "Inner"}};
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(children[i].controlName, expected[i].controlName);
        EXPECT_EQ(children[i].className, expected[i].className) << expected[i].controlName;
        EXPECT_EQ(children[i].capitalisedIdentifier, expected[i].identifier) << expected[i].controlName;
    }

    // Index 3 is the "inner" child of main, whose own children test the identifier rules.
    const RCPtr<LControlDescriptor> inner = main->GetSkinDescriptor()->GetSubControlList()->GetAt(3);
    const std::vector<SkinUtils::SkeletonChild> innerChildren = SkinUtils::CollectSkeletonChildren(
        inner, known, FrameworkClasses());
    // A space becomes '_' ("Level_meter"), a leading digit gets a '_' in front, each of the four
    // non-ASCII bytes becomes '_' (so "gr"+4 bytes+"e" gives "Gr____e"), and an empty name gives
    // "_".
    const std::vector<ChildCase> innerExpected = {{"level meter", "LButton", "Level_meter"},
                                                  {"2ndRow", "LLabel", "_2ndRow"},
                                                  {"gr\xC3\xB6\xC3\x9F"
                                                   "e",
                                                   "LLabel", "Gr____e"},
                                                  {"", "LLabel", "_"}};
    ASSERT_EQ(innerChildren.size(), innerExpected.size());
    for (size_t i = 0; i < innerExpected.size(); ++i) {
        EXPECT_EQ(innerChildren[i].controlName, innerExpected[i].controlName);
        EXPECT_EQ(innerChildren[i].className, innerExpected[i].className);
        EXPECT_EQ(innerChildren[i].capitalisedIdentifier, innerExpected[i].identifier)
            << innerExpected[i].controlName;
    }
}

struct ChildClassCase {
    const char* situation;
    std::string childClass;
    std::vector<std::vector<std::string>> records;
    std::string className;
};

// The order is: a record from the classes file, then the framework registration, then "L" plus the
// class name with '.' turned into '_'; a record whose C++ name is not a plain identifier is
// refused and LControl is used instead.
TEST_F(SkeletonProject, AChildClassComesFromTheFileElseTheRegistrationElseTheName)
{
    const std::vector<ChildClassCase> cases = {
        {"registered by the framework", "Framework.Button", {}, "LButton"},
        {"a record wins over the registration",
         "Framework.Button",
         {{"Framework.Button", "LMyButton", "LButton"}},
         "LMyButton"},
        {"not registered: derived from the name", "Framework.Gauge", {}, "LFramework_Gauge"},
        {"custom without record", "Demo.Meter", {}, "LDemo_Meter"},
        {"custom with a hostile record",
         "Demo.Meter",
         {{"Demo.Meter", "LMeter\"); evil(); //", "LControl"}},
         "LControl"},
        {"custom with a qualified record",
         "Demo.Meter",
         {{"Demo.Meter", "ns::LMeter", "LControl"}},
         "LControl"},
    };
    for (const ChildClassCase& c : cases) {
        Json document = ZQTest::MinimalDocument("cc");
        document["controls"].push_back(ClassSkin(c.childClass, "ccChild", Json(), "cc"));
        document["controls"].push_back(
            ClassSkin("Demo.Host", "ccHost", {Control("child", c.childClass, "ccChild")}, "cc"));
        document["skins"][0]["subControls"].push_back(Control("main", "Demo.Host", "ccHost"));
        const auto application = Read(document);
        ControlClassInfoArray known;
        for (const auto& record : c.records)
            (void)known.AddItem(Record(record[0], record[1], record[2]));
        // A new capture for each case, so the count of log lines belongs to this case alone.
        ZQTest::DebugLogCapture log;
        const auto children = SkinUtils::CollectSkeletonChildren(Main(application), known,
                                                                 FrameworkClasses());
        ASSERT_EQ(children.size(), 1u) << c.situation;
        EXPECT_EQ(children[0].className, c.className) << c.situation;
        // The "uses LControl" line must appear exactly once when the fallback was taken and never
        // otherwise.
        EXPECT_EQ(log.LinesWith({"the skeletons use LControl"}).size(), c.className == "LControl" ? 1u : 0u)
            << c.situation;
    }
}

struct SelectionCase {
    std::vector<std::string> record;
    std::string files;
};

// A skeleton is made only when the record's class is "L" plus a plain identifier, its base starts
// with "L", the class is not already a framework class, and the class is reached from an
// application skin; Demo.Deep is nested two levels down and still counts, Demo.Unused is never
// used and does not.
TEST_F(SkeletonProject, OnlyPlainCustomClassesInUseGetSkeletons)
{
    Json document = ZQTest::MinimalDocument("se");
    document["controls"].push_back(ClassSkin("Demo.Deep", "seDeep", Json(), "se"));
    document["controls"].push_back(
        ClassSkin("Demo.Middle", "seMiddle", {Control("deep", "Demo.Deep", "seDeep")}, "se"));
    document["controls"].push_back(
        ClassSkin("Demo.MeterPanel", "seMeter", {Control("middle", "Demo.Middle", "seMiddle")}, "se"));
    document["skins"][0]["subControls"].push_back(Control("main", "Demo.MeterPanel", "seMeter"));
    const auto application = Read(document);
    const std::vector<SelectionCase> cases = {
        {{"Demo.MeterPanel", "LMeterPanel", "LPanel"}, "MeterPanel.cpp\nMeterPanel.h\n"},
        {{"Demo.MeterPanel", "MeterPanel", "LPanel"}, ""},
        {{"Demo.MeterPanel", "LGrid<int>", "LPanel"}, ""},
        {{"Demo.MeterPanel", "Lib::LMeterPanel", "LPanel"}, ""},
        {{"Demo.MeterPanel", "LMeterPanel", "Panel"}, ""},
        {{"Demo.MeterPanel", "L../../MeterPanel", "LPanel"}, ""},
        {{"Demo.MeterPanel", "LButton", "LControl"}, ""},
        {{"Demo.Deep", "LDeep", "LControl"}, "Deep.cpp\nDeep.h\n"},
        {{"Demo.Unused", "LUnused", "LControl"}, ""},
    };
    for (const SelectionCase& c : cases) {
        // Cleared for each case so the listing shows only what this case produced.
        fs::remove_all(Skeletons());
        WriteClassesFile(ClassesJson({c.record}));
        EXPECT_EQ(Generate(application), S_OK) << c.record[1];
        EXPECT_EQ(Listing(Skeletons()), c.files) << c.record[1] << " : " << c.record[2];
    }
}

// outerBox holds innerBox of the same class, and only outerBox is collected from that tree;
// "second" is a separate top-level instance, so it is collected too.
TEST_F(SkeletonProject, OnlyTheOutermostOfNestedInstancesIsCollected)
{
    Json document = ZQTest::MinimalDocument("ne");
    document["controls"].push_back(ClassSkin("Demo.Box", "neInnerBox", Json(), "ne"));
    document["controls"].push_back(
        ClassSkin("Demo.Box", "neOuterBox", {Control("innerBox", "Demo.Box", "neInnerBox")}, "ne"));
    document["controls"].push_back(
        ClassSkin("Demo.Host", "neHost", {Control("outerBox", "Demo.Box", "neOuterBox")}, "ne"));
    document["skins"][0]["subControls"].push_back(Control("main", "Demo.Host", "neHost"));
    document["skins"][0]["subControls"].push_back(Control("second", "Demo.Box", "neInnerBox"));
    const auto application = Read(document);
    ZQ::Array<ConstRCPtr<LControlDescriptor>> instances;
    for (const RCPtr<ZQ::LAppSkin>& appSkin : application->GetAppSkins()) {
        for (const RCPtr<LControlDescriptor>& control : appSkin->GetControls())
            SkinUtils::CollectControlsOfClass(control, WString(u"Demo.Box"), instances);
    }
    ASSERT_EQ(instances.GetCount(), 2u);
    EXPECT_EQ(N(instances.GetAt(0)->GetControlName()), "outerBox");
    EXPECT_EQ(N(instances.GetAt(1)->GetControlName()), "second");
}

struct TemplateCase {
    const char* situation;
    std::string bytes;
    std::string loaded;
};

TEST_F(SkeletonProject, TemplatesAreReadAsBytesUpToTheirFirstNul)
{
    // One byte past kMaxCodeInputSize reads as a missing template, while exactly kMaxCodeInputSize
    // bytes are read whole; a BOM and CR LF pairs are kept byte for byte.
    const std::vector<TemplateCase> cases = {
        {"NUL cuts the text", std::string("ab\0cd", 5), "ab"},
        {"byte-order mark kept", "\xEF\xBB\xBF$ClassName$", "\xEF\xBB\xBF$ClassName$"},
        {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"leading NUL is empty", std::string("\0x", 2), ""},
        {"over 1 MiB is missing", std::string(SkinUtils::kMaxCodeInputSize + 1, 'x'), ""},
        {"exactly 1 MiB is read", std::string(SkinUtils::kMaxCodeInputSize, 'y'),
         std::string(SkinUtils::kMaxCodeInputSize, 'y')},
    };
    for (const TemplateCase& c : cases) {
        ScratchFolder::Write(Templates() / "HeaderTemplate.h", c.bytes);
        ScratchFolder::Write(Templates() / "SourceTemplate.cpp", c.bytes);
        EXPECT_EQ(Bytes(SkinUtils::LoadHeaderTemplate()), c.loaded) << c.situation;
        EXPECT_EQ(Bytes(SkinUtils::LoadSourceTemplate()), c.loaded) << c.situation;
    }
    // A missing template file gives an empty template.
    fs::remove(Templates() / "HeaderTemplate.h");
    EXPECT_EQ(Bytes(SkinUtils::LoadHeaderTemplate()), "");
    // An empty skin folder also gives an empty template, because there is no folder to read from.
    SkinUtils::SetSkinFolderForTesting(WString());
    EXPECT_EQ(Bytes(SkinUtils::LoadSourceTemplate()), "");
}

TEST_F(SkeletonProject, ACrLfHeaderTemplateKeepsTheIncludeLineOfAFrameworkBase)
{
    const auto application = Read(ProjectDocument());
    ScratchFolder::Write(Templates() / "HeaderTemplate.h",
                         "#include \"$BaseNameNoL$.h\"\r\nclass $ClassName$;\r\n");
    const ControlClassInfo record = Record("Demo.MyPanel", "LMyPanel", "LPanel");
    const ControlClassInfoArray known = Records({record});
    // The skeleton folder is not made here: the file cannot be written.
    EXPECT_EQ(SkinUtils::ExpandHeaderTemplate(W(Skeletons().string()), record, Main(application), known,
                                              FrameworkClasses()),
              E_FAIL);
    fs::create_directories(Skeletons());
    // Success here is a positive value rather than only S_OK.
    ASSERT_GT(SkinUtils::ExpandHeaderTemplate(W(Skeletons().string()), record, Main(application), known,
                                              FrameworkClasses()),
              0);
    // $BaseNameNoL$ turns "LPanel" into "Panel"; with CR LF line ends the include line of the
    // framework base is kept, unlike the LF template checked in ProjectClassesGive….
    EXPECT_EQ(Skeleton("MyPanel.h"), "#include \"Panel.h\"\r\nclass LMyPanel;\r\n");
}

TEST_F(SkeletonProject, MissingTemplatesLeaveNoEmptySkeletonAndKeepHandEdits)
{
    const auto application = Read(ProjectDocument());
    WriteClassesFile(ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}}));

    // Without the source template no file is written at all, not even the header.
    fs::remove(Templates() / "SourceTemplate.cpp");
    EXPECT_EQ(Generate(application), S_OK);
    EXPECT_EQ(Listing(Skeletons()), "");

    // A hand-edited source survives a run without the source template.
    ScratchFolder::Write(Skeletons() / "MyPanel.cpp", "// edited by hand\n");
    EXPECT_EQ(Generate(application), S_OK);
    EXPECT_EQ(Skeleton("MyPanel.cpp"), "// edited by hand\n");

    InstallTemplates();
    fs::remove(Templates() / "HeaderTemplate.h");
    EXPECT_EQ(Generate(application), S_OK);
    // With only the header template gone, the source is written again over the hand edit and no
    // header appears.
    EXPECT_EQ(Listing(Skeletons()), "MyPanel.cpp\n");
    EXPECT_NE(Skeleton("MyPanel.cpp"), "// edited by hand\n");

    InstallTemplates();
    // An existing 5000-byte source is replaced by the expansion; no run of eleven 'x' bytes may
    // remain.
    ScratchFolder::Write(Skeletons() / "MyPanel.cpp", std::string(5000, 'x'));
    EXPECT_EQ(Generate(application), S_OK);
    EXPECT_EQ(Listing(Skeletons()), "MyPanel.cpp\nMyPanel.h\n");
    EXPECT_EQ(Skeleton("MyPanel.cpp").find('x' + std::string(10, 'x')), std::string::npos);
}

TEST_F(SkeletonProject, AFailingSkeletonWriteKeepsTheOldFile)
{
    const auto application = Read(ProjectDocument());
    WriteClassesFile(ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}}));
    fs::create_directories(Skeletons());
    ScratchFolder::Write(Skeletons() / "MyPanel.cpp", "old\n");
    // The fault fires only for the write step of MyPanel.cpp, which makes Generate throw.
    SkinUtils::SetCodeFileFaultForTesting([](const std::string& path, SkinUtils::CodeFileStep step) {
        return step == SkinUtils::CodeFileStep::kWrite && path.find("MyPanel.cpp") != std::string::npos;
    });
    EXPECT_THROW((void)Generate(application), std::runtime_error);
    EXPECT_EQ(Skeleton("MyPanel.cpp"), "old\n");
    // Only the old file remains, so the failed write leaves no other file beside it.
    EXPECT_EQ(Listing(Skeletons()), "MyPanel.cpp\n");
}

TEST_F(SkeletonProject, WithoutGeneratedCodeFolderSkeletonsAreWrittenAndTheResultIsEFail)
{
    const auto application = Read(ProjectDocument());
    WriteClassesFile(ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}}));
    fs::remove_all(GeneratedCode());
    // Skeletons are still written, but the result is E_FAIL and the missing folder is not created.
    EXPECT_EQ(Generate(application), E_FAIL);
    EXPECT_EQ(Listing(Skeletons()), "MyPanel.cpp\nMyPanel.h\n");
    EXPECT_FALSE(fs::exists(GeneratedCode()));

    fs::remove_all(AppSkins());
    fs::create_directories(GeneratedCode());
    EXPECT_EQ(Generate(application), S_OK);  // no classes file: an empty table
    // No skeleton is written once the table is empty.
    EXPECT_EQ(Listing(Skeletons()), "");
}

TEST_F(SkeletonProject, AMalformedClassesFileStopsEveryGeneratorBeforeItWrites)
{
    const auto application = Read(ProjectDocument());
    WriteClassesFile(ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}}));
    ASSERT_EQ(SkinUtils::WriteControlClassRegistrations(), S_OK);
    ASSERT_EQ(Generate(application), S_OK);
    // "C++ Class" holds a number where a string is expected, so the JSON library throws while the
    // file is read.
    const std::string malformed = "{\"classes\": [{\"Name\": \"Demo.MyPanel\", \"C++ Class\": 5}]}";
    WriteClassesFile(malformed);
    std::map<std::string, std::pair<std::string, int64_t>> before;
    for (const auto& entry : fs::recursive_directory_iterator(mRoot)) {
        if (entry.is_regular_file()) {
            AgeFile(entry.path());
            // Records both the content and the modification time, so a rewrite that keeps the same
            // bytes still counts as a change.
            before[entry.path().string()] = {ScratchFolder::Read(entry.path()),
                                             ModificationTime(entry.path())};
        }
    }
    EXPECT_THROW((void)SkinUtils::WriteControlClassesJson(), nlohmann::json::exception);
    EXPECT_THROW((void)SkinUtils::WriteControlClassRegistrations(), nlohmann::json::exception);
    EXPECT_THROW((void)Generate(application), nlohmann::json::exception);
    std::map<std::string, std::pair<std::string, int64_t>> after;
    for (const auto& entry : fs::recursive_directory_iterator(mRoot)) {
        if (entry.is_regular_file())
            after[entry.path().string()] = {ScratchFolder::Read(entry.path()),
                                            ModificationTime(entry.path())};
    }
    // Every generator threw before writing anything: each file keeps both its bytes and its time.
    EXPECT_EQ(after, before);
    EXPECT_EQ(before.size(), 7u);  // two templates, the classes file, two skeletons, two headers
}

TEST_F(SkeletonProject, WithoutARootNothingIsReadOrWritten)
{
    const auto application = Read(ProjectDocument());
    WriteClassesFile(ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}}));
    SkinUtils::SetSkinFolderForTesting(WString());
    // Recorded first, so a folder that already exists on the machine does not fail the test; what
    // matters is that an empty root is never used as the base of "/AppSkins".
    const bool before = fs::exists("/AppSkins");
    EXPECT_EQ(Generate(application), E_FAIL);
    EXPECT_EQ(fs::exists("/AppSkins"), before);
    EXPECT_FALSE(fs::exists(Skeletons()));
}

}  // namespace
