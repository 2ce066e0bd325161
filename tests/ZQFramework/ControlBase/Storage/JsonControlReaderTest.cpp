// The JSON reader's control side: control skins and their copies, layouts, texts, fonts, cycles and nesting.
#include <gtest/gtest.h>

#include <string>

#include "tests/ZQFramework/ControlBase/Storage/JsonReaderFixture.h"

namespace {

using namespace ZQTest;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::LLayoutDescriptor;
using ZQ::RCPtr;

// Returns a reference, so callers rewrite the first control of the first app skin in place. The
// tests read that control back as "label1", the name MinimalDocument gives it.
Json& FirstControl(Json& document)
{
    return document["skins"][0]["subControls"][0];
}

// Two app-skin controls naming the same control skin must each get their own control descriptor,
// skin descriptor, layout and font, while the base looks behind the skin stay shared. The second
// control's skin "copyPlain" follows the prefix-plus-"Plain" naming that label1 gets, as "min"
// gives "minPlain" in the descriptor reader tests.
TEST(JsonControlReader, EachControlGetsItsOwnCopyOfTheControlSkin)
{
    Json document = MinimalDocument("copy");
    Json second = Control("label2", "Framework.Label", "copyPlain");
    // Only the second control gets zOrder 5. If both controls held one layout object, the check
    // that label1 keeps 0 would fail.
    second["layout"]["zOrder"] = 5;
    document["skins"][0]["subControls"].push_back(second);
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    RCPtr<ZQ::LControlDescriptor> one = TopLevel(out, "label1");
    RCPtr<ZQ::LControlDescriptor> two = TopLevel(out, "label2");
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.Get(), two.Get());
    // Distinct skin descriptors show that the control skin is copied for each control rather than
    // handed out once.
    EXPECT_NE(one->GetSkinDescriptor().Get(), two->GetSkinDescriptor().Get());
    EXPECT_NE(one->GetLayout().Get(), two->GetLayout().Get());
    EXPECT_NE(one->GetFont().Get(), two->GetFont().Get());
    EXPECT_EQ(one->GetLayout()->GetZOrder(), 0);
    EXPECT_EQ(two->GetLayout()->GetZOrder(), 5);
    // The same base looks under both.
    EXPECT_EQ(one->GetSkinDescriptor()->GetLookList()->GetAt(0)->GetBase().Get(),
              two->GetSkinDescriptor()->GetLookList()->GetAt(0)->GetBase().Get());
}

// With no "stringTable", "createParams" or "font" key, the control has no string table and no
// create parameters. It inherits its font from the parent and gets a font equal to the default
// one.
TEST(JsonControlReader, AbsentTablesAndFontGiveTheDefaults)
{
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(MinimalDocument("dflt"), out), S_OK);
    RCPtr<ZQ::LControlDescriptor> label = TopLevel(out, "label1");
    EXPECT_FALSE(label->GetStringTable());
    EXPECT_FALSE(label->GetCreateParams());
    EXPECT_TRUE(label->GetFontInheritsFromParent());
    ASSERT_TRUE(label->GetFont());
    EXPECT_TRUE(label->GetFont()->IsEqual(ZQ::LFontDescriptor::GetDefault().Get()));
    // The font is equal to the default but is not the same object. The control holds its own font,
    // so a change to it cannot reach the shared default.
    EXPECT_NE(label->GetFont().Get(), ZQ::LFontDescriptor::GetDefault().Get());
}

TEST(JsonControlReader, FontStringTableAndCreateParamsAreRead)
{
    Json document = MinimalDocument("tbl");
    // Every font key is given, so each can be checked against its getter below. The words "wrap"
    // and "expand" become kOverflowWrap and kOverflowExpand.
    FirstControl(document)["font"] = {{"inheritsFromParent", false},
                                      {"sizeIsRelative", true},
                                      {"family", "Arial"},
                                      {"size", 9.5},
                                      {"style", 1},
                                      {"xOverflow", "wrap"},
                                      {"yOverflow", "expand"}};
    // The id "LABEL" appears twice, and language 9 appears twice inside its first entry. The
    // checks below show that the first entry of an id and the first text of a language are kept
    // and later ones are dropped. "OTHER" has an empty strings array and still makes an entry.
    FirstControl(document)["stringTable"] = {
        {{"id", "LABEL"},
         {"help", "shown"},
         {"strings",
          {{{"lcid", 9}, {"text", "Hello"}},
           {{"lcid", 9}, {"text", "Again"}},
           {{"lcid", 7}, {"text", "Hallo"}}}}},
        {{"id", "LABEL"}, {"strings", {{{"lcid", 9}, {"text", "Second entry"}}}}},
        {{"id", "OTHER"}, {"strings", Json::array()}}};
    // Types are given as lower-case words and every value as a string. The reader keeps the value
    // text and stores the type under a capitalised name, as the checks at the end of this test
    // show.
    FirstControl(document)["createParams"] = {{{"id", "INITIAL_VALUE"}, {"type", "integer"}, {"value", "3"}},
                                              {{"id", "ON"}, {"type", "bool"}, {"value", "1"}},
                                              {{"id", "RATIO"}, {"type", "real"}, {"value", "0.5"}},
                                              {{"id", "TITLE"}, {"type", "string"}, {"value", "x"}}};
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    RCPtr<ZQ::LControlDescriptor> label = TopLevel(out, "label1");
    const auto& font = label->GetFont();
    EXPECT_FALSE(label->GetFontInheritsFromParent());
    EXPECT_TRUE(font->GetSizeIsRelative());
    EXPECT_EQ(N(font->GetFamily()), "Arial");
    // 9.5 is exact in float, so plain equality holds after narrowing from the document's double.
    EXPECT_EQ(font->GetSize(), 9.5f);
    EXPECT_EQ(font->GetStyle(), 1);
    EXPECT_EQ(font->GetXOverflow(), ZQ::LFontDescriptor::kOverflowWrap);
    EXPECT_EQ(font->GetYOverflow(), ZQ::LFontDescriptor::kOverflowExpand);

    const auto& table = label->GetStringTable();
    ASSERT_TRUE(table);
    // The two entries are "LABEL", counted once despite its duplicate, and "OTHER".
    EXPECT_EQ(table->GetCount(), 2u);
    ZQ::WString text;
    ASSERT_TRUE(table->GetString(u"LABEL", text));
    EXPECT_EQ(N(text), "Hello");  // the first entry of an id, the first text of a language
    ZQ::WString help;
    ASSERT_TRUE(table->GetHelp(u"LABEL", help));
    EXPECT_EQ(N(help), "shown");
    ZQ::LStringTable::StringEntry entry;
    ASSERT_TRUE(table->GetEntry(u"LABEL", entry));
    // texts is keyed by language, so 7 picks "Hallo" from the one entry kept for LABEL.
    EXPECT_EQ(N(entry.texts.at(7)), "Hallo");

    const auto& params = label->GetCreateParams()->GetParams();
    ASSERT_EQ(params.size(), 4u);
    // params is keyed by id, and each value pairs the value text (first) with the capitalised type
    // name (second).
    EXPECT_EQ(N(params.at(W("INITIAL_VALUE")).first), "3");
    EXPECT_EQ(N(params.at(W("INITIAL_VALUE")).second), "Integer");
    EXPECT_EQ(N(params.at(W("ON")).second), "Boolean");
    EXPECT_EQ(N(params.at(W("RATIO")).second), "Real");
    EXPECT_EQ(N(params.at(W("TITLE")).second), "String");
}

// Position, size, minimum size and maximum size are set on both axes. The reference words show
// which spellings are keywords and which are taken as the name of another control.
TEST(JsonControlReader, LayoutFieldsAndReferences)
{
    Json document = MinimalDocument("lay");
    Json& layout = FirstControl(document)["layout"];
    layout = {{"clip", false}, {"zOrder", 3}, {"tabStop", -1}, {"visible", false}, {"lOrder", 2}};
    // "client" is a position keyword, while "label0" is not and becomes a control reference.
    // "children" and "Children" differ only in case.
    layout["xPlacement"] = {{"position",
                             {{"anchor", 0.5},
                              {"docked", true},
                              {"reference", "client"},
                              {"relOffset", 0.85},
                              {"absOffset", 12.75}}},
                            {"size", {{"reference", "label0"}, {"relOffset", 1}, {"absOffset", -4.5}}},
                            {"minSize", {{"reference", "children"}, {"relOffset", 0}, {"absOffset", 1}}},
                            {"maxSize", {{"reference", "Children"}, {"relOffset", 0}, {"absOffset", 2}}}};
    // "sibling" and "other" are read as control names. "client" and "self" are keywords for size
    // and minSize.
    layout["yPlacement"] = {
        {"position",
         {{"anchor", 1}, {"docked", false}, {"reference", "sibling"}, {"relOffset", 0}, {"absOffset", -3}}},
        {"size", {{"reference", "client"}, {"relOffset", 0.5}, {"absOffset", 0}}},
        {"minSize", {{"reference", "self"}, {"relOffset", 0}, {"absOffset", 0}}},
        {"maxSize", {{"reference", "other"}, {"relOffset", 0}, {"absOffset", 0}}}};
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    const auto& l = TopLevel(out, "label1")->GetLayout();
    EXPECT_FALSE(l->GetClip());
    EXPECT_FALSE(l->GetVisible());
    EXPECT_EQ(l->GetZOrder(), 3);
    EXPECT_EQ(l->GetTabStop(), -1);
    EXPECT_EQ(l->GetLayoutOrder(), 2);
    const auto x = l->GetPosition(LLayoutDescriptor::kX);
    EXPECT_EQ(x.anchor, 0.5f);
    EXPECT_TRUE(x.docked);
    EXPECT_EQ(x.reference, LLayoutDescriptor::kPositionClient);
    EXPECT_EQ(x.relative, 0.85f);
    // Rounding would have given 13 here.
    EXPECT_EQ(x.absolute, 12.0);  // the integer part only
    const auto xSize = l->GetSize(LLayoutDescriptor::kX);
    EXPECT_EQ(xSize.reference, LLayoutDescriptor::kSizeControl);
    EXPECT_EQ(N(xSize.controlName), "label0");
    // -4.5 becomes -4, so the fraction is cut toward zero; a floor would give -5.
    EXPECT_EQ(xSize.absolute, -4.0);
    EXPECT_EQ(l->GetMinSize(LLayoutDescriptor::kX).reference, 1);
    // Both "children" (minSize) and "Children" (maxSize) come back as controlName "Children", so
    // the lower-case spelling is stored capitalised.
    EXPECT_EQ(N(l->GetMinSize(LLayoutDescriptor::kX).controlName), "Children");
    EXPECT_EQ(N(l->GetMaxSize(LLayoutDescriptor::kX).controlName), "Children");
    const auto y = l->GetPosition(LLayoutDescriptor::kY);
    EXPECT_EQ(y.reference, LLayoutDescriptor::kPositionControl);
    EXPECT_EQ(N(y.controlName), "sibling");
    EXPECT_EQ(y.absolute, -3.0);
    EXPECT_EQ(l->GetSize(LLayoutDescriptor::kY).reference, LLayoutDescriptor::kSizeClient);
    EXPECT_EQ(l->GetMinSize(LLayoutDescriptor::kY).reference, 0);
    EXPECT_EQ(N(l->GetMaxSize(LLayoutDescriptor::kY).controlName), "other");
}

// This edits the control skin's look list in document["controls"][0], not the app-skin control. A
// null entry becomes an empty slot at its index, so the list keeps three slots and the middle one
// is empty.
TEST(JsonControlReader, LookListKeepsEmptySlots)
{
    Json document = MinimalDocument("slot");
    document["controls"][0]["lookList"] = {"slotLook", nullptr, "slotLook"};
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    const auto& looks = TopLevel(out, "label1")->GetSkinDescriptor()->GetLookList();
    ASSERT_EQ(looks->GetCount(), 3u);
    EXPECT_TRUE(looks->GetAt(0));
    EXPECT_FALSE(looks->GetAt(1));
    EXPECT_TRUE(looks->GetAt(2));
}

// The fourth argument of Control is the layout order: b has 3, while c and a have 1. Inside
// control skin "ordBox" the children are sorted by layout order and then by name. The app skin's
// own controls keep the document's order.
TEST(JsonControlReader, ControlSkinChildrenSortByLayoutOrderThenNameAppSkinsKeepDocumentOrder)
{
    Json document = MinimalDocument("ord");
    document["controls"].push_back(
        {{"class", "Framework.Panel"},
         {"skin", "ordBox"},
         {"lookList", {"ordLook"}},
         {"subControls",
          {Control("b", "Framework.Label", "ordPlain", 3), Control("c", "Framework.Label", "ordPlain", 1),
           Control("a", "Framework.Label", "ordPlain", 1)}}});
    document["skins"][0]["subControls"] = {
        Control("b", "Framework.Label", "ordPlain", 3), Control("c", "Framework.Label", "ordPlain", 1),
        Control("a", "Framework.Label", "ordPlain", 1), Control("box", "Framework.Panel", "ordBox")};
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    // a and c share layout order 1, so the name breaks the tie and a comes before c. b follows
    // with 3.
    EXPECT_EQ(SubControlNames(TopLevel(out, "box")), "a,c,b");
    const auto& controls = out->GetAppSkins().GetAt(0)->GetControls();
    std::string order;
    for (uint32_t i = 0; i < controls.GetCount(); ++i)
        order += N(controls.GetAt(i)->GetControlName()) + " ";
    EXPECT_EQ(order, "b c a box ");
    // Children are identified under their control skin.
    const auto& child = TopLevel(out, "box")->GetSkinDescriptor()->GetSubControlList()->GetAt(0);
    EXPECT_EQ(N(child->GetIdentityClassName()), "Framework.Panel");
    EXPECT_EQ(N(child->GetIdentitySkinName()), "ordBox");
}

// "external" storage with no control file to load falls back to the document's "controls" entry,
// leaving a skin descriptor with flag 0. Once the skin name matches no entry either, the read
// fails.
TEST(JsonControlReader, ExternalStorageWithoutAControlFileUsesTheDocumentsSkin)
{
    Json document = MinimalDocument("ext");
    FirstControl(document)["storage"] = "external";
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    EXPECT_EQ(TopLevel(out, "label1")->GetSkinDescriptor()->GetFlag(), 0);
    FirstControl(document)["skin"] = "extNowhere";
    EXPECT_EQ(ReaderError(document), "[json.exception.type_error.1000] failed to load control skin");
}

// Skin "cycLoop" holds a control whose skin is "cycLoop" again. The loop must fail the read, both
// through ReaderError and as E_FAIL from ReadDocument, instead of recursing.
TEST(JsonControlReader, ControlSkinContainingItselfFailsTheRead)
{
    Json document = MinimalDocument("cyc");
    document["controls"].push_back({{"class", "Framework.Panel"},
                                    {"skin", "cycLoop"},
                                    {"lookList", {"cycLook"}},
                                    {"subControls", {Control("inner", "Framework.Panel", "cycLoop")}}});
    FirstControl(document) = Control("outer", "Framework.Panel", "cycLoop");
    EXPECT_EQ(ReaderError(document), "[json.exception.type_error.1000] failed to load control skin");
    ConstRCPtr<LApplicationDescriptor> out;
    EXPECT_EQ(ReadDocument(document, out), E_FAIL);

    // Two skins that contain each other.
    document["controls"].back()["subControls"][0]["skin"] = "cycOther";
    document["controls"].push_back({{"class", "Framework.Panel"},
                                    {"skin", "cycOther"},
                                    {"lookList", {"cycLook"}},
                                    {"subControls", {Control("back", "Framework.Panel", "cycLoop")}}});
    EXPECT_EQ(ReaderError(document), "[json.exception.type_error.1000] failed to load control skin");
}

// Appends control skin entries nest1 through nest<depth>, all of class Framework.Panel with the
// look "nestLook". For example, depth 3 gives top (nest1) → child (nest2) → child (nest3), three
// controls deep.
Json NestedDocument(int depth)
{
    // Skin n holds one control of skin n+1; the last skin holds none. The top-level control is depth 1.
    Json document = MinimalDocument("nest");
    for (int level = 1; level <= depth; ++level) {
        Json entry = {{"class", "Framework.Panel"},
                      {"skin", "nest" + std::to_string(level)},
                      {"lookList", {"nestLook"}}};
        if (level < depth)
            entry["subControls"] = {Control("child", "Framework.Panel", "nest" + std::to_string(level + 1))};
        document["controls"].push_back(entry);
    }
    // Replaces label1, so the chain starts at the app skin's first control.
    FirstControl(document) = Control("top", "Framework.Panel", "nest1");
    return document;
}

TEST(JsonControlReader, NestingIsLimitedTo64Levels)
{
    ConstRCPtr<LApplicationDescriptor> out;
    // At exactly 64 levels the read still succeeds. The walk below follows the first sub-control
    // until it reaches a skin with none, counting each control on the way.
    ASSERT_EQ(ReadDocument(NestedDocument(64), out), S_OK);
    RCPtr<ZQ::LControlDescriptor> control = TopLevel(out, "top");
    int levels = 1;
    while (control->GetSkinDescriptor()->GetSubControlCount() > 0) {
        control = control->GetSkinDescriptor()->GetSubControlList()->GetAt(0);
        ++levels;
    }
    EXPECT_EQ(levels, 64);
    // One more level, 65, is refused with the same text as a missing or cyclic control skin.
    EXPECT_EQ(ReaderError(NestedDocument(65)),
              "[json.exception.type_error.1000] failed to load control skin");
}

}  // namespace
