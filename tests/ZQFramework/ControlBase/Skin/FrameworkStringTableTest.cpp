// The built-in framework strings: one shared table, 35 ids in nine languages with matching conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/StringTable.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::LStringTable;
using ZQ::WString;

std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Every call yields the same shared table, as EveryCallHandsOutTheSameTable checks through the
// reference count.
ConstRCPtr<LStringTable> Framework()
{
    ConstRCPtr<LStringTable> table;
    LStringTable::CreateFrameworkStringTable(table);
    return table;
}

// Sets the shared table's language for one test and puts English back.
class LanguageScope {
public:
    // Holds its own reference so the table stays alive while the scope has its language changed.
    explicit LanguageScope(uint32_t lcid) : mTable(Framework()) { Writable().SetLcid(lcid); }
    // Runs even when an ASSERT returns from the test early, so later tests again start in English.
    ~LanguageScope() { Writable().SetLcid(LStringTable::kEnglish); }

private:
    // The table's holders read it through ConstRCPtr; its loaders set the language directly.
    LStringTable& Writable() { return const_cast<LStringTable&>(*mTable); }
    ConstRCPtr<LStringTable> mTable;
};

// The conversions of a printf-style text by the formatter's grammar: "%", flags "-+ 0#", width
// (digits or "*"), "." and precision, a size prefix, and the conversion letter; "%%" is none.
std::vector<std::u16string> Conversions(const std::u16string& text)
{
    static const std::u16string kFlags = u"-+ 0#";
    static const std::u16string kLetters = u"diuxXocCsSpfFeEgGaAn";
    // Longer prefixes come before their own beginnings (I64 and I32 before I, hh before h, ll
    // before l); otherwise "%lld" would take "l" and then fail on the second "l".
    static const std::u16string kPrefixes[] = {u"I64", u"I32", u"hh", u"ll", u"h", u"l",
                                               u"L",   u"I",   u"j",  u"z",  u"t", u"w"};
    std::vector<std::u16string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        size_t at = i + 1;
        // "%%" is a literal percent; moving i onto the second "%" keeps it from starting a
        // conversion.
        if (at < text.size() && text[at] == u'%') {
            i = at;
            continue;
        }
        while (at < text.size() && kFlags.find(text[at]) != std::u16string::npos)
            ++at;
        // Width digits or "*"; the same scan repeats after "." for the precision.
        while (at < text.size() && ((text[at] >= u'0' && text[at] <= u'9') || text[at] == u'*'))
            ++at;
        if (at < text.size() && text[at] == u'.') {
            ++at;
            while (at < text.size() && ((text[at] >= u'0' && text[at] <= u'9') || text[at] == u'*'))
                ++at;
        }
        for (const std::u16string& prefix : kPrefixes) {
            // With at equal to the size the compared substring is empty, so a "%" at the very end
            // finds no prefix instead of throwing.
            if (text.compare(at, prefix.size(), prefix) == 0) {
                at += prefix.size();
                break;
            }
        }
        if (at < text.size() && kLetters.find(text[at]) != std::u16string::npos) {
            // Worked example: in "%-5.2ls" the flag "-", width "5", ".2" and prefix "l" leave at
            // on "s", so "%-5.2ls" is recorded and scanning resumes after it.
            found.push_back(text.substr(i, at - i + 1));
            i = at;
        } else {
            // A stray "%" records "<malformed>" and i stays put, so scanning goes on from the next
            // character; two texts then match only if their stray signs also line up.
            found.push_back(u"<malformed>");
        }
    }
    return found;
}

// The 35 framework ids; the first test looks each one up by name.
const std::vector<std::string> kIdsInOrder = {"UNDO_IN_PROGRESS",
                                              "REDO_IN_PROGRESS",
                                              "EXCEPTION_ID",
                                              "EDIT_CUT",
                                              "EDIT_COPY",
                                              "EDIT_PASTE",
                                              "EDIT_DELETE",
                                              "STARTUP_ERROR",
                                              "STARTUP_ERROR_CAPTION",
                                              "ERRORPNG_OPEN",
                                              "ERRORPNG_NOT_PNG",
                                              "ERRORPNG_READ_STRUCT",
                                              "ERRORPNG_INFO_STRUCT_READ",
                                              "ERRORPNG_INIT_IO",
                                              "ERRORPNG_READ_IMAGE",
                                              "ERRORPNG_OPEN_FOR_WRITING",
                                              "ERRORPNG_WRITE_STRUCT",
                                              "ERRORPNG_INFO_STRUCT_WRITE",
                                              "ERRORPNG_WRITE_HEADER",
                                              "ERRORPNG_WRITE_BYTES",
                                              "ERRORPNG_END_OF_WRITE",
                                              "GL_ERROR_CAPTION",
                                              "GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
                                              "GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT",
                                              "GL_ERROR_MESSAGE_SET_PIXEL_FORMAT",
                                              "GL_ERROR_MESSAGE_CREATE_CONTEXT",
                                              "GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT",
                                              "GL_ERROR_UPDATE_DRIVER",
                                              "HOURS_SINGULAR",
                                              "HOURS_PLURAL",
                                              "MINUTES_SINGULAR",
                                              "MINUTES_PLURAL",
                                              "SECONDS_SINGULAR",
                                              "SECONDS_PLURAL",
                                              "REMAINING"};

TEST(FrameworkStringTableTest, ThirtyFiveIdsWithNineTextsEach)
{
    const auto table = Framework();
    // English, 9, is the starting language, and LanguageScope puts kEnglish back after each use.
    EXPECT_EQ(table->GetLcid(), 9u);
    ASSERT_EQ(table->GetCount(), 35u);
    // Primary language ids: English, Spanish, German, Japanese, French, Italian, Korean,
    // Traditional Chinese (0x7C04) and Simplified Chinese (4).
    const std::set<uint32_t> languages{9, 10, 7, 17, 12, 16, 18, 0x7C04, 4};
    for (const std::string& id : kIdsInOrder) {
        LStringTable::StringEntry entry;
        // GetEntry returns false for an unknown id; ASSERT stops the test there because the lines
        // below read entry.
        ASSERT_TRUE(table->GetEntry(WString(id.c_str()).GetString(), entry)) << id;
        EXPECT_TRUE(entry.helpText.IsEmpty()) << id;
        std::set<uint32_t> present;
        for (const auto& [lcid, text] : entry.texts) {
            present.insert(lcid);
            EXPECT_FALSE(text.IsEmpty()) << id << " " << lcid;
        }
        // Set equality means no language is missing and none is extra.
        EXPECT_EQ(present, languages) << id;
    }
    // Making the table registered its ids.
    const auto& known = LStringTable::GetKnownIds();
    for (const std::string& id : kIdsInOrder)
        EXPECT_GE(known.Find(WString(id.c_str())), 0) << id;
}

TEST(FrameworkStringTableTest, EveryCallHandsOutTheSameTable)
{
    const auto first = Framework();
    // Read before the second call, so a rise of exactly one shows the second call handed out the
    // existing object, not a new one.
    const int32_t holders = first->GetReferenceCount();
    const auto second = Framework();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(second->GetReferenceCount(), holders + 1);
}

TEST(FrameworkStringTableTest, EveryLanguageHasTheEnglishConversions)
{
    const auto table = Framework();
    int withConversions = 0;
    for (const auto& [id, entry] : table->GetEntries()) {
        // at throws if an entry lacks English; the first test checks that every entry has it.
        const std::u16string english = entry.texts.at(9).GetString();
        const auto expected = Conversions(english);
        withConversions += expected.empty() ? 0 : 1;
        for (const auto& [lcid, text] : entry.texts)
            EXPECT_EQ(Conversions(text.GetString()), expected) << Utf8(id) << " in " << lcid;
    }
    // EXCEPTION_ID, the three ERRORPNG texts naming a file and the two GL texts with an error.
    EXPECT_EQ(withConversions, 6);
}

TEST(FrameworkStringTableTest, SpotGoldens)
{
    struct Case {
        uint32_t lcid;
        const char16_t* id;
        const char* text;
    };
    const Case cases[] = {
        {9, u"EXCEPTION_ID",
         "The application has encountered Error ID %d.  Please contact Valdra Technical Support."},
        {18, u"STARTUP_ERROR", "어플리케이션 시작 도중에 오류가 발생하여 종료됩니다. "},
        {12, u"REDO_IN_PROGRESS", "Rétablissement en cours…"},
        {9, u"GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
         "wglGetProcAddress(\"wglGetExtensionsStringARB\") failed with error %d: %s."},
        {0x7C04, u"EDIT_PASTE", "貼上"},
        {4, u"SECONDS_SINGULAR", "秒钟"},
        {10, u"ERRORPNG_NOT_PNG", "[read_png_file] El archivo %s no se reconoce como  PNG"},
        {7, u"REMAINING", "verbleibend"},
    };
    for (const Case& c : cases) {
        // Sets the language on the shared table, which is the same object Framework() returns for
        // GetString below.
        LanguageScope scope(c.lcid);
        WString text;
        ASSERT_TRUE(Framework()->GetString(c.id, text)) << Utf8(WString(c.id));
        EXPECT_EQ(Utf8(text), c.text) << Utf8(WString(c.id));
    }
}

TEST(FrameworkStringTableTest, FullTaiwanLcidFindsNothingAndKeepsTheCallersText)
{
    // 0x0404 is the full Taiwan locale, not the stored Traditional Chinese id 0x7C04, so the
    // lookup finds no text.
    LanguageScope scope(0x0404);
    WString text(u"caller");
    // GetString still returns true and leaves the caller's text unchanged; the test pins down
    // exactly that behaviour.
    EXPECT_TRUE(Framework()->GetString(u"EDIT_CUT", text));
    EXPECT_EQ(Utf8(text), "caller");
}

TEST(FrameworkStringTableTest, EveryStoredLanguageIsCompleteForTheChoice)
{
    // ChooseLanguage works across a map of tables; here it holds only the framework table, under
    // an empty first key and "Framework".
    ZQ::StringTableMap collection{{ZQ::StringTableKey(WString(), WString(u"Framework")), Framework()}};
    struct Case {
        uint32_t wanted;
        uint32_t chosen;
    };
    // Each wanted locale lands on a stored language: 0x0411 on 17, 0x0804 on 4, 0x0412 on 18,
    // 0x0C0A on 10, 0x0404 on the stored 0x7C04, and 0x0419, whose language has no texts, on
    // English 9.
    for (const Case c : {Case{0x0411, 17}, Case{0x0804, 4}, Case{0x0404, 0x7C04}, Case{0x0412, 18},
                         Case{0x0C0A, 10}, Case{0x0419, 9}})
        EXPECT_EQ(LStringTable::ChooseLanguage(collection, c.wanted), c.chosen) << c.wanted;
}

}  // namespace
