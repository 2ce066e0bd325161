// The installed-font test: the Montserrat rule, case-insensitive matching, a list read once, and the
// real list from the pinned fontconfig file.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZQFramework/Renderer/Gdi/FontconfigFullNames.h"
#include "ZQFramework/Renderer/InstalledFontList.h"

using namespace ZQ;

namespace {

// Turns a WString into UTF-8 for the gtest output.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// One row: the full names the reader returns, the name asked for, and whether Contains must find
// it.
struct InstalledCase {
    std::vector<const char16_t*> installed;
    const char16_t* asked;
    bool found;
};

[[maybe_unused]] void PrintTo(const InstalledCase& c, std::ostream* out)
{
    *out << "\"" << Utf8(c.asked) << "\" among " << c.installed.size() << " names";
}

class InstalledFonts : public ::testing::TestWithParam<InstalledCase> {};

}  // namespace

// The list is built from a reader lambda that copies the row's names, and Contains answers from
// that list alone.
TEST_P(InstalledFonts, AnswersFromTheFullNamesWithTheMontserratRule)
{
    const InstalledCase& c = GetParam();
    InstalledFontList list([&c] {
        std::vector<WString> names;
        for (const char16_t* name : c.installed)
            names.emplace_back(name);
        return names;
    });
    EXPECT_EQ(list.Contains(c.asked), c.found);
}

// "Montserrat" in any case matches an installed "Montserrat Regular", which is then not found
// under its own name. Other names must match whole and without regard to case, so a prefix, an
// empty name or an empty list finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, InstalledFonts,
    ::testing::Values(
        InstalledCase{{u"Montserrat Regular", u"Liberation Sans"}, u"Montserrat", true},
        InstalledCase{{u"Montserrat Regular", u"Liberation Sans"}, u"montserrat", true},
        InstalledCase{{u"Montserrat Regular", u"Liberation Sans"}, u"MONTSERRAT", true},
        InstalledCase{{u"Montserrat Regular", u"Liberation Sans"}, u"Montserrat Regular", false},
        // The rule is case-sensitive: another font of that name in other letters stays as it is.
        InstalledCase{{u"Montserrat Regular", u"montserrat regular"}, u"Montserrat Regular", true},
        InstalledCase{{u"Montserrat Bold"}, u"Montserrat", false},
        InstalledCase{{u"Montserrat Regular", u"Liberation Sans"}, u"LIBERATION sans", true},
        InstalledCase{{u"Liberation Sans"}, u"Liberation", false},
        InstalledCase{{}, u"Liberation Sans", false}, InstalledCase{{u"Liberation Sans"}, u"", false}));

// The reader runs on the first Contains only. A name added to the source later is not seen,
// further misses do not read again, and GetCount reports the one name kept.
TEST(InstalledFontList, IsReadOnceAndThenKeptSoALaterFontIsNotSeen)
{
    std::vector<WString> installed{WString(u"Liberation Sans")};
    int32_t reads = 0;
    InstalledFontList list([&] {
        ++reads;
        return installed;
    });
    EXPECT_TRUE(list.Contains(u"Liberation Sans"));
    installed.emplace_back(u"Installed Later");
    EXPECT_FALSE(list.Contains(u"Installed Later"));
    EXPECT_FALSE(list.Contains(u"NoSuchFace"));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(list.GetCount(), 1u);
}

// An empty read is not kept: the next Contains calls the reader again and sees the name added in
// between, so reads reaches 2.
TEST(InstalledFontList, AnEmptyListIsReadAgainOnTheNextTest)
{
    std::vector<WString> installed;
    int32_t reads = 0;
    InstalledFontList list([&] {
        ++reads;
        return installed;
    });
    EXPECT_FALSE(list.Contains(u"Liberation Sans"));
    installed.emplace_back(u"Liberation Sans");
    EXPECT_TRUE(list.Contains(u"Liberation Sans"));
    EXPECT_EQ(reads, 2);
}

// Full names match without regard to case, so "liberation sans bold" is found. "Arial" resolves
// only by substitution and does not count.
TEST(IsFontInstalled, AnswersFromThePinnedFontconfigFile)
{
    EXPECT_TRUE(IsFontInstalled(u"Liberation Sans"));
    EXPECT_TRUE(IsFontInstalled(u"liberation sans bold"));
    EXPECT_TRUE(IsFontInstalled(u"DejaVu Sans"));
    EXPECT_FALSE(IsFontInstalled(u"NoSuchFace"));
    // Aliases are no installed fonts.
    EXPECT_FALSE(IsFontInstalled(u"Arial"));
}

// Two font files are added to a fresh configuration, so exactly their two full names come back.
// The result's order is not fixed, so the names are sorted before comparing.
TEST(FontconfigFullNames, GivesEachFontsFullName)
{
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigAppFontAddFile(
        config,
        reinterpret_cast<const FcChar8*>("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf")));
    ASSERT_TRUE(FcConfigAppFontAddFile(
        config, reinterpret_cast<const FcChar8*>("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")));
    std::vector<WString> names = ListFontconfigFullNames(config);
    FcConfigDestroy(config);
    ASSERT_EQ(names.size(), 2u);
    std::vector<std::string> texts{Utf8(names[0]), Utf8(names[1])};
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"DejaVu Serif", "Liberation Sans Bold"}));
}
