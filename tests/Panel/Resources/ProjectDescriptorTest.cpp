// The updater's own descriptor: it reads from the program's resources and from a folder, with the screen's
// children, texts and mends, the control-class skins, image regions inside their PNGs, and labels whose texts fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinReaderContext.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontText.h"
#include "tests/Support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::LControlDescriptor;
using ZQ::LLayoutDescriptor;
using ZQ::RCPtr;
using ZQ::WString;
using Json = nlohmann::json;

// The resources folder, taken from a build definition, that holds the descriptor and its PNG
// images.
const fs::path kResources = ZQ_PANEL_RESOURCES;

// Converts to UTF-8 so that names and texts can be compared with plain string literals and
// streamed into failure messages.
std::string N(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

WString W(const std::string& text)
{
    return WString(text.c_str());
}

// Uses EXPECT rather than ASSERT so that the descriptor is still returned, possibly null, and each
// caller asserts on it.
ConstRCPtr<LApplicationDescriptor> LoadFrom(const WString& basePath)
{
    ZQ::JsonSkinStorageBackend backend;
    backend.SetBasePath(basePath);
    ConstRCPtr<LApplicationDescriptor> descriptor;
    EXPECT_EQ(backend.LoadApplicationDescriptor(descriptor, WString(u"Application.dsc")), S_OK)
        << N(basePath);
    return descriptor;
}

// Searches only the first app skin. It returns null when no top-level control has the name.
RCPtr<LControlDescriptor> TopLevel(const ConstRCPtr<LApplicationDescriptor>& descriptor, const char* name)
{
    for (const RCPtr<LControlDescriptor>& control : descriptor->GetAppSkins().GetAt(0)->GetControls()) {
        if (N(control->GetControlName()) == name)
            return control;
    }
    return nullptr;
}

// FindSubControlIndex returns a negative index when the name is missing, and that case is returned
// as null.
RCPtr<LControlDescriptor> Child(const RCPtr<LControlDescriptor>& parent, const char* name)
{
    const int32_t index = parent->GetSkinDescriptor()->FindSubControlIndex(W(name));
    return index < 0 ? nullptr
                     : parent->GetSkinDescriptor()->GetSubControlList()->GetAt(static_cast<uint32_t>(index));
}

// name -> class of the sub-controls.
std::map<std::string, std::string> Children(const RCPtr<LControlDescriptor>& control)
{
    std::map<std::string, std::string> children;
    const auto& list = control->GetSkinDescriptor()->GetSubControlList();
    for (uint32_t i = 0; list && i < list->GetCount(); ++i)
        children[N(list->GetAt(i)->GetControlName())] = N(list->GetAt(i)->GetClassName());
    return children;
}

// id -> English text.
std::map<std::string, std::string> Texts(const ConstRCPtr<ZQ::LStringTable>& table)
{
    std::map<std::string, std::string> texts;
    if (!table)
        return texts;
    for (const auto& [id, entry] : table->GetEntries()) {
        auto english = entry.texts.find(ZQ::LStringTable::kEnglish);
        texts[N(id)] = english == entry.texts.end() ? "<no English text>" : N(english->second);
    }
    return texts;
}

// The descriptor is loaded once for the whole suite and shared by its tests. SetUp stops each test
// early if that load failed.
class ProjectDescriptor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gDescriptor = LoadFrom(WString(u"::")); }
    static void TearDownTestSuite() { gDescriptor = nullptr; }
    void SetUp() override { ASSERT_TRUE(gDescriptor); }

    RCPtr<LControlDescriptor> Main() const { return TopLevel(gDescriptor, "mainControl"); }

    static ConstRCPtr<LApplicationDescriptor> gDescriptor;
};

// The out-of-class definition that the static member needs. It stays null until SetUpTestSuite
// runs.
ConstRCPtr<LApplicationDescriptor> ProjectDescriptor::gDescriptor;

TEST_F(ProjectDescriptor, ApplicationSkinAndTopLevelControls)
{
    EXPECT_EQ(N(gDescriptor->GetName()), "VONEK ORBEL Firmware Updater");
    ASSERT_EQ(gDescriptor->GetAppSkins().GetCount(), 1u);
    const auto& skin = gDescriptor->GetAppSkins().GetAt(0);
    EXPECT_EQ(N(skin->GetName().GetName()), "Skin1");
    EXPECT_EQ(N(skin->GetDefaultFont()->GetFamily()), "Arial");
    ASSERT_EQ(skin->GetControls().GetCount(), 2u);

    RCPtr<LControlDescriptor> main = Main();
    ASSERT_TRUE(main);
    EXPECT_EQ(N(main->GetClassName()), "FirmwareUpdater.MainControl");
    EXPECT_EQ(N(main->GetSkinDescriptor()->GetSkinName()), "Tarvex.MasterBackground");
    EXPECT_EQ(main->GetLayout()->GetZOrder(), 0);
    // On both axes the size is self and absolute, and the minimum and the maximum both equal it,
    // so the window cannot be resized.
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        const double designed = axis == LLayoutDescriptor::kX ? 800.0 : 630.0;
        const auto size = main->GetLayout()->GetSize(axis);
        EXPECT_EQ(size.reference, LLayoutDescriptor::kSizeSelf);
        EXPECT_EQ(size.absolute, designed);
        for (const auto& limit : {main->GetLayout()->GetMinSize(axis), main->GetLayout()->GetMaxSize(axis)}) {
            EXPECT_EQ(limit.reference, 0);  // self: a fixed window size
            EXPECT_EQ(limit.absolute, designed);
        }
    }

    RCPtr<LControlDescriptor> toolTip = TopLevel(gDescriptor, "toolTip");
    ASSERT_TRUE(toolTip);
    EXPECT_EQ(N(toolTip->GetClassName()), "Framework.ToolTip");
    EXPECT_EQ(N(toolTip->GetSkinDescriptor()->GetSkinName()), "Zorvan.ToolTip");
    // The tool tip's z order is checked to be far above the main control's 0.
    EXPECT_EQ(toolTip->GetLayout()->GetZOrder(), 9999);
}

TEST_F(ProjectDescriptor, SkinStringsWithTheMendedFileFilter)
{
    const auto texts = Texts(gDescriptor->GetAppSkins().GetAt(0)->GetStringTable());
    EXPECT_EQ(texts.at("WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE"),
              "Putting Device in Update Mode...");
    EXPECT_EQ(texts.at("SELECT_FIRMWARE_FILE_DIALOG_TITLE"), "Select Firmware File");
    // The filter holds pipe-separated pairs of a description and a pattern.
    EXPECT_EQ(texts.at("SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER"),
              "Firmware Files (*.vbin)|*.vbin|All files (*.*)|*.*");
    EXPECT_EQ(texts.at("SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION"), "vbin");
}

TEST_F(ProjectDescriptor, MainControlHasExactlyTheScreensChildren)
{
    const std::map<std::string, std::string> expected = {
        {"labelDeviceInformation", "Framework.Label"},
        {"labelFirmwareFileInformation", "Framework.Label"},
        {"labelUpdateProcessInformation", "Framework.Label"},
        {"labelFileFirmwareVersion", "Framework.Label"},
        {"labelDeviceFirmwareVersion", "Framework.Label"},
        {"labelDeviceCannotUpdateError", "Framework.Label"},
        {"progressBar", "Framework.ProgressBar"},
        {"buttonUpdateFirmware", "Framework.Button"},
        {"buttonScanForDevice", "Framework.Button"},
        {"buttonExit", "Framework.Button"},
        {"buttonReinitialize", "Framework.Button"},
        {"updaterVersionLabel", "Framework.Label"},
        {"mainMenu", "Framework.MainMenu"},
        // Mended: the wait texts need somewhere to show.
        {"statusBar", "Framework.StatusBar"},
    };
    // Exact map equality means that any extra, missing or reclassed child fails the test.
    EXPECT_EQ(Children(Main()), expected);
}

TEST_F(ProjectDescriptor, EveryTextOfTheScreenExactly)
{
    // The shared ending of three error texts below.
    const std::string tryAgain = "Click the \"TRY AGAIN\" button to attempt restart the update process.";
    const std::map<std::string, std::map<std::string, std::string>> expected = {
        {"labelUpdateProcessInformation",
         {{"LABEL_READY_FOR_UPDATE", "Click the \"UPDATE FIRMWARE\" button to start the update process."},
          {"LABEL_READY_FOR_DOWNGRADE_UPDATE",
           "WARNING: You are attempting to update the firmware to a version that is either lower or the same "
           "as "
           "what is currently on the device."},
          {"LABEL_UPDATE_IN_PROGRESS", "Firmware update in progress. Do not disconnect the VONEK ORBEL."},
          {"LABEL_UPDATE_ABORTED", "Update aborted."},
          {"LABEL_UPDATE_SUCCEEDED",
           "Your VONEK ORBEL has been successfully updated. You may now close this application.\n\nPlease "
           "wait for "
           "the device to complete the update process before powering off. Once complete, the VONEK ORBEL "
           "wheel "
           "displays will return to the startup animation."},
          {"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL",
           "The update does not appear to have been successful. Click the \"TRY AGAIN\" button to try "
           "again."},
          {"LABEL_UPDATE_SUCESS_UNKNOWN",
           "Your VONEK ORBEL is not responding after an update. The success of the update is unknown. Unplug "
           "and "
           "replug in the device and click \"TRY AGAIN\""},
          {"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE", "Your VONEK ORBEL is resetting."},
          {"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE", "Your VONEK ORBEL is resetting."}}},
        {"labelDeviceInformation",
         {{"LABEL_NO_DEVICE_FOUND",
           "No VONEK ORBEL device was found.\n\nTurn on and connect your VONEK ORBEL and click the \"SCAN "
           "FOR DEVICE\" "
           "button."},
          {"LABEL_SCANNING_FOR_DEVICE", "Looking for device."},
          {"LABEL_DEVICES_AVAILABLE_NONE_SELECTED", "  "},
          {"LABEL_DEVICE_NOT_IN_UPDATE_MODE", "  "},
          {"LABEL_DEVICE_IN_UPDATE_MODE", "  "}}},
        {"labelFirmwareFileInformation",
         {{"LABEL_NO_FILE_DEFINED", "Use the file menu to open a firmware file."},
          {"LABEL_FIRMARE_FILE_INVALID", "The firmware update file is missing or invalid."},
          {"LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN", "   "}}},
        {"labelDeviceCannotUpdateError",
         {{"LABEL_UPDATE_NOT_NEEDED", "The VONEK ORBEL device is up to date. An update is not needed."},
          {"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON",
           "The device can not be updated because of an unknown error. " + tryAgain},
          {"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE",
           "The device can not be updated because of a system failure. " + tryAgain},
          {"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE",
           "The device can not be updated because of a file access error. " + tryAgain},
          {"LABEL_DEVICE_DEVICE_ACCESS_FAILURE",
           "The update has failed because the device can not be accessed. Unplug and replug in the device "
           "and click "
           "\"TRY AGAIN\""}}},
        {"labelFileFirmwareVersion", {{"LABEL", "Update to firmware version: %s"}}},
        {"labelDeviceFirmwareVersion", {{"LABEL", "Device's current firmware version: %s"}}},
        {"updaterVersionLabel", {{"LABEL", "Updater: %s"}}},
        {"buttonUpdateFirmware", {{"LABEL", "UPDATE FIRMWARE"}}},
        {"buttonScanForDevice", {{"LABEL", "SCAN FOR DEVICE"}}},
        {"buttonExit", {{"LABEL", "EXIT"}}},
        {"buttonReinitialize", {{"LABEL", "TRY AGAIN"}}},
    };
    for (const auto& [child, texts] : expected) {
        RCPtr<LControlDescriptor> control = Child(Main(), child.c_str());
        ASSERT_TRUE(control) << child;
        auto actual = Texts(control->GetStringTable());
        // The driver text ends in the configured support address, a period and a space.
        if (child == "labelDeviceCannotUpdateError") {
            const std::string driver = actual["LABEL_DRIVER_IS_TOO_OLD"];
            const std::string start =
                "To proceed with this firmware update, you must first install the latest VONEK "
                "ORBEL driver software. You can find the software at ";
            EXPECT_EQ(driver.rfind(start, 0), 0u) << driver;
            // Requires at least one character between the fixed start and the closing ". ".
            EXPECT_GT(driver.size(), start.size() + 2);
            EXPECT_EQ(driver.substr(driver.size() - 2), ". ");
            actual.erase("LABEL_DRIVER_IS_TOO_OLD");
        }
        EXPECT_EQ(actual, texts) << child;
    }
    // Not defined: the screen keeps its text for these states.
    const auto device = Texts(Child(Main(), "labelDeviceInformation")->GetStringTable());
    // Both ids must be absent from the table. An empty text would still count as present.
    EXPECT_EQ(device.count("LABEL_NO_DEVICE_DEFINED") + device.count("LABEL_NO_DRIVER_INSTALLED"), 0u);
}

TEST_F(ProjectDescriptor, MendedMenuAndStatusBar)
{
    RCPtr<LControlDescriptor> menu = Child(Main(), "mainMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->GetLayout()->GetVisible());
    // The entry with "-" in its id is the only one with an empty text.
    const std::map<std::string, std::string> menuTexts = {
        {"MENU_LABEL.00", "File"},
        {"CONTEXT_MENU0.00.NID_MENU_FILE_SELECT", "Select Firmware File"},
        {"CONTEXT_MENU0.01.-", ""},
        {"CONTEXT_MENU0.02.NID_MENU_FILE_EXIT_REQ", "Exit"},
        {"MENU_LABEL.01", "Options"},
        {"CONTEXT_MENU1.00.NID_MENU_OPTIONS_ALLOW_DOWNGRADE", "Allow Downgrade"}};
    EXPECT_EQ(Texts(menu->GetStringTable()), menuTexts);

    RCPtr<LControlDescriptor> statusBar = Child(Main(), "statusBar");
    ASSERT_TRUE(statusBar);
    EXPECT_TRUE(statusBar->GetLayout()->GetVisible());
    EXPECT_EQ(Children(statusBar), (std::map<std::string, std::string>{{"label1", "Framework.Label"}}));
}

TEST_F(ProjectDescriptor, ControlClassSkinsHaveTheChildrenTheirControlsBind)
{
    // The progress bar must have an activeOverlay child and exactly three label children, whatever
    // their names.
    RCPtr<LControlDescriptor> progress = Child(Main(), "progressBar");
    const auto progressChildren = Children(progress);
    ASSERT_EQ(progressChildren.count("activeOverlay"), 1u);
    int labels = 0;
    for (const auto& [name, className] : progressChildren)
        labels += className == "Framework.Label" ? 1 : 0;
    EXPECT_EQ(labels, 3);

    // Follows the chain from the main menu to the template menu, its popup menu and the template
    // item.
    RCPtr<LControlDescriptor> templateMenu = Child(Child(Main(), "mainMenu"), "templateMenu");
    ASSERT_TRUE(templateMenu);
    EXPECT_EQ(templateMenu->GetSkinDescriptor()->GetLookCount(), 4u);  // the menu title's looks
    RCPtr<LControlDescriptor> popup = Child(templateMenu, "popupMenu");
    ASSERT_TRUE(popup);
    RCPtr<LControlDescriptor> item = Child(popup, "templateItem");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetSkinDescriptor()->GetLookCount(), 14u);
    EXPECT_TRUE(Child(item, "checkBox"));
    EXPECT_TRUE(Child(item, "hotKeyLabel"));
    for (const char* name : {"hBar", "vBar", "corner"})
        EXPECT_TRUE(Child(popup, name)) << name;
    // Each scroll bar has dec, inc and channel children, with the thumb nested inside channel.
    for (const char* bar : {"hBar", "vBar"}) {
        RCPtr<LControlDescriptor> scrollBar = Child(popup, bar);
        for (const char* name : {"dec", "inc", "channel"})
            EXPECT_TRUE(Child(scrollBar, name)) << bar << " " << name;
        EXPECT_TRUE(Child(Child(scrollBar, "channel"), "thumb")) << bar;
        EXPECT_EQ(Child(scrollBar, "dec")->GetSkinDescriptor()->GetLookCount(), 14u);
    }
    for (const char* button :
         {"buttonUpdateFirmware", "buttonScanForDevice", "buttonExit", "buttonReinitialize"})
        EXPECT_EQ(Child(Main(), button)->GetSkinDescriptor()->GetLookCount(), 14u) << button;
}

// Without a weighted look a control neither draws nor hits its children.
void ExpectLookZeroOnContainers(const RCPtr<LControlDescriptor>& control, const std::string& path,
                                int& containers)
{
    const auto& skin = control->GetSkinDescriptor();
    if (skin->GetSubControlCount() == 0)
        return;
    ++containers;
    ASSERT_GE(skin->GetLookCount(), 1u) << path;
    EXPECT_TRUE(skin->GetLookList()->GetAt(0)) << path;
    for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControlList())
        ExpectLookZeroOnContainers(child, path + "/" + N(child->GetControlName()), containers);
}

TEST_F(ProjectDescriptor, EveryContainerHasALookZero)
{
    int containers = 0;
    for (const RCPtr<LControlDescriptor>& control : gDescriptor->GetAppSkins().GetAt(0)->GetControls())
        ExpectLookZeroOnContainers(control, N(control->GetControlName()), containers);
    // Requiring at least nine containers ensures that the walk really reached the nested controls.
    EXPECT_GE(containers, 9);
}

// Width and height from a PNG's header.
bool PngSize(const fs::path& file, int32_t& width, int32_t& height)
{
    const std::string bytes = ZQTest::ScratchFolder::Read(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return false;
    auto be32 = [&](size_t at) {
        return static_cast<int32_t>(
            (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
            (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3])));
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// The raw "parts" array lists every part by name, and the reader context resolves each name to its
// parsed descriptor. This way the rectangles checked are the ones the reader produced.
TEST_F(ProjectDescriptor, ImagePartsLieInsideTheirImages)
{
    const Json document = Json::parse(ZQTest::ScratchFolder::Read(kResources / "Application.dsc"));
    ZQ::JsonSkinStorageBackend::ControlFileCache cache;
    ZQ::JsonSkinStorageBackend::ReaderContext context(WString(u"::"), cache);
    context.ReadSharedObjects(document);
    int imageParts = 0;
    for (const Json& record : document.at("parts")) {
        RCPtr<ZQ::LVisualPartDescriptor> part = context.FindPart(W(record.at("name").get<std::string>()));
        ASSERT_TRUE(part);
        // Both the image source and the mask source are checked. A source with no file name is
        // skipped and not counted.
        for (const auto* source : {&part->GetImageSource(), &part->GetMaskSource()}) {
            if (source->fileName.IsEmpty())
                continue;
            ++imageParts;
            const std::string reference = N(source->fileName);
            // Each reference must start with "::". Stripping those two characters gives the file's
            // path relative to the resources folder.
            ASSERT_EQ(reference.rfind("::", 0), 0u) << reference;
            int32_t width = 0, height = 0;
            ASSERT_TRUE(PngSize(kResources / reference.substr(2), width, height)) << reference;
            const ZQ::RectL& r = source->rect;
            // The rectangle must have a positive size and must fit entirely inside the PNG's pixel
            // bounds.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= width &&
                        r.y + r.height <= height)
                << N(part->GetName()) << " in " << reference;
        }
    }
    EXPECT_GT(imageParts, 0);
}

// The label's text box at its designed size, in its own font.
struct LabelBox {
    int32_t width = 0;
    int32_t height = 0;
    bool wraps = false;
};

// Requires self sizes and measures against look 0. The client size is the designed size minus the
// left offset plus the right offset: width 400 with offsets 10 and -10 gives 380.
LabelBox BoxOf(const RCPtr<LControlDescriptor>& label)
{
    LabelBox box;
    const auto& layout = label->GetLayout();
    const auto width = layout->GetSize(LLayoutDescriptor::kX);
    const auto height = layout->GetSize(LLayoutDescriptor::kY);
    EXPECT_EQ(width.reference, LLayoutDescriptor::kSizeSelf) << N(label->GetControlName());
    EXPECT_EQ(height.reference, LLayoutDescriptor::kSizeSelf) << N(label->GetControlName());
    const auto& base = label->GetSkinDescriptor()->GetLookList()->GetAt(0)->GetBase();
    const ZQ::DockingInfo& client = base->GetClientPart()->GetDocking();
    const double clientWidth = width.absolute - client.leftOffset + client.rightOffset;
    const double clientHeight = height.absolute - client.topOffset + client.bottomOffset;
    const auto& text = base->GetTextDescriptor()->GetPlacement();
    // The text box is client × (rel1 − rel0) + abs1 − abs0, truncated by the cast. For example,
    // client 380, rel 0 to 1 and abs 5 to -5 give 370.
    box.width = static_cast<int32_t>(clientWidth * (text.xRelOffset1 - text.xRelOffset0) + text.xAbsOffset1 -
                                     text.xAbsOffset0);
    box.height = static_cast<int32_t>(clientHeight * (text.yRelOffset1 - text.yRelOffset0) +
                                      text.yAbsOffset1 - text.yAbsOffset0);
    box.wraps = label->GetFont()->GetXOverflow() == ZQ::LFontDescriptor::kOverflowWrap;
    return box;
}

TEST_F(ProjectDescriptor, EveryLabelTextFitsItsDesignedBox)
{
    const auto& skinFont = gDescriptor->GetAppSkins().GetAt(0)->GetDefaultFont();
    int checked = 0;
    for (const RCPtr<LControlDescriptor>& child : *Main()->GetSkinDescriptor()->GetSubControlList()) {
        if (N(child->GetClassName()) != "Framework.Label")
            continue;
        const std::string name = N(child->GetControlName());
        const LabelBox box = BoxOf(child);
        const auto& font = child->GetFont();
        // Missing family and size fall back to the skin's default font, but a negative style
        // becomes 0 rather than being inherited.
        const WString family = font->GetFamily().IsEmpty() ? skinFont->GetFamily() : font->GetFamily();
        const float size = font->GetSize() > 0 ? font->GetSize() : skinFont->GetSize();
        const int32_t style = font->GetStyle() >= 0 ? font->GetStyle() : 0;
        for (const auto& [id, text] : Texts(child->GetStringTable())) {
            // Version formats are filled with the longest version text.
            std::string shown = text;
            // Only the first "%s" is replaced, with a long version text, so that the fit is
            // checked at the widest version likely to be shown.
            const size_t format = shown.find("%s");
            if (format != std::string::npos)
                shown.replace(format, 2, "255.255.255.255");
            RCPtr<ZQ::LFontText> layout = ZQ::LFontText::Create();
            layout->SetText(W(shown));
            layout->SetFont(ZQ::LFont::GetFont(family, size, style));
            layout->SetWordWrap(box.wraps);
            layout->SetBoxSize(box.width, box.height);
            // Measured at the box width, after SetBoxSize has set the layout box.
            const int32_t height = layout->GetTextHeight(box.width);
            EXPECT_GT(height, 0) << name << " " << id;  // the font was found and measured
            EXPECT_LE(height, box.height) << name << " " << id;
            if (!box.wraps) {
                EXPECT_LE(layout->MeasureTextWidth(), box.width) << name << " " << id;
            }
            ++checked;
        }
    }
    // Requiring at least 25 texts shows that the loop really measured the labels' tables.
    EXPECT_GE(checked, 25);
}

TEST(ProjectDescriptorFolder, ReadsFromAFolderAndItsAppSkins)
{
    ZQTest::ScratchFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // Only the PNGs are copied into Images, so the descriptor must be found through the AppSkins
    // folder or the folder root.
    fs::create_directories(folder / "Images");
    for (const auto& entry : fs::directory_iterator(kResources)) {
        if (entry.path().extension() == ".png")
            fs::copy_file(entry.path(), folder / "Images" / entry.path().filename());
    }
    // Without the descriptor nothing reads; then from AppSkins, then from the folder itself.
    ZQ::JsonSkinStorageBackend backend;
    backend.SetBasePath(W(folder.Path().string()));
    ConstRCPtr<LApplicationDescriptor> none;
    // With no descriptor anywhere in the folder, loading must return E_FAIL.
    EXPECT_EQ(backend.LoadApplicationDescriptor(none, WString(u"Application.dsc")), E_FAIL);
    // The first pass puts the descriptor in AppSkins. The second also copies it to the root, and
    // the AppSkins copy is left in place.
    for (const fs::path& place : {folder / "AppSkins", folder.Path()}) {
        fs::create_directories(place);
        fs::copy_file(kResources / "Application.dsc", place / "Application.dsc",
                      fs::copy_options::overwrite_existing);
        ConstRCPtr<LApplicationDescriptor> descriptor = LoadFrom(W(folder.Path().string()));
        ASSERT_TRUE(descriptor) << place;
        RCPtr<LControlDescriptor> main = TopLevel(descriptor, "mainControl");
        ASSERT_TRUE(main);
        // Fourteen is the size of the child map that the resource-based test expects.
        EXPECT_EQ(Children(main).size(), 14u);
        // Image parts point at the folder's copies.
        const auto& look = main->GetSkinDescriptor()->GetLookList()->GetAt(0)->GetBase();
        std::set<std::string> images;
        images.insert(N(look->GetClientPart()->GetPart()->GetImageSource().fileName));
        if (look->GetNonClientList()) {
            for (const auto& docked : look->GetNonClientList()->GetDockedParts())
                images.insert(N(docked->GetPart()->GetImageSource().fileName));
        }
        bool inFolder = false;
        for (const std::string& image : images)
            inFolder = inFolder || image.rfind((folder / "Images").string(), 0) == 0;
        EXPECT_TRUE(inFolder) << *images.begin();
    }
}

}  // namespace
