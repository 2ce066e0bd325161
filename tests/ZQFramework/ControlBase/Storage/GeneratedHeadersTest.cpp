// The generated headers: StringTables.h, ControlClassRegistrations.h and AppControls_pch.h, and their only-on-change writes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ControlClassRegistrations.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/SkeletonSources.h"
#include "ZQFramework/ControlBase/Storage/StringTablesHeader.h"
#include "tests/Support/DebugLogCapture.h"
#include "tests/ZQFramework/ControlBase/Storage/CodegenFixture.h"

namespace {

using namespace ZQTest::Codegen;
namespace SkinUtils = ZQ::SkinUtils;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::WString;
using ZQTest::ScratchFolder;
using ZQTest::W;

// A document with one application skin per id list, each with a string table of those ids (one
// text in English and, for ids ending in "!", one in German too).
Json WithStringIds(const std::vector<std::vector<std::string>>& skins)
{
    // Each skin starts as a copy of the minimal document's first skin, so only its name and string
    // table differ from that template, and the whole skin list is then replaced.
    Json document = ZQTest::MinimalDocument("st");
    Json list = Json::array();
    int index = 0;
    for (const auto& ids : skins) {
        Json skin = document["skins"][0];
        // The pre-increment numbers the skins from one: the first id list becomes "Skin1", the
        // second "Skin2".
        skin["name"] = "Skin" + std::to_string(++index);
        Json table = Json::array();
        for (const std::string& id : ids)
            table.push_back(
                {{"id", id}, {"strings", {{{"lcid", 9}, {"text", "en"}}, {{"lcid", 7}, {"text", "de"}}}}});
        skin["stringTable"] = table;
        list.push_back(skin);
    }
    document["skins"] = list;
    return document;
}

class StringTablesHeader : public CodegenProject {
protected:
    // A failed read is only recorded by EXPECT_EQ and does not stop the test, so the header write
    // still runs with whatever the descriptor holds.
    ZQRESULT Write(const std::vector<std::vector<std::string>>& skins)
    {
        ConstRCPtr<LApplicationDescriptor> descriptor;
        EXPECT_EQ(ZQTest::ReadDocument(WithStringIds(skins), descriptor), S_OK);
        return SkinUtils::WriteStringTablesHeader(descriptor);
    }
    fs::path Header() const { return GeneratedCode() / "StringTables.h"; }
    // The twelve fixed lines of an id-less header split into ten before the ids and two after
    // them, so what lies between them is one line per id; a header shorter than twelve lines would
    // make this range invalid.
    std::vector<std::string> IdLines() const
    {
        const std::vector<std::string> lines = Lines(ScratchFolder::Read(Header()));
        return std::vector<std::string>(lines.begin() + 10, lines.end() - 2);
    }
};

// One skin with an empty string table still produces the header, and it holds only the fixed
// frame.
TEST_F(StringTablesHeader, NoIdsGiveTheTwelveFixedLines)
{
    ASSERT_EQ(Write({{}}), S_OK);
    const std::string text = ScratchFolder::Read(Header());
    EXPECT_EQ(Lines(text).size(), 12u);
    ExpectGolden("StringTablesEmpty.golden", text);
}

TEST_F(StringTablesHeader, IdsArePaddedToTheLongestIdInCodeUnitOrder)
{
    // The longest id, "LABEL_UPDATE_SUCCEEDED", has 22 code units, so "MENU_LABEL_00" (13) gets 9
    // spaces of padding plus the one before "="; 'L' sorts before 'M', and the dot becomes an
    // underscore in the identifier only.
    ASSERT_EQ(Write({{"MENU_LABEL.00", "LABEL_UPDATE_SUCCEEDED"}}), S_OK);
    ExpectGolden("StringTablesWidth22.golden", ScratchFolder::Read(Header()));
    EXPECT_EQ(IdLines(), (std::vector<std::string>{
                             "StringID SID_LABEL_UPDATE_SUCCEEDED = _T(\"LABEL_UPDATE_SUCCEEDED\");",
                             "StringID SID_MENU_LABEL_00          = _T(\"MENU_LABEL.00\");"}));

    // The ids of all skins are merged, and the duplicate is written once. The width is found again
    // on each write: the 37-code-unit context-menu id now sets it, so "LABEL_UPDATE_SUCCEEDED"
    // (22) gets 15 spaces.
    ASSERT_EQ(Write({{"LABEL_UPDATE_SUCCEEDED"},
                     {"CONTEXT_MENU0.00.NID_MENU_FILE_ITEM_1", "LABEL_UPDATE_SUCCEEDED"}}),
              S_OK);
    EXPECT_EQ(IdLines(),
              (std::vector<std::string>{"StringID SID_CONTEXT_MENU0_00_NID_MENU_FILE_ITEM_1 = "
                                        "_T(\"CONTEXT_MENU0.00.NID_MENU_FILE_ITEM_1\");",
                                        "StringID SID_LABEL_UPDATE_SUCCEEDED" + std::string(15, ' ') +
                                            " = _T(\"LABEL_UPDATE_SUCCEEDED\");"}));
}

TEST_F(StringTablesHeader, IdsDifferingInCaseGiveTwoLinesUpperCaseFirst)
{
    // Sorting by code unit puts "B" (0x42) before "a" (0x61) and "b" (0x62), and identifiers keep
    // their case, so "b" and "B" do not collide.
    ASSERT_EQ(Write({{"b", "B", "a"}}), S_OK);
    EXPECT_EQ(IdLines(),
              (std::vector<std::string>{"StringID SID_B = _T(\"B\");", "StringID SID_a = _T(\"a\");",
                                        "StringID SID_b = _T(\"b\");"}));
}

TEST_F(StringTablesHeader, HostileIdsBecomeIdentifiersAndEscapedLiterals)
{
    ASSERT_EQ(Write({{"Q\"uote", "back\\slash", "new\nline #error INJECTED", "*/del\x7F", "caf\xC3\xA9"}}),
              S_OK);
    // The longest id, "new\nline #error INJECTED", has 24 code units.
    const auto line = [](const std::string& identifier, const std::string& value) {
        // Each identifier has as many code units as its id, with every character that is not a
        // letter, digit or underscore turned into '_' byte by byte: the two bytes of "é" give
        // "caf__". The literal escapes quotes and backslashes with a backslash, newline and DEL as
        // octal "\012" and "\177", and keeps bytes of 0x80 and above.
        return "StringID SID_" + identifier + std::string(24 - identifier.size(), ' ') + " = _T(\"" + value +
               "\");";
    };
    // The lines are sorted by the original id, not by the identifier: '*' (0x2A) puts "__del_"
    // first, though '_' (0x5F) would sort after 'Q'.
    EXPECT_EQ(IdLines(),
              (std::vector<std::string>{line("__del_", "*/del\\177"), line("Q_uote", "Q\\\"uote"),
                                        line("back_slash", "back\\\\slash"), line("caf__", "caf\xC3\xA9"),
                                        line("new_line__error_INJECTED", "new\\012line #error INJECTED")}));
}

TEST_F(StringTablesHeader, IdsGivingOneIdentifierWriteNothingAndAreLogged)
{
    ZQTest::DebugLogCapture log;
    // "X.Y" and "X_Y" both map to SID_X_Y, so the whole write fails before any file exists, and
    // one log line names both ids and the shared identifier.
    ASSERT_EQ(Write({{"X.Y", "X_Y", "Z"}}), E_FAIL);
    EXPECT_FALSE(fs::exists(Header()));
    EXPECT_EQ(log.LinesWith({"\"X.Y\"", "\"X_Y\"", "SID_X_Y"}).size(), 1u);
}

TEST_F(StringTablesHeader, AGeneratedCodeFolderThatCannotBeMadeRaises)
{
    // A regular file where the GeneratedCode folder belongs makes creating the folder fail.
    ScratchFolder::Write(GeneratedCode(), "a file in the folder's place");
    try {
        (void)Write({{"A"}});
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        // The raised error must name both the failing call and the folder. An exception of another
        // type escapes the catch and fails the test.
        EXPECT_NE(std::string(error.what()).find("create_directories"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("GeneratedCode"), std::string::npos) << error.what();
    }
}

class RegistrationHeader : public CodegenProject {
protected:
    fs::path Header() const { return GeneratedCode() / "ControlClassRegistrations.h"; }
};

TEST_F(RegistrationHeader, TheProjectClassGivesFourLinesAndNoRecordThree)
{
    // The single class gives four lines: the function signature, "{", one registration line and
    // "}".
    WriteClassesFile(
        ClassesJson({{"FirmwareUpdater.MainControl", "LFirmwareUpdater_MainControl", "LControl"}}));
    ASSERT_EQ(SkinUtils::WriteControlClassRegistrations(), S_OK);
    const std::string text = ScratchFolder::Read(Header());
    EXPECT_EQ(Lines(text).size(), 4u);
    ExpectGolden("ControlClassRegistrations.golden", text);

    // An empty class list still writes the function, with an empty body.
    WriteClassesFile(ClassesJson({}));
    ASSERT_EQ(SkinUtils::WriteControlClassRegistrations(), S_OK);
    EXPECT_EQ(ScratchFolder::Read(Header()),
              "static void RegisterControlClasses(const ControlFactoryRCPtr & controlFactoryRCPtr)\n{\n}\n");
}

TEST_F(RegistrationHeader, NamesAreEscapedAndClassesMustBeTypeNames)
{
    ZQTest::DebugLogCapture log;
    WriteClassesFile(ClassesJson({{"A\"), evil(); //\n#error INJECTED", "LA", "LControl"},
                                  {"B", "LB>); system(\"x\"); //", "LControl"},
                                  {"C", "ns::LGrid<int, ::ns::T>", "LControl"},
                                  {"D", "", "LControl"},
                                  {"E", "LE /* x */", "LControl"},
                                  {"F", "LF\n#error INJECTED", "LControl"}}));
    ASSERT_EQ(SkinUtils::WriteControlClassRegistrations(), S_OK);
    EXPECT_EQ(
        Lines(ScratchFolder::Read(Header())),
        (std::vector<std::string>{
            "static void RegisterControlClasses(const ControlFactoryRCPtr & controlFactoryRCPtr)", "{",
            "\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"A\\\"), evil(); //\\012#error INJECTED\"), "
            "LControl::Create<LA>);",
            "\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"C\"), LControl::Create<ns::LGrid<int, "
            "::ns::T>>);",
            "}"}));
    // Each dropped record is logged exactly once, with its name in quotes.
    for (const char* left : {"\"B\"", "\"D\"", "\"E\"", "\"F\""})
        EXPECT_EQ(log.LinesWith({"ControlClassRegistrations.h leaves out", left}).size(), 1u) << left;
}

TEST_F(RegistrationHeader, WithoutClassesFileOrWithABadOneNothingIsMade)
{
    // Without a classes file the generator reports E_FAIL before it even creates the GeneratedCode
    // folder.
    EXPECT_EQ(SkinUtils::WriteControlClassRegistrations(), E_FAIL);
    EXPECT_FALSE(fs::exists(GeneratedCode()));

    fs::create_directories(GeneratedCode());
    ScratchFolder::Write(Header(), "old");
    // A record with only a "Name" field makes the JSON access throw, and the header from before
    // stays as it was.
    WriteClassesFile("{\"classes\": [{\"Name\": \"A\"}]}");
    EXPECT_THROW((void)SkinUtils::WriteControlClassRegistrations(), nlohmann::json::exception);
    EXPECT_EQ(ScratchFolder::Read(Header()), "old");
}

using AppControlsHeader = CodegenProject;

TEST_F(AppControlsHeader, IncludesEachPlainCustomClassOnceInRecordOrder)
{
    fs::create_directories(GeneratedCode());
    // Only LMyPanel and LMyKnob produce includes. Each is included once, in the order first seen,
    // from a header named by the class without its leading L. The repeated LMyPanel and every
    // other record here add nothing.
    const ControlClassInfoArray classes = Records(
        {Record("Demo.MyPanel", "LMyPanel", "LPanel"), Record("Demo.Knob", "LMyKnob", "LKnob"),
         Record("Demo.Again", "LMyPanel", "LPanel"), Record("Demo.Button", "LButton", "LControl"),
         Record("Demo.lower", "lMyLower", "LControl"), Record("Demo.Grid", "LGrid<int>", "LControl"),
         Record("Demo.Lib", "Lib::LMeter", "LControl"), Record("Demo.Base", "LNoBase", "Panel"),
         Record("Demo.Path", "L../../evil", "LControl"), Record("Demo.Quote", "LQ\"x", "LControl")});
    const int32_t written = SkinUtils::WriteAppControlsHeader(classes, FrameworkClasses());
    const std::string text = ScratchFolder::Read(GeneratedCode() / "AppControls_pch.h");
    // The returned count is the number of bytes written.
    EXPECT_EQ(written, static_cast<int32_t>(text.size()));
    ExpectGolden("AppControls_pch.golden", text);
    const std::vector<std::string> lines = Lines(text);
    // Of the 23 lines, the includes take indices 19 and 20, and an empty line follows them before
    // the closing lines.
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[19], "#include \"MyPanel.h\"");
    EXPECT_EQ(lines[20], "#include \"MyKnob.h\"");
    EXPECT_EQ(lines[21], "");
}

TEST_F(AppControlsHeader, NoQualifyingClassLeavesOnlyTheFrameAndABareLGivesDotH)
{
    const std::string none = SkinUtils::FormatAppControlsHeader(
        Records({Record("Demo.Button", "LButton", "LControl")}), FrameworkClasses());
    // With nothing to include, the frame has two empty lines between the #define and the #endif,
    // 21 lines in all.
    EXPECT_NE(none.find("#define __APPCONTROLS_H__\n\n\n#endif // __APPCONTROLS_H__\n"), std::string::npos);
    EXPECT_EQ(Lines(none).size(), 21u);
    const std::string bare = SkinUtils::FormatAppControlsHeader(Records({Record("Demo.L", "L", "LControl")}),
                                                                FrameworkClasses());
    // A class named just "L" still qualifies, and stripping its L leaves the include name ".h".
    EXPECT_NE(bare.find("\n#include \".h\"\n"), std::string::npos);
}

// Each generated file that is rewritten only when its text changes.
struct ComparedFile {
    // Used only in failure messages, and in the tests as the file name under the GeneratedCode
    // folder.
    const char* name;
    std::function<ZQRESULT()> generate;
};

class ComparedFiles : public CodegenProject {
protected:
    void SetUp() override
    {
        CodegenProject::SetUp();
        // The folder and the classes file exist before any generator runs, so each generator can
        // write on its first call.
        fs::create_directories(GeneratedCode());
        WriteClassesFile(ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}}));
        ASSERT_EQ(ZQTest::ReadDocument(WithStringIds({{"A", "B.C"}}), mDescriptor), S_OK);
        mFiles = {
            {"StringTables.h", [this] { return SkinUtils::WriteStringTablesHeader(mDescriptor); }},
            {"ControlClassRegistrations.h", [] { return SkinUtils::WriteControlClassRegistrations(); }},
            {"AppControls_pch.h",
             [] {
                 const int32_t written = SkinUtils::WriteAppControlsHeader(
                     Records({Record("Demo.MyPanel", "LMyPanel", "LPanel")}), FrameworkClasses());
                 // WriteAppControlsHeader returns a byte count. A count above one becomes S_OK,
                 // while 1 (the S_FALSE of an unchanged file) and failure codes pass through as
                 // they are.
                 return written > 1 ? S_OK : written;
             }},
        };
    }
    ConstRCPtr<LApplicationDescriptor> mDescriptor;
    std::vector<ComparedFile> mFiles;
};

TEST_F(ComparedFiles, ASecondRunReturnsOneAndKeepsTheModificationTime)
{
    for (const ComparedFile& file : mFiles) {
        ASSERT_EQ(file.generate(), S_OK) << file.name;
        // The time is aged first so that a rewrite shows up as a changed time, even within the
        // clock's resolution.
        AgeFile(GeneratedCode() / file.name);
        const int64_t written = ModificationTime(GeneratedCode() / file.name);
        // The second run finds identical text and must report S_FALSE without touching the file.
        EXPECT_EQ(file.generate(), S_FALSE) << file.name;
        EXPECT_EQ(ModificationTime(GeneratedCode() / file.name), written) << file.name;
    }
}

TEST_F(ComparedFiles, ANulTailCountsAsEqualButCrLfAndLongerFilesAreRewritten)
{
    for (const ComparedFile& file : mFiles) {
        const fs::path path = GeneratedCode() / file.name;
        ASSERT_EQ(file.generate(), S_OK) << file.name;
        const std::string text = ScratchFolder::Read(path);

        // Text that matches up to a NUL counts as unchanged, so the NUL and the tail after it stay
        // on disk.
        ScratchFolder::Write(path, text + std::string(1, '\0') + "tail");
        EXPECT_EQ(file.generate(), S_FALSE) << file.name;
        EXPECT_EQ(ScratchFolder::Read(path), text + std::string(1, '\0') + "tail") << file.name;

        std::string crlf;
        for (const char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        // Line-ending differences, an extra tail and a file cut in half each count as changed, so
        // each is rewritten back to the exact text.
        for (const std::string& stale : {crlf, text + "// stale tail\n", text.substr(0, text.size() / 2)}) {
            ScratchFolder::Write(path, stale);
            EXPECT_EQ(file.generate(), S_OK) << file.name;
            EXPECT_EQ(ScratchFolder::Read(path), text) << file.name;
        }
    }
}

TEST_F(ComparedFiles, AFailingWriteKeepsTheOldFile)
{
    for (const ComparedFile& file : mFiles) {
        const fs::path path = GeneratedCode() / file.name;
        ScratchFolder::Write(path, "old text\n");
        for (const SkinUtils::CodeFileStep step :
             {SkinUtils::CodeFileStep::kCreate, SkinUtils::CodeFileStep::kWrite,
              SkinUtils::CodeFileStep::kCommit}) {
            // The hook sees each step with its target path; returning true fails only the chosen
            // step, and only for this file.
            SkinUtils::SetCodeFileFaultForTesting([&](const std::string& target, SkinUtils::CodeFileStep at) {
                return at == step && target == path.string();
            });
            // A failure while creating the file gives E_FAIL, while failures in writing or
            // committing raise; in every case the old text survives.
            if (step == SkinUtils::CodeFileStep::kCreate)
                EXPECT_EQ(file.generate(), E_FAIL) << file.name;
            else
                EXPECT_THROW((void)file.generate(), std::runtime_error) << file.name;
            EXPECT_EQ(ScratchFolder::Read(path), "old text\n") << file.name;
        }
        // The hook is cleared so that the next file, and later tests, write normally.
        SkinUtils::SetCodeFileFaultForTesting(nullptr);
    }
    // Exactly the three generated files remain, so no failed step left a temporary file behind.
    EXPECT_EQ(Listing(GeneratedCode()), "AppControls_pch.h\nControlClassRegistrations.h\nStringTables.h\n");
}

// Runs the generator in a child process that cannot write to root-owned read-only folders (as
// "nobody" when the tests run as root, who may write anywhere). 0 for S_OK, 1 for S_FALSE, 2 for
// E_FAIL, 3 for a raised error, 4 for anything else.
int RunWithoutWriteAccess(const std::function<ZQRESULT()>& generate)
{
    // The child runs the generator and reports through its exit status. It leaves with _exit, so
    // it never returns into the test runner's own code.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped before the user, because once the uid is no longer root, setgid
        // would be refused. Status 5 reports that the drop failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(5);
        int code = 4;
        try {
            const ZQRESULT result = generate();
            code = result == S_OK ? 0 : result == S_FALSE ? 1 : result == E_FAIL ? 2 : 4;
        } catch (const std::exception&) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    // A failed fork, a failed wait, or a child killed by a signal all give -1, which matches none
    // of the expected codes.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(ComparedFiles, AReadOnlyFolderKeepsTheOldFile)
{
    // The child may read the project: the scratch folder is private to its owner otherwise.
    fs::permissions(mScratch.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    std::vector<ComparedFile> files = mFiles;
    files.push_back({"Application.classes", [] { return SkinUtils::WriteControlClassesJson(); }});
    for (const ComparedFile& file : files) {
        // Application.classes lives in the skins folder, and the generated headers in
        // GeneratedCode.
        const fs::path folder = std::string(file.name) == "Application.classes" ? AppSkins()
                                                                                : GeneratedCode();
        const std::string old = file.name == std::string("Application.classes")
                                    ? ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"}})
                                    : std::string("old text\n");
        ScratchFolder::Write(folder / file.name, old);
        // With write permission removed for everyone, the file in the folder cannot be replaced,
        // so the child must report E_FAIL (code 2).
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        EXPECT_EQ(RunWithoutWriteAccess(file.generate), 2) << file.name;
        // Owner write is given back so that later iterations and the scratch folder's cleanup can
        // change the folder.
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(ScratchFolder::Read(folder / file.name), old) << file.name;
    }
    // Nothing was added to either folder, so no temporary file outlived the refused write.
    EXPECT_EQ(Listing(GeneratedCode()), "AppControls_pch.h\nControlClassRegistrations.h\nStringTables.h\n");
    EXPECT_EQ(Listing(AppSkins()), "Application.classes\n");
}

TEST_F(ComparedFiles, AFolderInTheFilesPlaceGivesEFail)
{
    for (const ComparedFile& file : mFiles) {
        // A folder in the file's place must make the generator give E_FAIL, not remove the folder,
        // and its contents stay.
        fs::create_directories(GeneratedCode() / file.name / "inside");
        EXPECT_EQ(file.generate(), E_FAIL) << file.name;
        EXPECT_TRUE(fs::is_directory(GeneratedCode() / file.name / "inside")) << file.name;
    }
}

TEST_F(ComparedFiles, WithoutARootEveryGeneratorFailsAndTouchesNothing)
{
    // With an empty skin folder there is no project root, and an empty root joined with
    // "GeneratedCode" would give the path checked below.
    SkinUtils::SetSkinFolderForTesting(WString());
    // Only whether that path existed before is compared, because it may already exist on the
    // machine.
    const bool before = fs::exists("/GeneratedCode");
    for (const ComparedFile& file : mFiles)
        EXPECT_EQ(file.generate(), E_FAIL) << file.name;
    EXPECT_EQ(fs::exists("/GeneratedCode"), before);
    EXPECT_EQ(Listing(GeneratedCode()), "");
}

}  // namespace
