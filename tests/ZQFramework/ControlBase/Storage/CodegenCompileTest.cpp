// A whole code generation over a normal and a hostile project: nothing escapes the project, and g++ accepts every file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ControlClassRegistrations.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/SkeletonSources.h"
#include "ZQFramework/ControlBase/Storage/StringTablesHeader.h"
#include "tests/ZQFramework/ControlBase/Storage/CodegenFixture.h"

namespace {

using namespace ZQTest::Codegen;
namespace SkinUtils = ZQ::SkinUtils;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQTest::Control;
using ZQTest::ScratchFolder;

// The normal project: a panel with buttons, a label and a nested custom class derived from LMyBase.
Json NormalDocument()
{
    Json document = ZQTest::MinimalDocument("cn");
    document["controls"].push_back(ClassSkin("Framework.Button", "cnBtn", Json(), "cn"));
    document["controls"].push_back(ClassSkin("Framework.Label", "cnLbl", Json(), "cn"));
    document["controls"].push_back(ClassSkin("Demo.InnerView", "cnInner",
                                             {Control("level meter", "Framework.Button", "cnBtn", 0),
                                              Control("2ndRow", "Framework.Label", "cnLbl", 1)},
                                             "cn"));
    document["controls"].push_back(ClassSkin("Demo.MyPanel", "cnPanel",
                                             {Control("okButton", "Framework.Button", "cnBtn", 0),
                                              Control("OkButton", "Framework.Button", "cnBtn", 1),
                                              Control("titleLabel", "Framework.Label", "cnLbl", 2),
                                              Control("inner", "Demo.InnerView", "cnInner", 3)},
                                             "cn"));
    document["skins"][0]["subControls"].push_back(Control("main", "Demo.MyPanel", "cnPanel"));
    document["skins"][0]["stringTable"] = Json::array(
        {{{"id", "LABEL_UPDATE_SUCCEEDED"}, {"strings", {{{"lcid", 9}, {"text", "Done"}}}}},
         {{"id", "MENU_LABEL.00"}, {"strings", {{{"lcid", 9}, {"text", "File"}}}}}});
    return document;
}

const std::vector<std::string> kHostileTexts = {
    "a\"b); #error INJECTED //", "back\\slash\\",   "new\nline\n#error INJECTED\n",
    "*/ #error INJECTED /*",     "#error INJECTED", "../../outside/INJECTED",
    "tab\there\r\x7F",
};

// The hostile project: quotes, backslashes, line ends, comment ends, "#" and "../" in string ids,
// control names and class names, and a classes file edited by hand with hostile values.
Json HostileDocument()
{
    Json document = ZQTest::MinimalDocument("ch");
    document["controls"].push_back(ClassSkin("Framework.Button", "chBtn", Json(), "ch"));
    Json children = Json::array();
    int order = 0;
    for (const std::string& text : kHostileTexts)
        children.push_back(Control(text, "Framework.Button", "chBtn", order++));
    children.push_back(Control("evilChild", "Demo.\"); #error INJECTED //", "chEvil", order++));
    children.push_back(Control("escapeChild", "Demo/../../outside/escape", "chEscape", order++));
    document["controls"].push_back(ClassSkin("Demo.\"); #error INJECTED //", "chEvil", Json(), "ch"));
    document["controls"].push_back(ClassSkin("Demo/../../outside/escape", "chEscape", Json(), "ch"));
    document["controls"].push_back(ClassSkin("Demo.Host", "chHost", children, "ch"));
    document["skins"][0]["subControls"].push_back(Control("main", "Demo.Host", "chHost"));
    Json table = Json::array();
    for (const std::string& text : kHostileTexts)
        table.push_back({{"id", text}, {"strings", {{{"lcid", 9}, {"text", text}}}}});
    document["skins"][0]["stringTable"] = table;
    return document;
}

class WholeGeneration : public CodegenProject {
protected:
    // Runs the generators in the export's order.
    void Generate(const Json& document, const std::string& classes)
    {
        // A fatal assertion here returns only from Generate, so the rest of the generators are
        // skipped but the calling test still goes on to its own checks.
        ASSERT_EQ(ZQTest::ReadDocument(document, mApplication), S_OK);
        InstallTemplates();
        WriteClassesFile(classes);
        ASSERT_LE(SkinUtils::WriteStringTablesHeader(mApplication), S_FALSE);
        ASSERT_EQ(SkinUtils::WriteControlClassesJson(), S_OK);
        ASSERT_LE(SkinUtils::WriteControlClassRegistrations(), S_FALSE);
        // FrameworkClasses() supplies the framework's C++ class list and the lookup from
        // registered names such as "Framework.Button" to "LButton".
        ASSERT_EQ(SkinUtils::GenerateSkeletonSources(mApplication, FrameworkClasses()), S_OK);
    }

    // g++ -fsyntax-only on one file with the stub header; the compiler's output when it fails.
    static std::string SyntaxErrors(const fs::path& source, const std::vector<fs::path>& includes)
    {
        // -include puts the stub header ahead of each file's own text, and -x c++ makes g++ treat
        // every input as C++. Each path is quoted for the shell so folders with spaces survive.
        std::string command = std::string(ZQ_CODEGEN_COMPILER) +
                              " -std=c++20 -fsyntax-only -x c++ -include '" +
                              (kCodegenData / "CodegenStub.h").string() + "'";
        for (const fs::path& folder : includes)
            command += " -I'" + folder.string() + "'";
        // g++ writes its diagnostics to stderr; redirecting it into the pipe puts them in the
        // returned message.
        command += " '" + source.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return "cannot run " + command;
        std::string output;
        char buffer[4096];
        size_t got = 0;
        // Reads 4096 bytes at a time until fread returns 0, at end of output or on a read error.
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        // pclose gives the command's wait status. Any nonzero status returns the command, its
        // output and the status, whether the compile failed or the compiler could not be run. An
        // empty string means success, so a failing EXPECT_EQ prints everything needed to reproduce
        // it.
        const int status = ::pclose(pipe);
        return status == 0 ? std::string()
                           : command + "\n" + output + "(status " + std::to_string(status) + ")";
    }

    // Every generated file compiles: each skeleton source, and the generated headers together.
    void ExpectEverythingCompiles()
    {
        const std::vector<fs::path> includes = {Skeletons(), GeneratedCode(), kCodegenData};
        size_t sources = 0;
        // Only .cpp files are compiled on their own; the skeleton headers are checked through the
        // sources that include them.
        for (const auto& entry : fs::directory_iterator(Skeletons())) {
            if (entry.path().extension() != ".cpp")
                continue;
            ++sources;
            EXPECT_EQ(SyntaxErrors(entry.path(), includes), "") << entry.path();
        }
        // Guards against a vacuous pass when no skeleton source was written at all.
        EXPECT_GT(sources, 0u);
        // The generated headers have no source of their own, so a scratch unit includes all three
        // and calls RegisterControlClasses. The unit lies outside the project folder, and the
        // hostile test lists the scratch folder before this call, so the file does not upset that
        // listing.
        const fs::path unit = mScratch.Path() / "generated-headers.cpp";
        ScratchFolder::Write(
            unit,
            "#include \"AppControls_pch.h\"\n#include \"ControlClassRegistrations.h\"\n"
            "#include \"StringTables.h\"\n"
            "void Use(const ControlFactoryRCPtr & factory) { RegisterControlClasses(factory); }\n");
        EXPECT_EQ(SyntaxErrors(unit, includes), "");
    }

    // No line of a generated file starts a directive of its own making.
    void ExpectNoInjectedLine() const
    {
        // Only the top level of each folder is scanned. The SkeletonSources entry inside AppSkins
        // is not a regular file and is skipped there, but it is scanned as its own folder.
        for (const fs::path& folder : {GeneratedCode(), Skeletons(), AppSkins()}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (!entry.is_regular_file())
                    continue;
                for (const std::string& line : Lines(ScratchFolder::Read(entry.path()))) {
                    // find_first_not_of gives npos on an empty or all-blank line, and std::min
                    // turns that into an empty tail instead of a substr out_of_range throw.
                    const std::string trimmed = line.substr(
                        std::min(line.size(), line.find_first_not_of(" \t")));
                    // rfind(token, 0) == 0 is a starts-with test. A line that begins, after
                    // indentation, with "#error" or "INJECTED" would be a directive, or the
                    // remains of one split off by a line end in a hostile value.
                    EXPECT_NE(trimmed.rfind("#error", 0), 0u) << entry.path() << ": " << line;
                    EXPECT_NE(trimmed.rfind("INJECTED", 0), 0u) << entry.path() << ": " << line;
                }
            }
        }
    }

    // Filled by ReadDocument in Generate and held for the whole test while the generators run.
    ConstRCPtr<LApplicationDescriptor> mApplication;
};

TEST_F(WholeGeneration, TheNormalProjectCompiles)
{
    Generate(NormalDocument(), ClassesJson({{"Demo.MyPanel", "LMyPanel", "LPanel"},
                                            {"Demo.InnerView", "LInnerView", "LMyBase"}}));
    // Only the two custom classes get skeletons; the framework Button and Label classes get none.
    EXPECT_EQ(Listing(Skeletons()), "InnerView.cpp\nInnerView.h\nMyPanel.cpp\nMyPanel.h\n");
    EXPECT_EQ(Listing(GeneratedCode()), "AppControls_pch.h\nControlClassRegistrations.h\nStringTables.h\n");
    ExpectEverythingCompiles();
}

TEST_F(WholeGeneration, AHostileProjectStaysInsideAndNoFileHoldsAnInjectedLine)
{
    // A snapshot of every path and byte outside the project, taken before anything is generated.
    const auto outside = OutsideTree();
    Generate(
        HostileDocument(),
        ClassesJson({{"Demo.Host", "LHost", "LPanel"},
                     {"Demo/../../outside/escape", "L../../outside/escape", "LControl"},
                     {"Demo.\"); #error INJECTED //", "LEvil\n#error INJECTED", "L*/ #error INJECTED /*"}}));
    // The outside tree must be unchanged byte for byte, including the keep.txt written by SetUp.
    EXPECT_EQ(OutsideTree(), outside);
    // No new entry may appear at any level, so a "../" in a class name cannot create a folder
    // beside the project or anywhere inside it.
    EXPECT_EQ(Listing(mScratch.Path()), "outside\nproject\n");
    EXPECT_EQ(Listing(mRoot), "AppSkins\nGeneratedCode\nSharedComponents\n");
    EXPECT_EQ(Listing(AppSkins()), "Application.classes\nSkeletonSources\n");
    // Only Demo.Host gets a skeleton; neither hostile-named class produces a file.
    EXPECT_EQ(Listing(Skeletons()), "Host.cpp\nHost.h\n");
    ExpectNoInjectedLine();
    ExpectEverythingCompiles();
}

}  // namespace
