// Settings documents on disk: the golden file, reading edge cases, nesting limits, errors, locales and failed writes.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "XNodeDump.h"
#include "ZQFramework/ControlBase/Storage/XNode.h"

namespace {

using ZQTest::DumpNode;
using ZQTest::ReadAndDump;
using ZQTest::ScratchFolder;

// The three lines the writer puts before the root when kWriteHeader is given, and WriteFile puts
// them too; the closing plist tag comes after the root, so expected texts are kHeader, then the
// body, then "</plist>\n".
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Reads a reference file from the folder named by the ZQ_STORAGE_GOLDEN macro, so the golden test
// compares written bytes with a file rather than with a string in the test.
std::string Golden(const std::string& name)
{
    return ScratchFolder::Read(std::string(ZQ_STORAGE_GOLDEN) + "/" + name);
}

// A sink that appends every Write into one string and counts the calls, so a test can compare the
// writer's exact output.
class StringOutput : public XNode::Output {
public:
    void Write(const char* bytes, size_t length) override
    {
        ++calls;
        text.append(bytes, length);
    }
    std::string text;
    int calls = 0;
};

// Fails (error 28, no space) once more than limit bytes were asked for; counts the calls after that.
class FailingOutput : public XNode::Output {
public:
    explicit FailingOutput(size_t limit) : mLimit(limit) {}
    // Counts bytes even after the error is set. With limit 100, the call that takes the running
    // total past 100 sets error 28. The writer is expected to notice error and stop, and
    // StopsAtTheFirstFailedWrite checks that by requiring callsAfterError to stay 0.
    void Write(const char*, size_t length) override
    {
        // The check comes before error is set, so the failing call itself is not counted; only
        // calls made after it are.
        if (error != 0)
            ++callsAfterError;
        mWritten += length;
        if (mWritten > mLimit)
            error = 28;
    }
    int callsAfterError = 0;

private:
    size_t mLimit;
    size_t mWritten = 0;
};

// Records a non-fatal failure when Write returns anything but 0, and still returns whatever text
// reached the sink.
std::string WriteToText(const XNode& root, uint16_t options)
{
    StringOutput output;
    EXPECT_EQ(root.Write(output, options), 0);
    return output.text;
}

// A node made with a parent is already attached to it, and the parent's lifetime frees it. Array
// entries pass nullptr for the name. The text goes through SetValueFromText, so it is parsed into
// the given type, and a string appends to what it held.
XNode* Child(XNode* parent, const char* name, XNode::Type type, const char* text = nullptr)
{
    XNode* node = new XNode(parent, type);
    if (name)
        node->SetName(name);
    if (text)
        node->SetValueFromText(text);
    return node;
}

// Every type, both attributes, a volatile entry, an empty dict and array, and <&>"' in a key, a
// string and data.
std::unique_ptr<XNode> EveryTypeDocument()
{
    // Each entry covers one thing the writer must get right, and the golden file holds the exact
    // bytes expected. A change here therefore shows up as a golden mismatch.
    auto root = std::make_unique<XNode>(nullptr, XNode::kDict);
    Child(root.get(), "Application", XNode::kString, "Orbel <&>\"' Updater");
    // Visible and locked go into the file even with options 0: the read-back dump, which shows +v
    // and +l, must equal the original's.
    Child(root.get(), "Flag", XNode::kBoolean, "true")->SetFlag(XNode::kVisible, true);
    Child(root.get(), "Off", XNode::kBoolean, "false")->SetFlag(XNode::kLocked, true);
    Child(root.get(), "Count", XNode::kInteger)->SetInteger(-42);
    Child(root.get(), "Ratio", XNode::kReal, "1.5");
    Child(root.get(), "Blob", XNode::kData, "AAEC<&>\"'");
    // Made without a parent and flagged volatile before it is appended. WriteFile leaves it out,
    // which is why the read-back is compared with the dump that skips volatile nodes.
    XNode* scratch = new XNode(nullptr, XNode::kString);
    scratch->SetName("Scratch");
    scratch->SetString("not written");
    scratch->SetFlag(XNode::kVolatile, true);
    root->AppendChild(scratch);
    Child(root.get(), "Empty", XNode::kDict);
    Child(root.get(), "Nothing", XNode::kArray);
    Child(root.get(), "Key <&>\"'", XNode::kString, "value");
    XNode* list = Child(root.get(), "List", XNode::kArray);
    Child(list, nullptr, XNode::kString, "one");
    XNode* seven = Child(list, nullptr, XNode::kInteger, "7");
    seven->SetFlag(XNode::kVisible, true);
    seven->SetFlag(XNode::kLocked, true);
    // "TRUE" still parses as true because boolean text is matched without regard to case (see
    // ValuesFromText).
    Child(Child(list, nullptr, XNode::kDict), "Inner", XNode::kBoolean, "TRUE");
    Child(list, nullptr, XNode::kArray);
    Child(Child(Child(root.get(), "Nested", XNode::kDict), "Deeper", XNode::kDict), "Text", XNode::kString,
          "x");
    return root;
}

// ---- The golden file --------------------------------------------------------------------------------

TEST(SettingsGolden, EveryTypeIsWrittenByteForByteAndReadsBackEqual)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::unique_ptr<XNode> document = EveryTypeDocument();
    const std::string path = (folder / "EveryType.plist").string();
    // Options 0 here still gives a file with the header and closing tag; WriteFile adds them
    // itself, as the file-replacement test also shows.
    ASSERT_EQ(document->WriteFile(path.c_str(), 0), 0);
    EXPECT_EQ(ScratchFolder::Read(path), Golden("EveryType.plist"));
    EXPECT_EQ(folder.Listing(), "EveryType.plist\n");  // no temporary file left

    std::unique_ptr<XNode> read(XNode::LoadFile(path.c_str(), nullptr));
    ASSERT_NE(read, nullptr);
    // The reader keeps everything that was written and the writer dropped only Scratch, so the
    // read tree equals the original with volatile entries skipped.
    EXPECT_EQ(DumpNode(read.get()), DumpNode(document.get(), true));
    // A freshly loaded tree is clean, even though building it set every value.
    EXPECT_FALSE(read->IsDirty());
    // Writing the read tree again must give the same bytes, so reading then writing changes
    // nothing in this document.
    ASSERT_EQ(read->WriteFile(path.c_str(), 0), 0);
    EXPECT_EQ(ScratchFolder::Read(path), Golden("EveryType.plist"));
}

TEST(SettingsGolden, DefaultDocumentTextReadsAndWritesBackAsOneEntry)
{
    std::unique_ptr<XNode> read(XNode::LoadText(
        "<dict><key>Application</key><string>ORBEL Firmware Updater</string></dict>", nullptr, nullptr));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DumpNode(read.get()), "{Application=s'ORBEL Firmware Updater'}");
    // With kWriteHeader the body sits between kHeader and a closing plist line. Each dict entry
    // goes on its own line, indented by one tab, with key and value side by side.
    EXPECT_EQ(
        WriteToText(*read, XNode::kWriteHeader),
        kHeader +
            "<dict>\n\t<key>Application</key><string>ORBEL Firmware Updater</string>\n</dict>\n</plist>\n");
}

TEST(SettingsWriter, OptionsAddStateAttributesAndVolatileNodesAndDropTheHeader)
{
    XNode root(nullptr, XNode::kDict);
    // A named root is written with its key in front, as an entry of a dict would be.
    root.SetName("Root");
    XNode* hidden = new XNode(nullptr, XNode::kInteger);
    hidden->SetName("Hidden");
    hidden->SetFlag(XNode::kVolatile, true);
    root.AppendChild(hidden);
    Child(&root, "Shown", XNode::kReal, "-0.25");
    // Reals are written with six decimals, so -0.25 becomes -0.250000. Options 0 leave out the
    // volatile Hidden entry and every state attribute.
    EXPECT_EQ(WriteToText(root, 0),
              "<key>Root</key><dict>\n\t<key>Shown</key><real>-0.250000</real>\n</dict>\n");
    // Root and Shown are marked dirty because Shown was created with a value. Hidden was flagged
    // volatile before joining, so it is not dirty. kWriteVolatile adds Hidden with its default
    // integer 0 and a volatile attribute.
    EXPECT_EQ(WriteToText(root, XNode::kWriteStateAttributes | XNode::kWriteVolatile),
              "<key>Root</key><dict dirty=\"true\">\n"
              "\t<key>Hidden</key><integer volatile=\"true\">0</integer>\n"
              "\t<key>Shown</key><real dirty=\"true\">-0.250000</real>\n"
              "</dict>\n");
    // A dict holding only volatile entries is written empty.
    XNode other(nullptr, XNode::kDict);
    XNode* only = new XNode(nullptr, XNode::kString);
    only->SetFlag(XNode::kVolatile, true);
    other.AppendChild(only);
    // When no entry is written, the dict comes out as a self-closing tag, just like an empty dict.
    EXPECT_EQ(WriteToText(other, 0), "<dict/>\n");
}

TEST(SettingsWriter, DataWithoutSpecialCharactersIsWrittenAsItIs)
{
    XNode root(nullptr, XNode::kDict);
    // Data text keeps its newline and spaces as given; only XML special characters are escaped, so
    // a<b becomes a&lt;b.
    Child(&root, "Plain", XNode::kData, "AAECAwQ=\n  BQY=");
    Child(&root, "Marked", XNode::kData, "a<b");
    EXPECT_EQ(WriteToText(root, 0),
              "<dict>\n\t<key>Plain</key><data>AAECAwQ=\n  "
              "BQY=</data>\n\t<key>Marked</key><data>a&lt;b</data>\n</dict>\n");
}

TEST(SettingsWriter, LongTextsGoWholeToTheSink)
{
    // The value is 20000 + 3 + 20000 characters and the key is 17000, so the test shows that long
    // keys and values reach the sink whole. The <&> in the middle is escaped on writing and
    // restored on reading.
    const std::string text = std::string(20000, 'x') + "<&>" + std::string(20000, 'y');
    XNode root(nullptr, XNode::kDict);
    Child(&root, std::string(17000, 'k').c_str(), XNode::kString)->SetString(text);
    const std::string written = WriteToText(root, XNode::kWriteHeader);
    std::unique_ptr<XNode> read(XNode::LoadText(written, nullptr, nullptr));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetChildCount(true), 1);
    EXPECT_EQ(read->GetChildAt(0)->GetName(), std::string(17000, 'k'));
    EXPECT_EQ(read->GetChildAt(0)->GetText(), text);
}

TEST(SettingsWriter, StopsAtTheFirstFailedWrite)
{
    const std::unique_ptr<XNode> document = EveryTypeDocument();
    // kHeader alone is longer than 100 bytes, so the limit is crossed early. Any Write after the
    // failing one would show up in callsAfterError.
    FailingOutput output(100);
    EXPECT_EQ(document->Write(output, XNode::kWriteHeader), 28);
    EXPECT_EQ(output.callsAfterError, 0);
}

// ---- Reading --------------------------------------------------------------------------------------

struct ReadCase {
    const char* label;
    const char* text;
    // The expected DumpNode of the parsed tree, or "null" when the text gives no root.
    const char* dump;
};

class SettingsReading : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReading, BuildsTheTree)
{
    // ReadAndDump turns a failed parse into "null", so the table can also expect a parse to fail.
    EXPECT_EQ(ReadAndDump(GetParam().text), GetParam().dump);
}

// Integer text converts as a base-0 C conversion would (leading 0 is octal, 0x is hex, trailing
// letters are ignored), then clamps to the 32-bit range. IntegerAcrossACharacterReference shows
// that text pieces split by a reference are joined before conversion. Element names match in any
// case. An element the reader does not know leaves an untyped entry.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsReading,
    testing::Values(
        ReadCase{"OctalInteger", "<dict><key>n</key><integer>010</integer></dict>", "{n=8}"},
        ReadCase{"HexInteger", "<dict><key>n</key><integer>0x10</integer></dict>", "{n=16}"},
        ReadCase{"IntegerWithTrailingLetters", "<dict><key>n</key><integer>12abc</integer></dict>", "{n=12}"},
        ReadCase{"IntegerClampedHigh", "<dict><key>n</key><integer>3000000000</integer></dict>",
                 "{n=2147483647}"},
        ReadCase{"IntegerClampedLow", "<dict><key>n</key><integer>-3000000000</integer></dict>",
                 "{n=-2147483648}"},
        ReadCase{"IntegerAcrossACharacterReference", "<dict><key>n</key><integer>&#49;2</integer></dict>",
                 "{n=12}"},
        ReadCase{"EmptyElementsAndCapitals",
                 "<DICT><KEY>t</KEY><TRUE/><Key>f</Key><False/><key>s</key><STRING>v</STRING></DICT>",
                 "{t=true,f=false,s=s'v'}"},
        ReadCase{"PlistWrapperBecomesTheRoot",
                 "<plist version=\"1.0\"><array><real>2.5</real></array></plist>", "[r2.5]"},
        ReadCase{
            "Attributes",
            "<dict VISIBLE=\"TRUE\"><key>a</key><integer locked=\"true\" visible=\"no\">1</integer></dict>",
            "{a=1+l}+v"},
        ReadCase{"EntitiesInKeysStringsAndData",
                 "<dict><key>a&amp;b&lt;&quot;</key><string>x&lt;y&apos;</string><key>d</"
                 "key><data>ab&amp;cd</data></dict>",
                 "{a&b<\"=s'x<y'',d=d'ab&cd'}"},
        ReadCase{"MultiLineData", "<dict><key>d</key><data>AAEC\n\tAwQF</data></dict>",
                 "{d=d'AAEC\n\tAwQF'}"},
        ReadCase{"KeyWithoutValueStaysUntyped", "<dict><key>lonely</key></dict>", "{lonely=~}"},
        ReadCase{"ArrayEntriesHaveNoNames",
                 "<array><string>a</string><array/><dict/><integer>3</integer></array>", "[s'a',[],{},3]"},
        ReadCase{"CommentsAndInstructionsAreSkipped",
                 "<dict><!-- note --><key>a</key><?pi x?><integer>1</integer></dict>", "{a=1}"},
        // An unknown element makes an untyped entry, as a key without its value does.
        ReadCase{"UnknownElementLeavesAnUntypedEntry",
                 "<dict><other/><key>a</key><integer>1</integer></dict>", "{a=1}"},
        ReadCase{"UnknownElementAtTheEnd", "<dict><key>a</key><integer>1</integer><other/></dict>",
                 "{a=1,~}"},
        ReadCase{"EmptyPlistIsAnUntypedRoot", "<plist></plist>", "~"},
        ReadCase{"SecondValueAfterPlistCloseIsDropped",
                 "<dict><key>a</key><plist></plist><string>x</string><dict/></dict>", "{a=~}"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

struct MalformedCase {
    const char* label;
    const char* text;
    // Written as "line: message"; the test splits it to build both the stderr line and the error
    // node's text.
    const char* reason;
};

class SettingsMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(SettingsMalformed, GivesNoRootAndReportsTheLine)
{
    const MalformedCase& c = GetParam();
    // Preloaded with "earlier; " to show that the load appends its message rather than replacing
    // the node's text.
    XNode errorNode(nullptr, XNode::kString);
    errorNode.SetString("earlier; ");
    // Compared afterwards to prove that every node built before the error was freed.
    const int64_t liveBefore = XNode::GetLiveCount();
    testing::internal::CaptureStderr();
    XNode* root = XNode::LoadText(c.text, "Settings.ini", &errorNode);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(XNode::GetLiveCount(), liveBefore);  // what was built is gone
    EXPECT_EQ(stderrText, std::string("Settings.ini:") + c.reason + "\n");
    const std::string reason = std::string(c.reason);
    const std::string line = reason.substr(0, reason.find(':'));
    const std::string text = reason.substr(reason.find(':') + 2);
    EXPECT_EQ(errorNode.GetText(), "earlier; XML Load Error \"" + text + "\" line " + line);
    delete root;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsMalformed,
    testing::Values(MalformedCase{"Empty", "", "1: no element found"},
                    MalformedCase{"Unclosed", "<dict>\n<key>a</key>", "2: no element found"},
                    MalformedCase{"Mismatched", "<dict>\n\n</dic>", "3: mismatched tag"},
                    MalformedCase{"NotXml", "not xml", "1: syntax error"},
                    MalformedCase{"JunkAfterRoot", "<dict/><dict/>", "1: junk after document element"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.label); });

TEST(SettingsReading, ErrorLineNamesXmlLoadErrorWithoutAFileName)
{
    testing::internal::CaptureStderr();
    XNode* root = XNode::Load("<dict>", 0, nullptr, nullptr);
    // With no file name given, the stderr prefix is "XML Load Error" instead of the name.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "XML Load Error:1: no element found\n");
    EXPECT_EQ(root, nullptr);
}

TEST(SettingsReading, EmptyOrMissingFileYieldsNoRoot)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // An empty file fails the same way as empty text, and its full path becomes the stderr prefix.
    ScratchFolder::Write(folder / "empty.ini", "");
    const std::string empty = (folder / "empty.ini").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(XNode::LoadFile(empty.c_str(), nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), empty + ":1: no element found\n");
    // A missing file and a folder also give no root; the test only checks the result, not stderr.
    EXPECT_EQ(XNode::LoadFile((folder / "missing.ini").string().c_str(), nullptr), nullptr);
    EXPECT_EQ(XNode::LoadFile(folder.Path().string().c_str(), nullptr), nullptr);  // a folder
}

// A dict nesting levels deep (the root is level 1) whose innermost level holds innermost.
std::string Nested(int levels, const std::string& innermost)
{
    // Nested(3, x) gives <dict><key>k</key><dict>x</dict></dict>. The first loop opens levels 2 to
    // levels-1, and the second closes all levels-1 dicts. The entries in x therefore sit on level
    // levels.
    std::string text = "<dict>";
    for (int level = 2; level < levels; ++level)
        text += "<key>k</key><dict>";
    text += innermost;
    for (int level = 1; level < levels; ++level)
        text += "</dict>";
    return text;
}

TEST(SettingsNesting, SixtyFourLevelsReadAndWriteBack)
{
    // Level 63 is a dict whose entries are on level 64.
    for (const char* innermost : {"<key>s</key><string>deep</string>", "<key>e</key><dict/>"}) {
        SCOPED_TRACE(innermost);
        std::unique_ptr<XNode> root(XNode::LoadText(Nested(64, innermost), nullptr, nullptr));
        ASSERT_NE(root, nullptr);
        // "k" plus 61 more ".k" makes 62 names, which lead from the root down to the dict on level
        // 63.
        std::string path = "k";
        for (int level = 3; level < 64; ++level)
            path += ".k";
        // "<key>" is five characters, so innermost[5] is the key's first letter, 's' or 'e'. That
        // letter picks the last name, which leads to the entry on level 64.
        EXPECT_NE(root->FindPath((path + (innermost[5] == 's' ? ".s" : ".e")).c_str(), false), nullptr);
        StringOutput output;
        // The writer accepts the full 64 levels, and the read-back dump proves nothing was lost.
        ASSERT_EQ(root->Write(output, XNode::kWriteHeader), 0);
        std::unique_ptr<XNode> again(XNode::LoadText(output.text, nullptr, nullptr));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(DumpNode(again.get()), DumpNode(root.get()));
    }
}

TEST(SettingsNesting, SixtyFiveLevelsAreAParseError)
{
    const int64_t liveBefore = XNode::GetLiveCount();
    testing::internal::CaptureStderr();
    XNode* root = XNode::LoadText(Nested(65, "<key>s</key><string>too deep</string>"), "Deep.ini", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Deep.ini:1: document nested deeper than 64 levels\n");
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(XNode::GetLiveCount(), liveBefore);
}

TEST(SettingsNesting, WriterRefusesATreeDeeperThanSixtyFourLevels)
{
    XNode root(nullptr, XNode::kDict);
    XNode* at = &root;
    // The root plus 64 more dicts gives 65 levels. A limit of SIZE_MAX never sets error, so the
    // failure code can only come from the depth check.
    for (int level = 2; level <= 65; ++level)
        at = Child(at, "k", XNode::kDict);
    FailingOutput output(SIZE_MAX);
    EXPECT_EQ(root.Write(output, XNode::kWriteHeader), XNode::kErrorTooDeep);
    EXPECT_EQ(output.callsAfterError, 0);
}

// ---- Numbers whatever the locale ----------------------------------------------------------------

TEST(SettingsLocale, RealsAreReadAndWrittenInTheCLocaleUnderAGermanLocale)
{
    // setlocale returns null when the locale is not installed. With the CI environment variable
    // set, that becomes a failure instead of a skip.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        if (std::getenv("CI"))
            FAIL() << "the de_DE.UTF-8 locale is missing (scripts/setup.sh generates it)";
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed here (scripts/setup.sh generates it)";
    }
    // Formatted under the German locale, to prove the locale really changes %f output to a comma.
    char probe[32];
    std::snprintf(probe, sizeof probe, "%f", 1.5);
    const std::string german = probe;

    XNode root(nullptr, XNode::kDict);
    Child(&root, "r", XNode::kReal, "2.25");
    const float parsed = root.GetChildAt(0)->GetReal();
    Child(&root, "w", XNode::kReal)->SetValueFromText("1.5");
    const std::string written = WriteToText(root, 0);
    std::unique_ptr<XNode> read(
        XNode::LoadText("<dict><key>x</key><real>-3.75</real></dict>", nullptr, nullptr));
    // The C locale is restored before any assertion, so an early return from ASSERT_NE cannot
    // leave the German locale in force for later tests.
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(german, "1,500000");  // the locale is really in force
    // 2.25 is exact in a float, so an exact comparison is sound.
    EXPECT_EQ(parsed, 2.25f);
    EXPECT_EQ(written,
              "<dict>\n\t<key>r</key><real>2.250000</real>\n\t<key>w</key><real>1.500000</real>\n</dict>\n");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DumpNode(read.get()), "{x=r-3.75}");
}

// ---- Writing files ---------------------------------------------------------------------------------

TEST(SettingsFiles, WriteReplacesTheFileAndKeepsItsPermissions)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const auto path = folder / "Settings.ini";
    ScratchFolder::Write(path, "old contents");
    // Owner read and write only, a mode that a freshly created file would not usually get, so the
    // check below shows the mode was carried over.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    XNode root(nullptr, XNode::kDict);
    Child(&root, "a", XNode::kInteger, "1");
    // The old contents are replaced whole, header included, and no temporary file is left in the
    // folder.
    ASSERT_EQ(root.WriteFile(path.string().c_str(), 0), 0);
    EXPECT_EQ(ScratchFolder::Read(path),
              kHeader + "<dict>\n\t<key>a</key><integer>1</integer>\n</dict>\n</plist>\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(folder.Listing(), "Settings.ini\n");
}

TEST(SettingsFiles, WriteIntoAFolderThatIsARegularFileFailsWithItsErrno)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ScratchFolder::Write(folder / "plain", "a file, not a folder");
    XNode root(nullptr, XNode::kDict);
    // WriteFile returns the errno of the step that failed. Both failures leave nothing new in the
    // folder, as the listing shows.
    EXPECT_EQ(root.WriteFile((folder / "plain" / "Settings.ini").string().c_str(), 0), 20);  // ENOTDIR
    EXPECT_EQ(root.WriteFile("", 0), 2);                                                     // ENOENT
    EXPECT_EQ(folder.Listing(), "plain\n");
}

}  // namespace
