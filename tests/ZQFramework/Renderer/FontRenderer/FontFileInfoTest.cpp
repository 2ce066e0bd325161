// The font scan: names read from sfnt files the tests write, styles, fallbacks, collections, faces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "SfntBuilder.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontRenderer/FontFileInfo.h"

namespace {

using ZQ::LFontFileInfo;
using ZQTest::SfntBuilder;

// LFontFileInfo keeps its registry in static state, so each test clears it before and after
// running; otherwise fonts from one test would turn up in the counts and ids of the next.
class FontFileInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.IsValid());
        LFontFileInfo::Clear();
    }
    void TearDown() override { LFontFileInfo::Clear(); }

    // Creates the parent folders first, so nested names like "deep/er/Upper.TTF" work, and returns
    // the full path for comparison with the paths the registry stores.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = mFolder / name;
        std::filesystem::create_directories(path.parent_path());
        ZQTest::ScratchFolder::Write(path, bytes);
        return path.string();
    }
    // Scans only the scratch folder, so the system's fonts never enter these tests.
    void Scan() { LFontFileInfo::ScanFolders({ZQ::WString(mFolder.Path().string().c_str())}); }

    static std::string Narrow(const ZQ::WString& text) { return text.ToUtf8().GetString(); }
    // Looks up the file id for a face and style; the 12-point size plays no part in the id.
    static int32_t FileId(const char16_t* face, int32_t style)
    {
        return LFontFileInfo::GetFileID(ZQ::LFont::GetFont(face, 12.0f, style));
    }

    ZQTest::ScratchFolder mFolder;
};

// Each present subfamily is written as its own file of one family; requested is a style slot (0
// regular, 1 bold, 2 italic, 3 bold italic, as the subfamily test maps them).
struct FallbackCase {
    std::vector<std::string> present;  // subfamilies written
    int32_t requested;
    std::string expectedFile;
};

class FontFileFallbackTest : public FontFileInfoTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FontFileFallbackTest, EmptyStyleIsFilledInTheOrderOfItsStyle)
{
    for (const std::string& subfamily : GetParam().present)
        Write(subfamily + ".ttf", SfntBuilder::Font(ZQTest::WindowsPair("Fallback Sans", subfamily)));
    Scan();
    ASSERT_EQ(LFontFileInfo::GetCount(), 1);
    // With one family at entry 0, the id equals the style itself, for example style 3 gives id 3,
    // because ids are entry times 4 plus style.
    const int32_t id = FileId(u"Fallback Sans", GetParam().requested);
    EXPECT_EQ(id, GetParam().requested);
    EXPECT_EQ(std::filesystem::path(Narrow(LFontFileInfo::GetFacePath(static_cast<uint32_t>(id)))).filename(),
              GetParam().expectedFile);
}

// Each row fixes which written file fills an empty slot: with only Bold present, regular and bold
// italic both take it; with Regular and Italic, bold italic takes Italic while bold takes Regular.
INSTANTIATE_TEST_SUITE_P(Orders, FontFileFallbackTest,
                         ::testing::Values(FallbackCase{{"Bold"}, 0, "Bold.ttf"},
                                           FallbackCase{{"Bold"}, 3, "Bold.ttf"},
                                           FallbackCase{{"Italic", "Bold"}, 0, "Bold.ttf"},
                                           FallbackCase{{"Italic", "Bold"}, 3, "Bold.ttf"},
                                           FallbackCase{{"Regular", "Bold Italic"}, 1, "Bold Italic.ttf"},
                                           FallbackCase{{"Regular", "Bold Italic"}, 2, "Bold Italic.ttf"},
                                           FallbackCase{{"Regular", "Italic"}, 3, "Italic.ttf"},
                                           FallbackCase{{"Regular", "Italic"}, 1, "Regular.ttf"}));

TEST_F(FontFileInfoTest, SubfamilyChoosesTheStylePathByItsLowerCaseText)
{
    // Only whole lower-cased texts count: "bold italic" fills slot 3, "bold" slot 1 and "italic"
    // slot 2; the reversed "Italic Bold", "Oblique" and "Book" all fall to slot 0.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"Bold Italic", 3}, {"BOLD ITALIC", 3}, {"Italic Bold", 0}, {"Bold", 1},
        {"italic", 2},      {"Oblique", 0},     {"Book", 0}};
    for (const auto& [subfamily, style] : cases) {
        SCOPED_TRACE(subfamily);
        // Cleared on every pass because the same file name is rewritten with a new subfamily and
        // registered again.
        LFontFileInfo::Clear();
        const std::string file = Write("style.ttf",
                                       SfntBuilder::Font(ZQTest::WindowsPair("Styled", subfamily)));
        LFontFileInfo::RegisterFile(ZQ::WString(file.c_str()));
        ASSERT_EQ(LFontFileInfo::GetCount(), 1);
        // Exactly one of the four slots holds a path, the one the subfamily chose.
        for (int32_t s = 0; s < 4; ++s)
            EXPECT_EQ(LFontFileInfo::GetAt(0)->GetPath(s).IsEmpty(), s != style) << "style " << s;
    }
}

TEST_F(FontFileInfoTest, FamiliesDifferingInCaseAreTwoEntriesAndMatchIgnoringCase)
{
    Write("a.ttf", SfntBuilder::Font(ZQTest::WindowsPair("Case Sans", "Regular")));
    Write("b.ttf", SfntBuilder::Font(ZQTest::WindowsPair("CASE SANS", "Regular")));
    Scan();
    ASSERT_EQ(LFontFileInfo::GetCount(), 2);
    // The list is searched from its end, so the later family answers.
    EXPECT_EQ(FileId(u"case sans", 0), 4);
    // Id 4 is entry 1, style 0 under the entry times 4 plus style numbering, and entry 1 is the
    // family read from b.ttf.
    EXPECT_EQ(std::filesystem::path(Narrow(LFontFileInfo::GetFacePath(4))).filename(), "b.ttf");
}

TEST_F(FontFileInfoTest, MacintoshAndWindowsPairOfOneFamilyRegisterOnce)
{
    std::vector<ZQTest::SfntName> names = ZQTest::MacPair("Twice Serif", "Regular");
    const auto windows = ZQTest::WindowsPair("Twice Serif", "Regular");
    // Macintosh and Windows records for the same family share one naming table; the test expects
    // them merged into one entry holding the file as its regular path.
    names.insert(names.end(), windows.begin(), windows.end());
    const std::string file = Write("twice.ttf", SfntBuilder::Font(names));
    Scan();
    ASSERT_EQ(LFontFileInfo::GetCount(), 1);
    EXPECT_EQ(Narrow(LFontFileInfo::GetAt(0)->GetFamilyName()), "Twice Serif");
    EXPECT_EQ(Narrow(LFontFileInfo::GetAt(0)->GetPath(0)), file);
}

TEST_F(FontFileInfoTest, CollectionRegistersEachFontWithItsFaceIndex)
{
    const std::string file = Write("pair.ttc",
                                   SfntBuilder::Collection({ZQTest::WindowsPair("First Face", "Regular"),
                                                            ZQTest::WindowsPair("Second Face", "Bold")}));
    Scan();
    ASSERT_EQ(LFontFileInfo::GetCount(), 2);
    const int32_t id = FileId(u"Second Face", 1);
    // The second font of the collection is entry 1 and bold is slot 1, so its id is 1*4+1 = 5.
    EXPECT_EQ(id, 1 * 4 + 1);
    EXPECT_EQ(Narrow(LFontFileInfo::GetFacePath(static_cast<uint32_t>(id))), file);
    // Both faces share the one .ttc path; the face index tells which font inside the file is
    // meant, 1 here and 0 for the first.
    EXPECT_EQ(LFontFileInfo::GetFaceIndex(static_cast<uint32_t>(id)), 1);
    EXPECT_EQ(LFontFileInfo::GetFaceIndex(static_cast<uint32_t>(FileId(u"First Face", 0))), 0);
}

TEST_F(FontFileInfoTest, ScanReadsSubfoldersAndEitherLetterCaseOfTheExtensions)
{
    Write("deep/er/Upper.TTF", SfntBuilder::Font(ZQTest::WindowsPair("Upper", "Regular")));
    Write("Mixed.TtC", SfntBuilder::Collection({ZQTest::WindowsPair("Mixed", "Regular")}));
    // The .otf file is written but must not appear in the families read.
    Write("other.otf", SfntBuilder::Font(ZQTest::WindowsPair("Other", "Regular")));
    Scan();
    std::vector<std::string> families;
    for (int32_t i = 0; i < LFontFileInfo::GetCount(); ++i)
        families.push_back(Narrow(LFontFileInfo::GetAt(i)->GetFamilyName()));
    // The ".ttf" files come before the ".ttc" ones.
    EXPECT_EQ(families, (std::vector<std::string>{"Upper", "Mixed"}));
}

TEST_F(FontFileInfoTest, FontWithoutAnyFileRaisesRuntimeError)
{
    // The folder holds no fonts, so no file can serve the face and the lookup throws.
    Scan();
    EXPECT_THROW(FileId(u"Nothing Here", 0), std::runtime_error);
}

TEST_F(FontFileInfoTest, FaceIdOutOfRangeHasNoPath)
{
    Write("one.ttf", SfntBuilder::Font(ZQTest::WindowsPair("One", "Regular")));
    Scan();
    // With one family the valid ids are 0 to 3; 4 lies past the end and 0xFFFFFFFF far past it,
    // and both give an empty path.
    EXPECT_TRUE(LFontFileInfo::GetFacePath(4).IsEmpty());
    EXPECT_TRUE(LFontFileInfo::GetFacePath(0xFFFFFFFFu).IsEmpty());
    EXPECT_FALSE(LFontFileInfo::GetFacePath(0).IsEmpty());
}

// On the pinned fonts: a face without a family of its own finds fontconfig's substitute.
TEST(FontFileSystemScanTest, ArialFindsLiberationSansAndUnknownFacesTheDefaultFont)
{
    // This test reads the machine's installed fonts, so it depends on Liberation and DejaVu being
    // present, and it clears the registry itself at the end since it has no fixture.
    LFontFileInfo::ScanSystemFonts();
    ASSERT_GT(LFontFileInfo::GetCount(), 0);
    // Returns only the file name chosen for a face at style 0, so the check does not depend on
    // where the system keeps its fonts.
    const auto path = [](const char16_t* face) {
        const int32_t id = LFontFileInfo::GetFileID(ZQ::LFont::GetFont(face, 10.0f, 0));
        return std::filesystem::path(
                   LFontFileInfo::GetFacePath(static_cast<uint32_t>(id)).ToUtf8().GetString())
            .filename()
            .string();
    };
    EXPECT_EQ(path(u"Arial"), "LiberationSans-Regular.ttf");
    EXPECT_EQ(path(u"liberation serif"), "LiberationSerif-Regular.ttf");
    EXPECT_EQ(path(u"No Such Face At All"), "DejaVuSans.ttf");
    EXPECT_EQ(ZQ::WString(LFontFileInfo::GetDefaultFaceName()).ToUtf8().GetString(),
              std::string("DejaVu Sans"));
    LFontFileInfo::Clear();
}

}  // namespace
