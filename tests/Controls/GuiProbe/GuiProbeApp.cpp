// GuiProbeApp: the probe's options, the skin file swapped in for the program's descriptor, the root control's logging.
#include "GuiProbeApp.h"

#include <cstdio>
#include <sstream>

#include "GuiProbeRoot.h"
#include "ZQFramework/Application/CommandLine.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace {

// The exit code Fail sets for any bad or missing option.
constexpr int32_t kOptionExitCode = 2;
// Ends the start-up without a window (the framework's own code for it).
constexpr ZQRESULT kEndWithoutWindow = static_cast<ZQRESULT>(0x8000A020u);

std::string Utf8(const ZQ::WString& text)
{
    return ZQ::Utf16ToUtf8Text(std::u16string_view(text.GetString(), text.GetLength()));
}

ZQ::WString Wide(const std::string& text)
{
    return ZQ::WString(ZQ::Utf8ToUtf16Text(text).c_str());
}

// Upper-cases only ASCII letters and leaves every other byte, including UTF-8 sequences, as it is,
// so option names match regardless of case.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Added by GetBuiltInControlClassTables so skins can name the probe's root and the test skin's
// Tests.Scene container.
const ZQ::ControlClassEntry kProbeClasses[] = {
    {u"GuiProbe.Root", &ZQ::LControl::Create<GuiProbeRoot>, "GuiProbeRoot"},
    // The controls test skin's plain container.
    {u"Tests.Scene", &ZQ::LControl::Create<ZQ::LControl>, "ZQ::LControl"},
};

}  // namespace

GuiProbeApp::GuiProbeApp(const ZQ::RCPtr<ZQ::LControlFactory>& factory,
                         const ZQ::ConstRCPtr<ZQ::LStringTable>& frameworkStringTable,
                         const ZQ::WString& commandLine, ZQ::ApplicationPlatform platform)
    : LApplicationBase<GuiProbeApp>(factory, frameworkStringTable, commandLine, std::move(platform)),
      mCommandLine(commandLine)
{
    // The last -ROOT wins; -RECTS needs no value, since its mere presence turns rectangle reports
    // on, and every -TEXT value is kept in order.
    const std::vector<ZQ::WString> roots = OptionValues(commandLine, u"-ROOT");
    if (!roots.empty())
        mRootName = roots.back();
    mReportRects = !OptionValues(commandLine, u"-RECTS").empty();
    mTextPaths = OptionValues(commandLine, u"-TEXT");
}

// Compares only the part before the first '=' against the name, so "-root=Main" yields "Main" for
// -ROOT and a bare "-RECTS" yields an empty value; every match is returned in command-line order.
std::vector<ZQ::WString> GuiProbeApp::OptionValues(const ZQ::WString& commandLine, const char16_t* name)
{
    const std::string wanted = UpperAscii(Utf8(ZQ::WString(name)));
    std::vector<ZQ::WString> values;
    for (const ZQ::WString& argument : ZQ::CommandLine::Split(commandLine)) {
        const std::string text = Utf8(argument);
        const size_t equals = text.find('=');
        if (UpperAscii(text.substr(0, equals)) == wanted)
            values.push_back(Wide(equals == std::string::npos ? std::string() : text.substr(equals + 1)));
    }
    return values;
}

// Callers return straight after Fail, so the probe stops its current step; the exit request is
// posted only when a default notification center exists.
void GuiProbeApp::Fail(const std::string& what)
{
    GuiProbeRoot::WriteLine("error: " + what);
    ZQ::gExitCode = kOptionExitCode;
    if (const ZQ::NotificationCenterRCPtr center =
            ZQ::LNotificationCenterManager::GetDefaultNotificationCenter())
        (void)center->Post(ZQ::LNotification::Create(u"NID_APP_EXIT_REQ"));
}

// Needs both -SKIN and -ROOT; the last -SKIN is split at its final '/', so "skins/a.json" loads
// a.json from base "skins", and a bare "a.json" uses base ".".
bool GuiProbeApp::LoadSkinFile()
{
    const std::vector<ZQ::WString> skins = OptionValues(mCommandLine, u"-SKIN");
    if (skins.empty() || mRootName.IsEmpty()) {
        Fail("-SKIN=<file> and -ROOT=<name> are required");
        return false;
    }
    const std::string path = Utf8(skins.back());
    const size_t slash = path.find_last_of('/');
    ZQ::JsonSkinStorageBackend backend;
    backend.SetBasePath(Wide(slash == std::string::npos ? std::string(".") : path.substr(0, slash)));
    ZQ::ConstRCPtr<ZQ::LApplicationDescriptor> skin;
    const ZQRESULT loaded = backend.LoadApplicationDescriptor(
        skin, Wide(slash == std::string::npos ? path : path.substr(slash + 1)));
    ZQ::LControlFactory* factory = GetControlFactory();
    // Any failed step, from loading through selecting skin 0, ends the same way, with no partial
    // skin left to report.
    if (loaded < 0 || !skin || !factory || factory->SetApplicationDescriptor(skin) < 0 ||
        factory->SetCurrentSkinIndex(0) < 0) {
        Fail("the skin file " + path + " cannot be loaded");
        return false;
    }
    // The root is looked up in the current skin, so the skin must be selected first.
    const ZQ::RCPtr<ZQ::LControlDescriptor>& root = factory->FindControlDescriptorInCurrentSkin(mRootName);
    if (!root) {
        Fail("the skin has no control " + Utf8(mRootName));
        return false;
    }
    // The root logs what it is told to: the probe's class in place of the skin's.
    (void)root->SetClassName(ZQ::WString(u"GuiProbe.Root"));
    root->SetCreateFunction(&ZQ::LControl::Create<GuiProbeRoot>);
    return true;
}

// A framework start-up failure is passed on unchanged; a skin failure ends the start-up without
// opening a window.
ZQRESULT GuiProbeApp::RunApplicationStartup()
{
    const ZQRESULT framework = LApplicationBase<GuiProbeApp>::RunApplicationStartup();
    if (framework < 0)
        return framework;
    return LoadSkinFile() ? 0 : kEndWithoutWindow;
}

// Takes "name" or "name@x,y,w,h"; the name must be a top-level descriptor of the skin, and the
// window must already have its root control.
bool GuiProbeApp::AddControl(const ZQ::WString& option)
{
    const std::string text = Utf8(option);
    const size_t at = text.find('@');
    const ZQ::WString name = Wide(text.substr(0, at));
    ZQ::LControlFactory* factory = GetControlFactory();
    const ZQ::RCPtr<ZQ::LControlDescriptor> source = factory->FindControlDescriptor(name);
    const ZQ::RCPtr<ZQ::LRootWindow> window = GetRootWindow(0);
    const ZQ::ControlRCPtr root = window ? window->GetRootControl() : nullptr;
    if (!source || !root) {
        Fail("the skin has no top-level control " + Utf8(name));
        return false;
    }
    ZQ::RCPtr<ZQ::LControlDescriptor> descriptor = source;
    if (at != std::string::npos) {
        double box[4] = {};
        char comma = 0;
        std::istringstream numbers(text.substr(at + 1));
        numbers.imbue(std::locale::classic());
        // The separators are read into comma but not compared, so any single non-space character
        // between the four numbers is accepted; a missing number fails.
        if (!(numbers >> box[0] >> comma >> box[1] >> comma >> box[2] >> comma >> box[3])) {
            Fail("-ADD=" + text + " wants <name>@x,y,w,h");
            return false;
        }
        ZQ::RCPtr<ZQ::LLayoutDescriptor> layout;
        source->GetLayout()->CreateCopy(layout);
        // Each axis gets a plain absolute client position with no anchor, relative part or
        // docking, and an absolute self size, so "panel@10,20,100,50" places a 100 x 50 box at
        // (10, 20).
        for (const auto axis : {ZQ::LLayoutDescriptor::kX, ZQ::LLayoutDescriptor::kY}) {
            const bool x = axis == ZQ::LLayoutDescriptor::kX;
            ZQ::LayoutPositionSpec position = layout->GetPosition(axis);
            position.absolute = x ? box[0] : box[1];
            position.anchor = 0.0f;
            position.reference = ZQ::LLayoutDescriptor::kPositionClient;
            position.relative = 0.0f;
            position.docked = false;
            layout->SetPosition(axis, position);
            ZQ::LayoutSizeSpec size = layout->GetSize(axis);
            size.absolute = x ? box[2] : box[3];
            size.reference = ZQ::LLayoutDescriptor::kSizeSelf;
            size.relative = 0.0f;
            layout->SetSize(axis, size);
        }
        // The derived descriptor keeps the source's name, so the new control is named as in the
        // skin.
        factory->CreateDerivedDescriptor(descriptor, source, layout, name);
    }
    ZQ::ControlRCPtr control;
    factory->CreateControl(control, descriptor, ZQ::ConstRCPtr<ZQ::LControl>(root.Get()));
    if (!control) {
        Fail("the control " + Utf8(name) + " cannot be made");
        return false;
    }
    return true;
}

// Takes "<path>:min,max", split at the last ':', so the path itself may contain colons; the path
// is resolved from the window's root control.
bool GuiProbeApp::SetRange(const ZQ::WString& option)
{
    const std::string text = Utf8(option);
    const size_t colon = text.rfind(':');
    const ZQ::RCPtr<ZQ::LRootWindow> window = GetRootWindow(0);
    const ZQ::ControlRCPtr control = colon == std::string::npos || !window
                                         ? nullptr
                                         : GuiProbeRoot::FindPath(window->GetRootControl(),
                                                                  Wide(text.substr(0, colon)));
    double range[2] = {};
    char comma = 0;
    std::istringstream numbers(colon == std::string::npos ? std::string() : text.substr(colon + 1));
    numbers.imbue(std::locale::classic());
    // Unlike AddControl, the separator here must be a real comma.
    if (!control || !(numbers >> range[0] >> comma >> range[1]) || comma != ',') {
        Fail("-RANGE=" + text + " wants <path>:min,max of a control of the window");
        return false;
    }
    if (control->SetValueRange(range[0], range[1], 0) < 0) {
        Fail("-RANGE=" + text + " is refused by the control");
        return false;
    }
    return true;
}

// Steps run in a fixed order: adding controls, laying out and invalidating, commands,
// distributors, listeners, ranges, then checking the -TEXT paths; any failure returns before
// mReady is set, so no reports and no "ready" line follow.
void GuiProbeApp::OnBeforeMessageLoop()
{
    const ZQ::RCPtr<ZQ::LRootWindow> window = GetRootWindow(0);
    auto* root = window ? dynamic_cast<GuiProbeRoot*>(window->GetRootControl().Get()) : nullptr;
    if (!root) {
        Fail("the root control is not the probe's");
        return;
    }
    for (const ZQ::WString& option : OptionValues(mCommandLine, u"-ADD"))
        if (!AddControl(option))
            return;
    (void)root->UpdateLayout();
    (void)root->Invalidate(nullptr, false);
    for (const ZQ::WString& command : OptionValues(mCommandLine, u"-COMMAND"))
        if (root->LogCommand(command) < 0)
            return Fail("no direct handler for " + Utf8(command));
    for (const ZQ::WString& name : OptionValues(mCommandLine, u"-DISTRIBUTOR"))
        if (root->LogDistributed(name) < 0)
            return Fail("no registration on the root window for " + Utf8(name));
    // Each -LISTEN is "<control>:<notification>", split at the first ':'.
    for (const ZQ::WString& option : OptionValues(mCommandLine, u"-LISTEN")) {
        const std::string text = Utf8(option);
        const size_t colon = text.find(':');
        if (colon == std::string::npos ||
            root->LogNotification(Wide(text.substr(0, colon)), Wide(text.substr(colon + 1))) < 0)
            return Fail("-LISTEN=" + text + " names no control of the window");
    }
    for (const ZQ::WString& option : OptionValues(mCommandLine, u"-RANGE"))
        if (!SetRange(option))
            return;
    for (const ZQ::WString& path : mTextPaths)
        if (!GuiProbeRoot::FindPath(ZQ::ControlRCPtr(root), path))
            return Fail("-TEXT=" + Utf8(path) + " names no control of the window");
    // Set only after every option has been applied, so OnIdle never reports a half-built window.
    mReady = true;
    if (mReportRects)
        root->ReportRects();
    root->ReportTexts(mTextPaths);
    GuiProbeRoot::WriteLine("ready");
}

// Runs the base idle first and returns its answer; once ready, each idle pass repeats the same
// reports.
bool GuiProbeApp::OnIdle(int32_t idleCount)
{
    const bool more = LApplicationBase<GuiProbeApp>::OnIdle(idleCount);
    if (mReady)
        if (const ZQ::RCPtr<ZQ::LRootWindow> window = GetRootWindow(0))
            if (auto* root = dynamic_cast<GuiProbeRoot*>(window->GetRootControl().Get())) {
                if (mReportRects)
                    root->ReportRects();
                root->ReportTexts(mTextPaths);
            }
    return more;
}

// The probe's table comes after the framework's own tables.
void GuiProbeApp::GetBuiltInControlClassTables(std::vector<ZQ::ControlClassTable>& tables)
{
    LApplicationBase<GuiProbeApp>::GetBuiltInControlClassTables(tables);
    tables.push_back(ZQ::ControlClassTable{kProbeClasses, false});
}
