// The XML skin reader: attribute value kinds, string-table and skins documents, failures, and the factory's XML path.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/XmlSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "tests/Support/ScratchFolder.h"

namespace {

using ZQ::RCPtr;
using ZQ::WString;
using ZQ::XmlSkinStorageBackend;
using ZQTest::ScratchFolder;
namespace fs = std::filesystem;

// Shorthand the tests use to pass narrow literals and filesystem paths to the backend's WString
// API.
WString W(const std::string& text)
{
    return WString(text.c_str());
}

// Turns a WString result into a std::string through its UTF-8 form, so EXPECT_EQ can compare it
// with plain literals and print readable failures.
std::string N(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

TEST(XmlValueKinds, FlagsIntegersAndDecimals)
{
    // ParseFlag accepts only the exact spelling "True". Lowercase, all capitals, "1" and the empty
    // string all read as false.
    EXPECT_TRUE(XmlSkinStorageBackend::ParseFlag(W("True")));
    for (const char* text : {"true", "1", "TRUE", ""})
        EXPECT_FALSE(XmlSkinStorageBackend::ParseFlag(W(text))) << text;
    // Each row holds the expected ParseInteger and ParseDecimal results for one text. Integer
    // reading honours a lowercase 0x prefix ("0x1F" is 31) but not "0X". Decimal reading stops at
    // the x, so any hex text gives 0. Both take a leading number and ignore what follows ("42abc"
    // is 42), allow leading spaces and a sign, and clamp overflow to INT32_MAX. "0x12345" giving
    // 4660, which is 0x1234, shows that integer reading keeps only the first four hex digits.
    const struct {
        const char* text;
        int32_t integer;
        int32_t decimal;
    } cases[] = {{"0x1F", 31, 0},     {"0x12345", 4660, 0},
                 {"0X1F", 0, 0},      {"42abc", 42, 42},
                 {"", 0, 0},          {"0x", 0, 0},
                 {"  -17", -17, -17}, {"+5", 5, 5},
                 {"0x10", 16, 0},     {"99999999999", INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(XmlSkinStorageBackend::ParseInteger(W(c.text)), c.integer) << c.text;
        EXPECT_EQ(XmlSkinStorageBackend::ParseDecimal(W(c.text)), c.decimal) << c.text;
    }
    // ParseReal reads a plain decimal fraction. A hex prefix stops it at the leading 0, and
    // non-numeric text gives 0.
    EXPECT_FLOAT_EQ(XmlSkinStorageBackend::ParseReal(W("0.25")), 0.25f);
    EXPECT_FLOAT_EQ(XmlSkinStorageBackend::ParseReal(W("0x10")), 0.0f);
    EXPECT_FLOAT_EQ(XmlSkinStorageBackend::ParseReal(W("abc")), 0.0f);
}

TEST(XmlValueKinds, ColoursAndLocaleNumbers)
{
    // The colour text length chooses the layout. Eight hex digits read as alpha, red, green, blue,
    // so "80FF0000" is full red at alpha 128/255. Six digits read as red, green, blue with alpha
    // 0. Two digits read as alpha alone, so "40" is alpha 64/255. Other lengths such as three, and
    // any non-hex digit, give an all-zero colour. Either 0x or 0X may prefix the text.
    const struct {
        const char* text;
        float red, green, blue, alpha;
    } colours[] = {{"80FF0000", 1, 0, 0, 128 / 255.0f},
                   {"0x80FF0000", 1, 0, 0, 128 / 255.0f},
                   {"0X80FF0000", 1, 0, 0, 128 / 255.0f},
                   {"FF0000", 1, 0, 0, 0},
                   {"40", 0, 0, 0, 64 / 255.0f},
                   {"FFF", 0, 0, 0, 0},
                   {"GG0000", 0, 0, 0, 0}};
    for (const auto& c : colours) {
        const ZQ::ColorF color = XmlSkinStorageBackend::ParseColour(W(c.text));
        EXPECT_FLOAT_EQ(color.red, c.red) << c.text;
        EXPECT_FLOAT_EQ(color.green, c.green) << c.text;
        EXPECT_FLOAT_EQ(color.blue, c.blue) << c.text;
        EXPECT_FLOAT_EQ(color.alpha, c.alpha) << c.text;
    }
    // ParseLocaleNumber takes decimal, or hex with either prefix case (0x409 is 1033), and keeps a
    // minus sign. Unlike ParseInteger, it returns 0 for a bare prefix or an overflowing value
    // instead of clamping.
    const std::pair<const char*, int32_t> locales[] = {{"1033", 1033},    {"0x409", 1033}, {"0X409", 1033},
                                                       {"abc", 0},        {"-9", -9},      {"0x", 0},
                                                       {"99999999999", 0}};
    for (const auto& [text, value] : locales)
        EXPECT_EQ(XmlSkinStorageBackend::ParseLocaleNumber(W(text)), value) << text;
}

// Each test gets a fresh scratch folder for its XML files and a new backend constructed from the
// string "Initial".
class XmlReader : public ::testing::Test {
protected:
    // Stops the test before any file is written if the scratch folder could not be created.
    void SetUp() override { ASSERT_TRUE(mFolder.IsValid()); }
    // Writes text into the scratch folder under name and returns the file's full path as a
    // WString, ready for Load or LoadStringTables.
    WString File(const std::string& name, const std::string& text) const
    {
        ScratchFolder::Write(mFolder.Path() / name, text);
        return W((mFolder.Path() / name).string());
    }
    // Names carry the test's name: registered looks, parts and colorizers are process-wide.
    std::string Name(const std::string& base) const
    {
        // The running test's name, with base appended, becomes a prefix that keeps one test's
        // registrations from colliding with another's.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + base;
    }

    ScratchFolder mFolder;
    XmlSkinStorageBackend mBackend{WString(u"Initial")};
};

TEST_F(XmlReader, StringTablesAreKeyedAndLocalesAppend)
{
    // A StringTable ID is split at "|" into a two-part key. "|Updater" has an empty first part,
    // "A|B|C" keeps only A and B, and "A" has an empty second part. Locale texts that share a
    // number under one String are appended, so LCID 9 and 0x9 join "Up" and "date" into "Update".
    const WString app = File("app.xml", R"(<Tables>
  <Application Name="Updater"/>
  <StringTable ID="|Updater"><String ID="TITLE"><Locale LCID="9">Up</Locale><Locale LCID="0x9">date</Locale></String></StringTable>
  <StringTable ID="A|B|C"><String ID="X"><Locale LCID="1033">x</Locale></String></StringTable>
  <StringTable ID="A"><String ID="Y"><Locale LCID="7">y</Locale></String></StringTable>
</Tables>)");
    const WString framework = File(
        "fw.xml",
        R"(<T><StringTable ID="|Framework"><String ID="OK"><Locale LCID="1031">Gut</Locale></String></StringTable></T>)");
    ASSERT_EQ(mBackend.LoadStringTables(app, framework), S_OK);
    EXPECT_EQ(N(mBackend.GetApplicationName()), "Updater");
    // The current LCID ends up as the framework document's 1031, not any of the application's 9,
    // 1033 or 7.
    EXPECT_EQ(mBackend.GetCurrentLcid(), 1031);
    const ZQ::StringTableMap& tables = mBackend.GetStringTables();
    const auto own = tables.find(ZQ::StringTableKey(WString(), W("Updater")));
    ASSERT_NE(own, tables.end());
    ASSERT_EQ(own->second->GetEntries().count(W("TITLE")), 1u);
    EXPECT_EQ(N(own->second->GetEntries().at(W("TITLE")).texts.at(9)), "Update");
    EXPECT_NE(tables.find(ZQ::StringTableKey(W("A"), W("B"))), tables.end());
    EXPECT_NE(tables.find(ZQ::StringTableKey(W("A"), WString())), tables.end());
}

TEST_F(XmlReader, FailedApplicationStringsSkipTheFrameworkStrings)
{
    const WString framework = File(
        "fw.xml",
        R"(<T><StringTable ID="|F"><String ID="OK"><Locale LCID="5">a</Locale></String></StringTable></T>)");
    // When the application document is missing or malformed, LoadStringTables returns E_FAIL and
    // the framework document's table "|F" never appears in the map.
    EXPECT_EQ(mBackend.LoadStringTables(W((mFolder.Path() / "missing.xml").string()), framework), E_FAIL);
    EXPECT_EQ(mBackend.LoadStringTables(File("bad.xml", "<T><StringTable></T>"), framework), E_FAIL);
    EXPECT_EQ(mBackend.GetStringTables().count(ZQ::StringTableKey(WString(), W("F"))), 0u);
    // The malformed document leaves the XML parser's message as the last error text.
    EXPECT_EQ(N(mBackend.GetLastErrorText()), "mismatched tag");
    // A zero-byte document is not well-formed either.
    EXPECT_EQ(mBackend.LoadStringTables(File("empty.xml", ""), framework), E_FAIL);
    EXPECT_EQ(mBackend.Load(File("empty2.xml", "")), E_FAIL);
}

TEST_F(XmlReader, MismatchedTagReportsItsLineAndKeepsWhatCameBefore)
{
    std::string text = "<Root>\n<Skins>\n";
    for (int i = 0; i < 8; ++i)
        text += "<Skin Name=\"S" + std::to_string(i) + "\"></Skin>\n";
    text += "<Skin Name=\"Last\"></Oops>\n</Skins>\n</Root>\n";  // line 11 opens, the mismatch is on line 11
    text = "<?xml version=\"1.0\"?>\n" + text;                   // now on line 12
    // Parsing stops at the mismatch but keeps what it had read. The eight complete skins plus the
    // still-open "Last" make nine.
    EXPECT_EQ(mBackend.Load(File("skins.xml", text)), E_FAIL);
    EXPECT_EQ(N(mBackend.GetLastErrorText()), "mismatched tag");
    EXPECT_EQ(mBackend.GetLastErrorLine(), 12);
    EXPECT_EQ(mBackend.GetSkins().GetCount(), 9u);

    // A "SubControl" without "Name" fails the document and keeps the last error.
    EXPECT_EQ(mBackend.Load(
                  File("bad.xml", R"(<R><Skin Name="B"><SubControl Class="Framework.Label"/></Skin></R>)")),
              E_FAIL);
    EXPECT_EQ(N(mBackend.GetLastErrorText()), "mismatched tag");
    EXPECT_EQ(mBackend.GetLastErrorLine(), 12);
}

TEST_F(XmlReader, SecondLoadAppendsItsSkins)
{
    // Loading the same two-skin document twice leaves four skins, because Load appends to the
    // list. The current skin index stays 0, and index 3 is the second pass's "Two".
    const WString source = File("skins.xml", R"(<R><Skins><Skin Name="One"/><Skin Name="Two"/></Skins></R>)");
    ASSERT_EQ(mBackend.Load(source), S_OK);
    ASSERT_EQ(mBackend.Load(source), S_OK);
    EXPECT_EQ(mBackend.GetSkins().GetCount(), 4u);
    EXPECT_EQ(mBackend.GetCurrentSkinIndex(), 0);
    EXPECT_EQ(N(mBackend.GetSkins().GetAt(3)->GetIdentitySkinName()), "Two");
}

TEST_F(XmlReader, SubControlLayoutDefaultsReferencesAndFonts)
{
    // With an empty base, the prefix is just the test's name. It goes in front of every skin name
    // this test registers.
    const std::string p = Name("");
    const WString app = File(
        "app.xml",
        R"(<T><StringTable ID="|X"><String ID="A"><Locale LCID="7">a</Locale></String></StringTable></T>)");
    const WString fw = File(
        "fw.xml",
        R"(<T><StringTable ID="|X"><String ID="A"><Locale LCID="1031">a</Locale></String></StringTable></T>)");
    ASSERT_EQ(mBackend.LoadStringTables(app, fw), S_OK);
    EXPECT_EQ(mBackend.GetCurrentLcid(), 1031);
    // FontXLat maps a font name for one locale. Only the LCID 1031 entry applies, so Arial becomes
    // Sans, and the LCID 9 Sans-to-Mono entry is not chained on top. Child b exercises several
    // value kinds: Z_Order as an integer, ClipToParent as a flag, YSizeAbs as a decimal, the
    // ToControl attributes as a reference kind plus a control name, and both overflow types.
    const std::string skins = R"(<R><Skins><Skin Name=")" + p + R"(Main" FontName="Arial">
  <FontLocale LCID="1031"><FontXLat Name="Arial" XLat="Sans"/></FontLocale>
  <FontLocale LCID="9"><FontXLat Name="Sans" XLat="Mono"/></FontLocale>
  <SubControl Class="Framework.Label" Name="b" Z_Order="2" FontName="Arial" FontSize="9" ClipToParent="true"
      XPositionToControl="Self" XMinSizeToControl="Parent" XSizeToControl="Screen" YSizeAbs="0x10"
      TextOverflowYType="Wrap" TextOverflowXType="Wrap">
    <Skin Name=")" + p + R"(Label"/>
    <CreateParamList><CreateParam ID="TEXT">a&amp;b</CreateParam><CreateParam ID="N" Type="Integer">7</CreateParam><CreateParam ID="T" Type="Odd">x</CreateParam></CreateParamList>
  </SubControl>
  <SubControl Class="Framework.Label" Name="a" Z_Order="2"><Skin Name=")" +
                              p + R"(Label"/></SubControl>
</Skin></Skins></R>)";
    ASSERT_EQ(mBackend.Load(File("skins.xml", skins)), S_OK) << N(mBackend.GetLastErrorText());
    ASSERT_EQ(mBackend.GetSkins().GetCount(), 1u);
    const RCPtr<ZQ::LControlDescriptor>& root = mBackend.GetSkins().GetAt(0);
    EXPECT_EQ(N(root->GetFont()->GetFamily()), "Sans");  // only the translation of the current LCID
    const auto& children = root->GetSkinDescriptor()->GetSubControlList();
    ASSERT_EQ(children->GetCount(), 2u);
    // The root's children keep the order in which they were added (no sort at a skin's end).
    const RCPtr<ZQ::LControlDescriptor>& b = children->GetAt(0);
    ASSERT_EQ(N(b->GetControlName()), "b");
    // ClipToParent="true" reads as false because ParseFlag accepts only "True".
    EXPECT_FALSE(b->GetLayout()->GetClip());
    EXPECT_EQ(b->GetLayout()->GetZOrder(), 2);
    const auto position = b->GetLayout()->GetPosition(ZQ::LLayoutDescriptor::kX);
    // XPositionToControl="Self" yields a control reference whose control name is the attribute
    // text itself.
    EXPECT_EQ(position.reference, ZQ::LLayoutDescriptor::kPositionControl);
    EXPECT_EQ(N(position.controlName), "Self");
    EXPECT_EQ(b->GetLayout()->GetSize(ZQ::LLayoutDescriptor::kX).reference,
              ZQ::LLayoutDescriptor::kSizeParent);
    EXPECT_EQ(b->GetLayout()->GetSize(ZQ::LLayoutDescriptor::kX).absolute, 16.0);
    EXPECT_EQ(b->GetLayout()->GetSize(ZQ::LLayoutDescriptor::kY).absolute, 0.0);  // decimal: "0x10" is 0
    EXPECT_EQ(children->GetAt(1)->GetLayout()->GetSize(ZQ::LLayoutDescriptor::kY).absolute, 40.0);
    EXPECT_EQ(b->GetLayout()->GetMinSize(ZQ::LLayoutDescriptor::kX).reference, 1);
    EXPECT_EQ(N(b->GetLayout()->GetMinSize(ZQ::LLayoutDescriptor::kX).controlName), "Parent");
    EXPECT_EQ(b->GetFont()->GetXOverflow(), ZQ::LFontDescriptor::kOverflowWrap);
    // "Wrap" is no y overflow: it stays what a control without the attribute has.
    EXPECT_EQ(b->GetFont()->GetYOverflow(), children->GetAt(1)->GetFont()->GetYOverflow());
    EXPECT_NE(children->GetAt(1)->GetFont()->GetXOverflow(), ZQ::LFontDescriptor::kOverflowWrap);
    EXPECT_EQ(N(b->GetFont()->GetFamily()), "Sans");
    EXPECT_FLOAT_EQ(b->GetFont()->GetSize(), 9.0f);
    // CreateParam text is entity-decoded (a&amp;b becomes a&b). A missing Type is stored as
    // "String", and so is an unrecognised Type such as "Odd", while "Integer" is kept.
    ASSERT_TRUE(b->GetCreateParams());
    const auto& params = b->GetCreateParams()->GetParams();
    EXPECT_EQ(N(params.at(W("TEXT")).first), "a&b");
    EXPECT_EQ(N(params.at(W("TEXT")).second), "String");
    EXPECT_EQ(N(params.at(W("N")).second), "Integer");
    EXPECT_EQ(N(params.at(W("T")).second), "String");
}

TEST_F(XmlReader, SharedObjectsLooksAndLookLists)
{
    const std::string p = Name("");
    const std::string skins =
        R"(<R>
<Colorizers>
  <Colorizer Name=")" +
        p + R"(Red" ColorType="Solid" Color="FFFF0000"/>
  <Colorizer Name=")" +
        p +
        R"(Fade" ColorType="LinearGradient" Color="FF000000" GradientEndColor="00FFFFFF" GradientStartX="0" GradientStartY="0" GradientEndX="1"/>
</Colorizers>
<Parts>
  <Part Name=")" +
        p + R"(Fill" Width="4" Height="4" ResizeType="tile" ColorizerName=")" + p + R"(Red"/>
  <Part Name=")" +
        p + R"(Knob" Width="8" Height="8" ResizeType="Tile" ImageFile="Knob.PNG" ImageLocX="1" ImageLocY="2"/>
  <Part Name=")" +
        p +
        R"(Other" Width="8" Height="8" ResizeType="Center" ImageFile="knob.png" ImageLocX="9" ImageLocY="2"/>
  <Part Name=")" +
        p + R"(Faded" Width="2" Height="2" ResizeType="Stretch" ColorizerName=")" + p + R"(Fade"/>
  <Part Name=")" +
        p + R"(NoImage" Width="8" Height="8" ResizeType="Center" ImageFile="x.png" ImageLocX="9"/>
</Parts>
<Looks>
  <Look Name=")" +
        p + R"(Look">
    <ClientPart Name=")" +
        p + R"(Fill" OffsetLeft="1" OffsetTop="2" OffsetRight="3" OffsetBottom="4"/>
    <NonClientParts Name=")" +
        p + R"(Frame"><NonClientPart Name=")" + p + R"(Knob" OffsetTop="5"/></NonClientParts>
  </Look>
</Looks>
<LookLists>
  <LookList Name=")" +
        p + R"(List" NumLooks="2"><Look Name=")" + p + R"(Look" Index="1"/><Look Name=")" + p +
        R"(Look" Index="2"/><Look Name=")" + p + R"(Look" Index="-1"/></LookList>
  <LookList Name=")" +
        p + R"(Huge" NumLooks="100000"/>
  <LookList Name=")" +
        p + R"(Negative" NumLooks="-3"/>
</LookLists>
<Skins><Skin Name=")" +
        p + R"(Main"><SubControl Class="Framework.Button" Name="b"><Skin Name=")" + p +
        R"(Button" LookList=")" + p + R"(List"/></SubControl></Skin></Skins>
</R>)";
    // Part ImageFile names are resolved against this folder as they are read.
    mBackend.SetBasePath(W(mFolder.Path().string()));
    ASSERT_EQ(mBackend.Load(File("skins.xml", skins)), S_OK) << N(mBackend.GetLastErrorText());
    ZQ::WStringArray images;
    // Knob.PNG and knob.png give a single entry, listed in lower case. NoImage's x.png is not
    // listed. That part, which lacks ImageLocY where Other has it, is not registered at all.
    mBackend.GetImageFileNames(images);
    ASSERT_EQ(images.GetCount(), 1u);
    EXPECT_EQ(N(images.GetAt(0)), "knob.png");
    const RCPtr<ZQ::LVisualPartDescriptor> knob = ZQ::LVisualPartDescriptor::Find(W(p + "Knob"), false);
    ASSERT_TRUE(knob);
    EXPECT_EQ(N(knob->GetImageSource().fileName), (mFolder.Path() / "knob.png").string());
    // "Tile" spelled exactly gives Tile. Compare "tile" on Fill below.
    EXPECT_EQ(knob->GetResizeType(), ZQ::ResizeType::Tile);
    const RCPtr<ZQ::LVisualPartDescriptor> fill = ZQ::LVisualPartDescriptor::Find(W(p + "Fill"), false);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->GetResizeType(), ZQ::ResizeType::Stretch);  // "tile" is no "Tile"
    EXPECT_FALSE(ZQ::LVisualPartDescriptor::Find(W(p + "NoImage"), false));
    EXPECT_FALSE(ZQ::LVisualPartDescriptor::Find(W(p + "Escape"), false));  // and "../up.png" is not listed

    ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> look;
    // Looks, like parts, are found by name in process-wide registries, hence the prefixed names.
    ZQ::LLookDescriptorBase::Find(look, W(p + "Look"), false);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->GetClientPart()->GetDocking().rightOffset, 3);
    ASSERT_TRUE(look->GetNonClientList());
    ASSERT_EQ(look->GetNonClientList()->GetDockedParts().size(), 1u);
    // A non-client part that sets only OffsetTop is docked to the top.
    EXPECT_EQ(look->GetNonClientList()->GetDockedParts()[0]->GetDocking().flags, ZQ::kDockTop);

    const RCPtr<ZQ::LControlDescriptor>& button =
        mBackend.GetSkins().GetAt(0)->GetSkinDescriptor()->GetSubControlList()->GetAt(0);
    // NumLooks="2" gives two slots, and Index counts slots from 0. Index 1 fills slot 1, while
    // Index 2 and -1 fall outside and are dropped, so slot 0 stays empty. The look lists with
    // NumLooks 100000 and -3 do not fail the load.
    const auto& looks = button->GetSkinDescriptor()->GetLookList();
    ASSERT_TRUE(looks);
    ASSERT_EQ(looks->GetCount(), 2u);
    EXPECT_FALSE(looks->GetAt(0));
    ASSERT_TRUE(looks->GetAt(1));
    // The list entry refers to the registered look itself: its base is the same object that Find
    // returned.
    EXPECT_EQ(looks->GetAt(1)->GetBase().Get(), look.Get());

    const RCPtr<ZQ::LVisualPartDescriptor> faded = ZQ::LVisualPartDescriptor::Find(W(p + "Faded"), false);
    ASSERT_TRUE(faded);
    ASSERT_TRUE(faded->GetColorizer());
    EXPECT_EQ(faded->GetColorizer()->GetFillType(), ZQ::IColorizer::Solid);  // "GradientEndY" is missing

    WString path;
    // ResolveImagePath joins a relative name to the base folder, and a name that climbs out with
    // ".." yields an empty path. The base path is stored as given, and "::" with "a.png" resolves
    // to "::a.png".
    mBackend.ResolveImagePath(path, W("a.png"));
    EXPECT_EQ(N(path), (mFolder.Path() / "a.png").string());
    mBackend.ResolveImagePath(path, W("../a.png"));
    EXPECT_TRUE(path.IsEmpty());
    mBackend.SetBasePath(W("::"));
    EXPECT_EQ(N(mBackend.GetBasePath()), "::");
    mBackend.ResolveImagePath(path, W("a.png"));
    EXPECT_EQ(N(path), "::a.png");
}

TEST_F(XmlReader, ElementsWithoutTheirContextAreIgnored)
{
    const std::string p = Name("");
    const std::string skins =
        R"(<R><SubControl Class="C" Name="n"/><ClientPart Name="x" OffsetLeft="0" OffsetTop="0" OffsetRight="0" OffsetBottom="0"/>
<FontXLat Name="a" XLat="b"/><Look Name="nothing" Index="0"/><TextProperties/><NonClientParts></NonClientParts><Skin/></R>)";
    EXPECT_EQ(mBackend.Load(File("skins.xml", skins)), S_OK) << N(mBackend.GetLastErrorText());
    ASSERT_EQ(mBackend.GetSkins().GetCount(), 1u);
    EXPECT_EQ(N(mBackend.GetSkins().GetAt(0)->GetIdentitySkinName()), "");
    // A Locale outside any String is ignored, and a Locale without an LCID stores its text under
    // locale 0.
    const WString strings = File(
        "s.xml",
        R"(<T><Locale LCID="9">x</Locale><StringTable ID="|A"><String ID="S"><Locale>t</Locale></String></StringTable></T>)");
    EXPECT_EQ(mBackend.LoadStringTables(strings, File("f.xml", "<T/>")), S_OK);
    const auto table = mBackend.GetStringTables().find(ZQ::StringTableKey(WString(), W("A")));
    ASSERT_NE(table, mBackend.GetStringTables().end());
    EXPECT_EQ(N(table->second->GetEntries().at(W("S")).texts.at(0)), "t");
}

TEST_F(XmlReader, DeepSubControlNestingFailsTheDocument)
{
    // Seventy nested SubControl elements under one skin make Load fail, unlike the shallow nesting
    // in the other tests.
    std::string text = "<R><Skin Name=\"Deep\">";
    for (int i = 0; i < 70; ++i)
        text += "<SubControl Class=\"C\" Name=\"n" + std::to_string(i) + "\">";
    for (int i = 0; i < 70; ++i)
        text += "</SubControl>";
    text += "</Skin></R>";
    EXPECT_EQ(mBackend.Load(File("deep.xml", text)), E_FAIL);
}

TEST_F(XmlReader, SkinFolderWithTheThreeXmlFilesLoadsThroughTheFactory)
{
    const std::string p = Name("");
    // The factory reads these three fixed file names from the skin folder. The Application name
    // and table ID match the name given to the XML backend below.
    File(
        "StringTables.xml",
        R"(<T><Application Name="XmlApp"/><StringTable ID="|XmlApp"><String ID="TITLE"><Locale LCID="9">Hi</Locale></String></StringTable></T>)");
    File(
        "FrameworkStrings.xml",
        R"(<T><StringTable ID="|Framework"><String ID="OK"><Locale LCID="9">OK</Locale></String></StringTable></T>)");
    File("Skins.xml", R"(<R><Skins><Skin Name=")" + p +
                          R"(Skin"><SubControl Class="Framework.Label" Name="main"><Skin Name=")" + p +
                          R"(Label"/></SubControl></Skin></Skins></R>)");
    RCPtr<ZQ::LControlFactory> factory;
    // An XML backend and a JSON backend are both handed to the factory, and the assertions below
    // check which one it reports as active after loading the folder.
    ZQ::LControlFactory::Create(factory, W(""), std::make_unique<XmlSkinStorageBackend>(WString(u"XmlApp")),
                                std::make_unique<ZQ::JsonSkinStorageBackend>());
    const WString folder = W(mFolder.Path().string());
    // A non-negative result means success. Locale 9 is the one the application strings provide, so
    // the TITLE lookup below finds "Hi".
    ASSERT_GE(factory->LoadApplicationDescriptor(folder, 9), 0);
    EXPECT_EQ(factory->GetActiveBackend(), ZQ::LControlFactory::kXmlBackend);
    const auto descriptor = factory->GetApplicationDescriptor();
    ASSERT_TRUE(descriptor);
    ASSERT_EQ(descriptor->GetAppSkins().GetCount(), 1u);
    const auto& appSkin = descriptor->GetAppSkins().GetAt(0);
    // The application skin carries the loaded skin's prefixed name, its single top-level control
    // and the application's string table.
    EXPECT_EQ(N(appSkin->GetName().GetName()), p + "Skin");
    ASSERT_EQ(appSkin->GetControls().GetCount(), 1u);
    EXPECT_EQ(N(appSkin->GetControls().GetAt(0)->GetControlName()), "main");
    ASSERT_TRUE(appSkin->GetStringTable());
    WString title;
    EXPECT_TRUE(appSkin->GetStringTable()->GetString(u"TITLE", title));
    EXPECT_EQ(N(title), "Hi");
}

}  // namespace
