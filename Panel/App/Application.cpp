// LApplication: start-up with the update processor, the settings documents, cursors, status bar and the close rule.
#include "Panel/App/Application.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Panel/App/MainControl.h"
#include "Platform/Midi/MidiBackendFactory.h"
#include "Platform/Midi/MidiSystem.h"
#include "ZQFramework/Application/ApplicationFolder.h"
#include "ZQFramework/Application/MFCFrameworkAppBase.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SkinCursorKeys.h"
#include "ZQFramework/Controls/StatusBar.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace {

using ZQ::SkinCursor;

// A device process on the bridge can only attach once this process serves the socket, unlike a USB
// device that is plugged in before the program starts: give it the bridge's answer limit to add its
// ports, so discovery sees a device that is there.
void AwaitBridgedDevice()
{
    const char* bridge = std::getenv(Platform::Midi::MidiBackendFactory::kBridgeVariable);
    const std::shared_ptr<Platform::Midi::MidiSystem> system = Platform::Midi::MidiSystem::Current();
    if (bridge == nullptr || *bridge == '\0' || !system)
        return;
    const auto deadline = std::chrono::steady_clock::now() + system->GetTiming().midiBridgeAnswer;
    while (system->InGetNumDevs() == 0 || system->OutGetNumDevs() == 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The client adds its ports one after the other; let the rest of them arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

LApplication::LApplication(const ZQ::RCPtr<ZQ::LControlFactory>& factory,
                           const ZQ::ConstRCPtr<ZQ::LStringTable>& frameworkStringTable,
                           const ZQ::WString& commandLine, ZQ::ApplicationPlatform platform, Options options)
    : LApplicationBase<LApplication>(factory, frameworkStringTable, commandLine, std::move(platform)),
      mOptions(std::move(options))
{
    mClock = mOptions.clock.now && mOptions.clock.sleep ? mOptions.clock
                                                        : DefaultScreenClock(&GetWindowSystem());
}

LApplication::~LApplication()
{
    // The processor ends first (and with it the engine and its worker), then the base writes the
    // settings documents.
    mUpdateProcessor = nullptr;
}

ScreenClock LApplication::DefaultScreenClock(Platform::WindowSystem* system)
{
    ScreenClock clock;
    clock.now = [] { return std::chrono::steady_clock::now(); };
    clock.sleep = [system](ScreenClock::Ms step) {
        const auto deadline = std::chrono::steady_clock::now() + step;
        if (system && system->IsVideoStarted())
            system->PaintAndDropInputUntil(deadline);
        else
            std::this_thread::sleep_until(deadline);
    };
    return clock;
}

ZQ::RCPtr<LUpdateProcessor> LApplication::MakeProcessor()
{
    if (mOptions.makeProcessor)
        return mOptions.makeProcessor(*this);
    AwaitBridgedDevice();
    return ZQ::RCPtr<LUpdateProcessor>(new LUpdateProcessor(GetFolder(ZQ::kProgramFolder)));
}

ZQRESULT LApplication::RunApplicationStartup()
{
    const ZQRESULT base = LApplicationBase<LApplication>::RunApplicationStartup();
    if (base < 0)
        return base;
    if (ZQ::LControlFactory* factory = GetControlFactory())
        (void)factory->RegisterControlClass(ZQ::WString(u"FirmwareUpdater.MainControl"),
                                            &ZQ::LControl::Create<ZQ::LMainControl>);
    mUpdateProcessor = MakeProcessor();
    // The program's own wide line keeps names that are no UTF-8; without the program object (tests)
    // the framework's UTF-8 line is read back.
    const ZQ::MFCFrameworkAppBase* program = ZQ::MFCFrameworkAppBase::GetInstance();
    const ZQ::WString line = program ? program->GetCommandLine()
                                     : ZQ::WString(ZQ::Utf8ToUtf16Text(GetCommandLine().GetString()).c_str());
    const ZQRESULT initialized = mUpdateProcessor->Initialize(line);
    if (initialized < 0)
        return initialized;
    (void)mUpdateProcessor->SetAlwaysUpdate(true);
    return S_OK;
}

ZQ::CursorHandle LApplication::GetCursor(const ZQ::WString& cursorKey)
{
    const auto is = [&cursorKey](SkinCursor which) {
        return cursorKey.GetString() == ZQ::SkinCursorKey(which).GetString();
    };
    if (is(SkinCursor::DropMove) || is(SkinCursor::DropCopy)) {
        const int32_t id = is(SkinCursor::DropMove) ? ZQ::OSWindow::kCursorDropMove
                                                    : ZQ::OSWindow::kCursorDropCopy;
        return ZQ::OSWindow::LoadCursor(GetWindowSystem(), id);
    }
    for (const SkinCursor none : {SkinCursor::SplitV, SkinCursor::SplitH, SkinCursor::Rotate, SkinCursor::Mag,
                                  SkinCursor::MagPlus, SkinCursor::MagMinus})
        if (is(none))
            return 0;
    return LApplicationBase<LApplication>::GetCursor(cursorKey);
}

void LApplication::GetStatusBar(ZQ::RCPtr<ZQ::LStatusBar>& out)
{
    out = nullptr;
    const ZQ::RCPtr<ZQ::LRootWindow> main = GetRootWindow(0);
    if (!main || !main->GetRootControl())
        return;
    out = ZQ::RCPtr<ZQ::LStatusBar>(
        dynamic_cast<ZQ::LStatusBar*>(main->GetRootControl()->FindChild(ZQ::WString(u"statusBar")).Get()));
}

ZQ::IniFileHandle LApplication::GetSettings(int32_t which)
{
    if (which != 0 && which != 1)
        return nullptr;
    ZQ::IniFileHandle& handle = which == 0 ? mApplicationSettings : mUserSettings;
    if (handle)
        return handle;
    const ZQ::WString folder = GetFolder(which == 0 ? ZQ::kSharedDataFolder : ZQ::kUserDataFolder);
    if (folder.IsEmpty()) {
        // Never a document at the root of the file system.
        ZQ::gDebugLog.WriteNarrow(std::string("LApplication: no folder for the ") +
                                  (which == 0 ? "application" : "user") + " settings; none opened\n");
        return nullptr;
    }
    const ZQ::WString path = folder + ZQ::WString(which == 0 ? u"/AppSettings.ini" : u"/UserSettings.ini");
    ZQ::IIniFileManager* manager = GetIniFileManager();
    if (!manager || manager->OpenFile(path, GetSettingsVersion(), GetProductName(), handle) < 0) {
        ZQ::gDebugLog.WriteNarrow("LApplication: the settings document " +
                                  std::string(path.ToUtf8().GetString()) + " did not open\n");
        handle = nullptr;
    }
    return handle;
}

bool LApplication::CanClose()
{
    const ZQ::RCPtr<ZQ::LRootWindow> main = GetRootWindow(0);
    auto* screen = main ? dynamic_cast<ZQ::LMainControl*>(main->GetRootControl().Get()) : nullptr;
    if (!screen || screen->CanClose())
        return true;
    // Ending now would cut the transfer and leave the device in its bootloader.
    ZQ::gDebugLog.WriteNarrow("LApplication: closing refused while the update runs\n");
    return false;
}

ZQRESULT LApplication::Shutdown()
{
    if (mUpdateProcessor && !mUpdateProcessor->IsNotUpdating()) {
        // Ending now would cut the transfer and leave the device in its bootloader.
        ZQ::gDebugLog.WriteNarrow("LApplication: an update still runs; waiting for it before the end\n");
        const ZQ::RCPtr<LUpdateEngineInterface>& engine = mUpdateProcessor->GetEngine();
        if (engine->WaitForUpdateCompletion(
                static_cast<uint32_t>(engine->GetTiming().engineUpdateCompletion.count())) < 0)
            ZQ::gDebugLog.WriteNarrow("LApplication: the update did not end in time\n");
    }
    return LApplicationBase<LApplication>::Shutdown();
}

std::optional<std::vector<uint8_t>> LApplication::ReadMainWindowPlacement()
{
    ZQ::MFCFrameworkAppBase* app = ZQ::MFCFrameworkAppBase::GetInstance();
    return app ? app->GetProfileBinary(ZQ::WString(ZQ::GetApplicationWindowClassName()), ZQ::WString(u"WP"))
               : std::nullopt;
}

void LApplication::SaveMainWindowPlacement(std::span<const uint8_t> record)
{
    if (ZQ::MFCFrameworkAppBase* app = ZQ::MFCFrameworkAppBase::GetInstance())
        (void)app->WriteProfileBinary(ZQ::WString(ZQ::GetApplicationWindowClassName()), ZQ::WString(u"WP"),
                                      record);
}
