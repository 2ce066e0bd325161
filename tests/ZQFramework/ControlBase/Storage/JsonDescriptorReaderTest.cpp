// The JSON descriptor reader: every framework error text, the library's errors, and the document's edge cases.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <string>

#include "tests/Support/ScratchFolder.h"
#include "tests/ZQFramework/ControlBase/Storage/JsonReaderFixture.h"

namespace {

using namespace ZQTest;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::RCPtr;

// One broken-document case: breakIt alters a valid MinimalDocument in place, and title labels the
// failure messages.
struct BrokenDocument {
    const char* title;
    std::function<void(Json&)> breakIt;
    std::string what;  // the exact what() of the reader's error
};

// The reader's own errors are type_error with id 1000 and this prefix. The colour-length case uses
// id 399, so its text is written out whole.
std::string ReaderText(const std::string& text)
{
    return "[json.exception.type_error.1000] " + text;
}

class FrameworkTexts : public ::testing::TestWithParam<BrokenDocument> {};

// First the exact error text is checked. Then the whole read through ReadDocument must return
// E_FAIL and leave the caller's pointer as it was.
TEST_P(FrameworkTexts, FailTheWholeReadAndLeaveTheCallersPointer)
{
    const BrokenDocument& c = GetParam();
    Json document = MinimalDocument("ft");
    c.breakIt(document);
    EXPECT_EQ(ReaderError(document), c.what) << c.title;

    // Through the entry point: E_FAIL and the caller's descriptor untouched.
    ConstRCPtr<LApplicationDescriptor> before;
    // before is filled from a valid document, so it is non-null. A null pointer could not tell a
    // kept value from a cleared one.
    ASSERT_EQ(ReadDocument(MinimalDocument("ft"), before), S_OK);
    ConstRCPtr<LApplicationDescriptor> out = before;
    EXPECT_EQ(ReadDocument(document, out), E_FAIL) << c.title;
    EXPECT_EQ(out.Get(), before.Get()) << c.title;
}

// Shortens the many cases that edit the document's first shared part.
Json& Part0(Json& d)
{
    return d["parts"][0];
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FrameworkTexts,
    ::testing::Values(
        BrokenDocument{"colorizers not an array", [](Json& d) { d["colorizers"] = Json::object(); },
                       ReaderText("array expected")},
        BrokenDocument{"skins not an array", [](Json& d) { d["skins"] = "Skin1"; },
                       ReaderText("array expected")},
        BrokenDocument{"string table not an array",
                       [](Json& d) { d["skins"][0]["stringTable"] = Json::object(); },
                       ReaderText("array expected")},
        BrokenDocument{"sub-controls not an array", [](Json& d) { d["skins"][0]["subControls"] = 3; },
                       ReaderText("array expected")},
        BrokenDocument{"docked part of an undefined part",
                       [](Json& d) {
                           // A non-client list whose only docked part names "nope", which no
                           // "parts" entry defines.
                           d["nonClientLists"] = {{{"name", "ftList"}, {"parts", {{{"name", "nope"}}}}}};
                       },
                       ReaderText("part not found")},
        BrokenDocument{"client part undefined", [](Json& d) { d["looks"][0]["clientPart"]["name"] = "nope"; },
                       ReaderText("part not found")},
        BrokenDocument{"part of an undefined colorizer", [](Json& d) { Part0(d)["colorizer"] = "nope"; },
                       ReaderText("colorizer not found")},
        BrokenDocument{"look of an undefined list", [](Json& d) { d["looks"][0]["nonClientList"] = "nope"; },
                       ReaderText("non-client list not found")},
        BrokenDocument{"text part undefined",
                       [](Json& d) {
                           // Every other key of the text block is valid, with each offset given as
                           // a two-number array. Only the unknown "part" can cause the failure.
                           d["looks"][0]["text"] = {{"xAlignment", 0},      {"yAlignment", 0},
                                                    {"xRelOffset", {0, 1}}, {"yRelOffset", {0, 1}},
                                                    {"xAbsOffset", {0, 0}}, {"yAbsOffset", {0, 0}},
                                                    {"part", "nope"}};
                       },
                       ReaderText("text foreground client part not found")},
        BrokenDocument{"look list names an undefined look",
                       [](Json& d) { d["controls"][0]["lookList"] = {"nope"}; },
                       ReaderText("look not found")},
        BrokenDocument{"control skin missing",
                       [](Json& d) { d["skins"][0]["subControls"][0]["skin"] = "Elsewhere"; },
                       ReaderText("failed to load control skin")},
        BrokenDocument{"colour type", [](Json& d) { d["colorizers"][0]["type"] = "gradient"; },
                       ReaderText("unexpected color type: gradient")},
        BrokenDocument{"resize type", [](Json& d) { Part0(d)["resize"] = "fit"; },
                       ReaderText("unexpected resize type: fit")},
        BrokenDocument{"overflow",
                       [](Json& d) {
                           // A font object holding just the unknown xOverflow word is enough to
                           // fail with the overflow text.
                           d["skins"][0]["subControls"][0]["font"] = {{"xOverflow", "scroll"}};
                       },
                       ReaderText("unexpected text overflow type value")},
        BrokenDocument{"storage with a capital letter",
                       [](Json& d) { d["skins"][0]["subControls"][0]["storage"] = "External"; },
                       ReaderText("unexpected component storage type: External")},
        BrokenDocument{"create parameter type float",
                       [](Json& d) {
                           // "real" is accepted (see the create-parameter test in the control
                           // reader tests) but "float" is not.
                           d["skins"][0]["subControls"][0]["createParams"] = {
                               {{"id", "RATIO"}, {"type", "float"}, {"value", "0.5"}}};
                       },
                       ReaderText("unexpected create param type value")},
        BrokenDocument{"empty image file even with a colorizer",
                       [](Json& d) {
                           // The part keeps its colorizer and has both location keys, so the fault
                           // reported is the empty name itself.
                           Part0(d)["imageFile"] = "";
                           Part0(d)["imageLocX"] = 0;
                           Part0(d)["imageLocY"] = 0;
                       },
                       ReaderText("'imageFile' is defined but empty")},
        BrokenDocument{"image name leaving the folders",
                       [](Json& d) {
                           // A name that climbs out of the folder with ".." is reported as not
                           // found.
                           Part0(d)["imageFile"] = "../secret.png";
                           Part0(d)["imageLocX"] = 0;
                           Part0(d)["imageLocY"] = 0;
                       },
                       ReaderText("image file could not be found")},
        BrokenDocument{"empty mask file", [](Json& d) { Part0(d)["maskFile"] = ""; },
                       ReaderText("'maskFile' is defined but empty")},
        BrokenDocument{"absolute mask name",
                       [](Json& d) {
                           // An absolute mask path is reported as not found in the same way.
                           Part0(d)["maskFile"] = "/etc/mask.png";
                           Part0(d)["maskLocX"] = 0;
                           Part0(d)["maskLocY"] = 0;
                       },
                       ReaderText("mask file could not be found")},
        BrokenDocument{"neither colorizer nor image", [](Json& d) { Part0(d).erase("colorizer"); },
                       ReaderText("neither 'colorizer' nor 'imageFile' is defined")},
        BrokenDocument{"colour without '#'", [](Json& d) { d["colorizers"][0]["color"] = "102030FF"; },
                       ReaderText("color must start with '#'")},
        BrokenDocument{"colour length", [](Json& d) { d["colorizers"][0]["color"] = "#1020"; },
                       "[json.exception.type_error.399] unexpected color length"}));

// text holds the raw bytes handed to the reader. whatContains is a substring expected in the error
// text, and an empty one skips that check.
struct LibraryError {
    const char* title;
    std::string text;  // the document's bytes
    const char* whatContains;
};

class LibraryErrors : public ::testing::TestWithParam<LibraryError> {};

// Reads the raw bytes with the folder "::". The result must be E_FAIL, with out still null.
TEST_P(LibraryErrors, FailTheRead)
{
    const LibraryError& c = GetParam();
    ConstRCPtr<LApplicationDescriptor> out;
    EXPECT_EQ(ZQ::JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(out, ZQ::WString(u"::"),
                                                                             c.text.data(), c.text.size()),
              E_FAIL)
        << c.title;
    EXPECT_FALSE(out) << c.title;
    // Only the invalid UTF-8 case leaves the expectation empty, so it checks E_FAIL alone.
    if (*c.whatContains) {
        std::string what;
        try {
            // Syntax cases throw from Json::parse before ReaderError runs. The catch therefore
            // collects either the library's parse error or the reader's own text.
            what = ReaderError(Json::parse(c.text));
        } catch (const std::exception& error) {
            what = error.what();
        }
        EXPECT_NE(what.find(c.whatContains), std::string::npos) << c.title << ": " << what;
    }
}

// Removes one key named by a JSON pointer. For example, "/parts/0/width" splits into the parent
// "/parts/0" and the key "width", which is erased.
std::string WithoutKey(const char* pointer)
{
    Json document = MinimalDocument("lib");
    const Json::json_pointer path(pointer);
    document[path.parent_pointer()].erase(path.back());
    return document.dump();
}

// Overwrites the value at a JSON pointer in a fresh minimal document and returns the dumped text.
std::string WithValue(const char* pointer, const Json& value)
{
    Json document = MinimalDocument("lib");
    document[Json::json_pointer(pointer)] = value;
    return document.dump();
}

// Apart from the syntax cases, each case starts from a valid minimal document and changes one key,
// so the named key or type is the only fault. The top-level array fails inside the library's
// value() lookup. The short pair {0} fails with out_of_range once its second number is read.
INSTANTIATE_TEST_SUITE_P(
    Errors, LibraryErrors,
    ::testing::Values(
        LibraryError{"syntax", "{\"name\": ", "parse_error"},
        LibraryError{"comments are not JSON", "{/* c */}", "parse_error"},
        LibraryError{"trailing text", "{} {}", "parse_error"}, LibraryError{"empty input", "", "parse_error"},
        LibraryError{"top level is no object", "[1, 2]", "cannot use value() with array"},
        LibraryError{"missing required key", WithoutKey("/parts/0/width"), "key 'width' not found"},
        LibraryError{"missing layout", WithoutKey("/skins/0/subControls/0/layout"), "key 'layout' not found"},
        LibraryError{"missing placement spec", WithoutKey("/skins/0/subControls/0/layout/yPlacement/maxSize"),
                     "key 'maxSize' not found"},
        LibraryError{"bool that is a number", WithValue("/skins/0/subControls/0/layout/visible", 1),
                     "type must be boolean, but is number"},
        LibraryError{"name that is a number", WithValue("/colorizers/0/name", 7),
                     "type must be string, but is number"},
        LibraryError{"width that is a string", WithValue("/parts/0/width", "4"),
                     "type must be number, but is string"},
        LibraryError{"locale that is a string", WithValue("/locales", Json::array({9, "en"})),
                     "type must be number, but is string"},
        LibraryError{"a look text pair that is no array",
                     WithValue("/looks/0/text", {{"xAlignment", 0},
                                                 {"yAlignment", 0},
                                                 {"xRelOffset", 0},
                                                 {"yRelOffset", {0, 1}},
                                                 {"xAbsOffset", {0, 0}},
                                                 {"yAbsOffset", {0, 0}},
                                                 {"part", "libFill"}}),
                     "type must be array, but is number"},
        LibraryError{"a look text pair that is short",
                     WithValue("/looks/0/text", {{"xAlignment", 0},
                                                 {"yAlignment", 0},
                                                 {"xRelOffset", {0}},
                                                 {"yRelOffset", {0, 1}},
                                                 {"xAbsOffset", {0, 0}},
                                                 {"yAbsOffset", {0, 0}},
                                                 {"part", "libFill"}}),
                     "out_of_range"},
        LibraryError{"invalid UTF-8", std::string("{\"name\": \"\xC3\x28\"}"), ""}));

// An empty object has no key to fail on. The reader falls back to the name "Application", no app
// skins and the single locale 9.
TEST(JsonDescriptorReader, EmptyObjectIsAnApplicationWithoutSkins)
{
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(Json::object(), out), S_OK);
    EXPECT_EQ(N(out->GetName()), "Application");
    EXPECT_EQ(out->GetAppSkins().GetCount(), 0u);
    ASSERT_EQ(out->GetLocales().GetCount(), 1u);
    EXPECT_EQ(out->GetLocales().GetAt(0), 9u);
}

// Whatever "locales" holds (an array, one number or null), the descriptor ends up with one locale.
// ReadLocales itself returns 2, 1 and 0 entries for the same shapes. So the document's list is
// read and type-checked, but the descriptor keeps its own.
TEST(JsonDescriptorReader, LocalesAreCheckedButTheListIsTheDescriptorsOwn)
{
    for (const Json& locales : {Json::array({9, 7}), Json(9), Json()}) {
        Json document = MinimalDocument("loc");
        document["locales"] = locales;
        ConstRCPtr<LApplicationDescriptor> out;
        ASSERT_EQ(ReadDocument(document, out), S_OK) << locales.dump();
        ASSERT_EQ(out->GetLocales().GetCount(), 1u);
    }
    // An array gives one entry per number, a lone number gives one entry, and null gives none.
    EXPECT_EQ(ZQ::JsonSkinStorageBackend::ReaderContext::ReadLocales(Json::array({9, 1031})).GetCount(), 2u);
    EXPECT_EQ(ZQ::JsonSkinStorageBackend::ReaderContext::ReadLocales(Json(9)).GetCount(), 1u);
    EXPECT_EQ(ZQ::JsonSkinStorageBackend::ReaderContext::ReadLocales(Json()).GetCount(), 0u);
}

// The minimal document names the app "Test" and builds one app skin "Skin1" with Arial as its
// default font. It holds "label1" on control skin "minPlain", whose look "minLook" has the client
// part "minFill".
TEST(JsonDescriptorReader, MinimalDocumentBuildsSkinControlAndLooks)
{
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(MinimalDocument("min"), out), S_OK);
    EXPECT_EQ(N(out->GetName()), "Test");
    ASSERT_EQ(out->GetAppSkins().GetCount(), 1u);
    const auto& skin = out->GetAppSkins().GetAt(0);
    EXPECT_EQ(N(skin->GetName().GetName()), "Skin1");
    // The name "Skin1" is stored as a plain name with no suffixes.
    EXPECT_EQ(skin->GetName().GetSuffixes().GetCount(), 0u);
    EXPECT_EQ(N(skin->GetDefaultFont()->GetFamily()), "Arial");
    RCPtr<ZQ::LControlDescriptor> label = TopLevel(out, "label1");
    ASSERT_TRUE(label);
    EXPECT_EQ(N(label->GetClassName()), "Framework.Label");
    EXPECT_EQ(N(label->GetSkinDescriptor()->GetSkinName()), "minPlain");
    ASSERT_EQ(label->GetSkinDescriptor()->GetLookCount(), 1u);
    const auto& look = label->GetSkinDescriptor()->GetLookList()->GetAt(0);
    ASSERT_TRUE(look);
    EXPECT_EQ(N(look->GetBase()->GetName()), "minLook");
    const auto& part = look->GetBase()->GetClientPart()->GetPart();
    EXPECT_EQ(N(part->GetName()), "minFill");
    // The colour is compared with exact equality, so each expected channel is written as its byte
    // times 0.003921569f. For example, 0x10 gives about 0.0627.
    EXPECT_EQ(part->GetColorizer()->GetColor(), (ZQ::ColorF{0x10 * 0.003921569f, 0x20 * 0.003921569f,
                                                            0x30 * 0.003921569f, 0xFF * 0.003921569f}));
    EXPECT_EQ(look->GetBase()->GetClientPart()->GetDocking().flags, 15u);
}

// A side's dock flag follows from its offset key being present: the first entry sets only
// offsetRight, the second offsetLeft and offsetTop. Both name the same part "dockFill", and the
// list keeps both.
TEST(JsonDescriptorReader, DockedPartOffsetsAndSizes)
{
    Json document = MinimalDocument("dock");
    document["nonClientLists"] = {{{"name", "dockBorder"},
                                   {"parts",
                                    {{{"name", "dockFill"}, {"offsetRight", -3}, {"width", 0}, {"height", 2}},
                                     {{"name", "dockFill"}, {"offsetLeft", 1}, {"offsetTop", true}}}}}};
    // Reads only the shared tables through a ReaderContext with folder "::" and its own cache, so
    // the list can be fetched by name without building any skin.
    ZQ::JsonSkinStorageBackend::ControlFileCache cache;
    ZQ::JsonSkinStorageBackend::ReaderContext context(ZQ::WString(u"::"), cache);
    context.ReadSharedObjects(document);
    RCPtr<ZQ::LNonClientList> list = context.FindNonClientList(W("dockBorder"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetDockedParts().size(), 2u);
    bool sawRight = false, sawLeft = false;
    for (const auto& docked : list->GetDockedParts()) {
        const ZQ::DockingInfo& d = docked->GetDocking();
        // The two docked parts are told apart by their flags, because their order in the list is
        // not checked.
        if (d.flags == ZQ::kDockRight) {
            sawRight = true;
            EXPECT_EQ(d.rightOffset, -3);
            EXPECT_FALSE(d.hasWidth);  // a width below 1 counts as absent
            EXPECT_TRUE(d.hasHeight);
            EXPECT_EQ(d.height, 2);
            EXPECT_EQ(d.leftOffset, 0);
        } else {
            sawLeft = true;
            EXPECT_EQ(d.flags, uint32_t{ZQ::kDockLeft | ZQ::kDockTop});
            EXPECT_EQ(d.leftOffset, 1);
            EXPECT_EQ(d.topOffset, 1);  // a bool counts as 0 or 1
        }
    }
    EXPECT_TRUE(sawRight && sawLeft);
}

// The appended "dupInk" and "dupFill" reuse names the minimal document already defines. The part
// keeps width 4 and red channel 0x10 from the first definitions, not 9 and 0xFF from the later
// ones.
TEST(JsonDescriptorReader, FirstDefinitionOfANameWins)
{
    Json document = MinimalDocument("dup");
    document["colorizers"].push_back({{"name", "dupInk"}, {"type", "solid"}, {"color", "#FF0000FF"}});
    document["parts"].push_back(
        {{"name", "dupFill"}, {"width", 9}, {"height", 9}, {"resize", "tile"}, {"colorizer", "dupInk"}});
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    const auto& part = TopLevel(out, "label1")
                           ->GetSkinDescriptor()
                           ->GetLookList()
                           ->GetAt(0)
                           ->GetBase()
                           ->GetClientPart()
                           ->GetPart();
    EXPECT_EQ(part->GetWidth(), 4);
    EXPECT_FLOAT_EQ(part->GetColorizer()->GetColor().red, 0x10 * 0.003921569f);

    // The later definition is still read and checked: a bad one fails the read.
    document["parts"].back()["resize"] = "squash";
    EXPECT_EQ(ReaderError(document), "[json.exception.type_error.1000] unexpected resize type: squash");
}

// The solid colorizer carries gradient keys but ignores them, so endX stays 0. The radialGradient
// picks up startY 2, endX 7.5 and the end colour, whose alpha is 1 from "#000000FF".
TEST(JsonDescriptorReader, GradientKeysAreReadOnlyForGradients)
{
    Json document = MinimalDocument("grad");
    document["colorizers"].push_back({{"name", "gradSolid"},
                                      {"type", "solid"},
                                      {"color", "#FFFFFFFF"},
                                      {"gradientEndColor", "#000000FF"},
                                      {"gradientEndX", 7}});
    document["colorizers"].push_back({{"name", "gradRamp"},
                                      {"type", "radialGradient"},
                                      {"color", "#FFFFFFFF"},
                                      {"gradientEndColor", "#000000FF"},
                                      {"gradientStartY", 2},
                                      {"gradientEndX", 7.5}});
    ZQ::JsonSkinStorageBackend::ControlFileCache cache;
    ZQ::JsonSkinStorageBackend::ReaderContext context(ZQ::WString(u"::"), cache);
    context.ReadSharedObjects(document);
    RCPtr<ZQ::LColorizer> solid = context.FindColorizer(W("gradSolid"));
    RCPtr<ZQ::LColorizer> ramp = context.FindColorizer(W("gradRamp"));
    ASSERT_TRUE(solid && ramp);
    EXPECT_EQ(solid->GetFillType(), ZQ::IColorizer::Solid);
    EXPECT_EQ(solid->GetEndX(), 0.0f);
    EXPECT_EQ(ramp->GetFillType(), ZQ::IColorizer::RadialGradient);
    EXPECT_EQ(ramp->GetStartY(), 2.0f);
    EXPECT_EQ(ramp->GetEndX(), 7.5f);
    EXPECT_EQ(ramp->GetGradientEndColor().alpha, 1.0f);
}

// Shared objects named with a leading "*" are found under that name in the context, but the
// objects themselves carry the registry's identity name. They are not registered under "*x" or
// "*p".
TEST(JsonDescriptorReader, IdentityNamesMakeUnnamedSharedObjects)
{
    Json document = MinimalDocument("star");
    document["colorizers"].push_back({{"name", "*x"}, {"type", "solid"}, {"color", "#0A0B0CFF"}});
    document["parts"].push_back(
        {{"name", "*p"}, {"width", 3}, {"height", 3}, {"resize", "center"}, {"colorizer", "*x"}});
    ZQ::JsonSkinStorageBackend::ControlFileCache cache;
    ZQ::JsonSkinStorageBackend::ReaderContext context(ZQ::WString(u"::"), cache);
    context.ReadSharedObjects(document);
    RCPtr<ZQ::LColorizer> colorizer = context.FindColorizer(W("*x"));
    ASSERT_TRUE(colorizer);
    EXPECT_TRUE(colorizer->GetName().StartsWith(W("*")));  // the registry's own identity name
    ZQ::JsonSkinStorageBackend::ColorizerRecord record;
    record.color = colorizer->GetColor();
    // A record with only the colour set yields the very colorizer found under "*x". So the "*x"
    // entry is the shared colorizer that CreateColorizer hands out for that colour.
    EXPECT_EQ(ZQ::JsonSkinStorageBackend::CreateColorizer(record).Get(), colorizer.Get());
    RCPtr<ZQ::LVisualPartDescriptor> part = context.FindPart(W("*p"));
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->GetName().StartsWith(W("*")));
    // The resize word "center" maps to ResizeType::Center.
    EXPECT_EQ(part->GetResizeType(), ZQ::ResizeType::Center);
}

// With the folder "::", an image or mask name is joined to it as it stands, with no check that the
// file exists. Each source rectangle takes its corner from the loc keys and its size from the
// part: image {10, 20, 5, 6}, mask {1, 2, 5, 6}. Once an image is given, the part needs no
// colorizer.
TEST(JsonDescriptorReader, ResourceModeImagesAreReferencesWithoutATest)
{
    Json document = MinimalDocument("res");
    document["parts"].push_back({{"name", "resImage"},
                                 {"width", 5},
                                 {"height", 6},
                                 {"resize", "tile"},
                                 {"imageFile", "Missing Sheet.png"},
                                 {"imageLocX", 10},
                                 {"imageLocY", 20},
                                 {"maskFile", "mask.png"},
                                 {"maskLocX", 1},
                                 {"maskLocY", 2}});
    ZQ::JsonSkinStorageBackend::ControlFileCache cache;
    ZQ::JsonSkinStorageBackend::ReaderContext context(ZQ::WString(u"::"), cache);
    context.ReadSharedObjects(document);
    RCPtr<ZQ::LVisualPartDescriptor> part = context.FindPart(W("resImage"));
    ASSERT_TRUE(part);
    EXPECT_EQ(N(part->GetImageSource().fileName), "::Missing Sheet.png");
    EXPECT_EQ(part->GetImageSource().rect, (ZQ::RectL{10, 20, 5, 6}));
    EXPECT_EQ(N(part->GetMaskSource().fileName), "::mask.png");
    EXPECT_EQ(part->GetMaskSource().rect, (ZQ::RectL{1, 2, 5, 6}));
    EXPECT_FALSE(part->GetColorizer());
}

// Out-of-range numbers clamp to the target type's limits instead of failing the read. ±1e20 gives
// INT32_MAX and INT32_MIN, and 5000000000 gives INT32_MAX. 1e300 gives FLT_MAX, and the largest
// 64-bit unsigned value gives INT32_MAX held as a double.
TEST(JsonDescriptorReader, NumbersBeyondTheirRangeSaturate)
{
    Json document = MinimalDocument("sat");
    document["skins"][0]["subControls"][0]["layout"]["zOrder"] = 1e20;
    document["skins"][0]["subControls"][0]["layout"]["tabStop"] = -1e20;
    document["skins"][0]["subControls"][0]["layout"]["lOrder"] = 5000000000LL;
    document["skins"][0]["subControls"][0]["layout"]["xPlacement"]["position"]["relOffset"] = 1e300;
    document["skins"][0]["subControls"][0]["layout"]["xPlacement"]["size"]["absOffset"] =
        18446744073709551615ULL;
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out), S_OK);
    const auto& layout = TopLevel(out, "label1")->GetLayout();
    EXPECT_EQ(layout->GetZOrder(), INT32_MAX);
    EXPECT_EQ(layout->GetTabStop(), INT32_MIN);
    EXPECT_EQ(layout->GetLayoutOrder(), INT32_MAX);
    EXPECT_EQ(layout->GetPosition(ZQ::LLayoutDescriptor::kX).relative, FLT_MAX);
    EXPECT_EQ(layout->GetSize(ZQ::LLayoutDescriptor::kX).absolute, static_cast<double>(INT32_MAX));
}

}  // namespace

namespace {

// Reads a seed file from the fuzz corpus folder through the byte entry point, then spot-checks the
// skin, control, font, look and parameters it yields.
TEST(JsonDescriptorReader, DocumentWithEveryKnownKeyReads)
{
    // The fuzz target's richest seed: gradients, masks, borders, texts, parameters, external storage.
    const std::string bytes = ZQTest::ScratchFolder::Read(std::string(ZQ_FUZZ_CORPUS) + "/full.json");
    // Empty bytes would fail the read as a parse error, as the empty-input library case shows.
    // Stopping here gives a clearer failure when the seed could not be read.
    ASSERT_FALSE(bytes.empty());
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ZQ::JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(out, ZQ::WString(u"::"),
                                                                             bytes.data(), bytes.size()),
              S_OK);
    EXPECT_EQ(N(out->GetName()), "Seed");
    ASSERT_EQ(out->GetAppSkins().GetCount(), 1u);  // "Other" has no file and is left out
    RCPtr<ZQ::LControlDescriptor> box = TopLevel(out, "box");
    ASSERT_TRUE(box);
    // The box's children come out in the order a, b, by the control-skin sort of layout order and
    // then name.
    EXPECT_EQ(SubControlNames(box), "a,b");
    EXPECT_EQ(box->GetCreateParams()->GetCount(), 2u);
    EXPECT_FALSE(box->GetFontInheritsFromParent());
    EXPECT_EQ(box->GetFont()->GetXOverflow(), ZQ::LFontDescriptor::kOverflowWrap);
    const auto& look = box->GetSkinDescriptor()->GetLookList()->GetAt(0)->GetBase();
    EXPECT_EQ(N(look->GetNonClientList()->GetName()), "Border");
    EXPECT_EQ(look->GetTextDescriptor()->GetPlacement().xAbsOffset1, -2);
    // The control "ext" is still built from the seed.
    EXPECT_TRUE(TopLevel(out, "ext"));
}

}  // namespace
