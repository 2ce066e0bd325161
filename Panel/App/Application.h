// LApplication: the updater's application class: its settings, cursors, status bar, start-up and close rule.
#pragma once

#include <cstdint>
#include <functional>

#include "Panel/App/ScreenClock.h"
#include "Panel/Engine/UpdateProcessor.h"
#include "ZQFramework/Application/ApplicationBase.h"

// The last link of LFrameworkApp -> LApplicationBase<LApplication> -> LApplication. Its start-up
// registers the main screen's class and makes the update processor with the command line.
class LApplication : public ZQ::LApplicationBase<LApplication> {
public:
    // What tests replace: the processor's making (the program's waits for a device on the MIDI bridge,
    // then makes it over the program's folder) and the clock of the screen's waits.
    struct Options {
        std::function<ZQ::RCPtr<LUpdateProcessor>(LApplication&)> makeProcessor;
        ScreenClock clock;
    };

    LApplication(const ZQ::RCPtr<ZQ::LControlFactory>& factory,
                 const ZQ::ConstRCPtr<ZQ::LStringTable>& frameworkStringTable, const ZQ::WString& commandLine,
                 ZQ::ApplicationPlatform platform = {}, Options options = {});
    ~LApplication() override;

    // Null before the start-up has made it.
    void GetUpdateProcessor(ZQ::RCPtr<LUpdateProcessor>& out) const { out = mUpdateProcessor; }
    const ScreenClock& GetScreenClock() const { return mClock; }
    // The steady clock; its sleep keeps the windows of the system painted once video runs.
    static ScreenClock DefaultScreenClock(Platform::WindowSystem* system);

    ZQ::WString GetSettingsVersion() override { return ZQ::WString(u"1_0_0"); }
    ZQ::WString GetMainControlName() override { return ZQ::WString(u"mainControl"); }
    // The drop cursors (resources 102, 103) and six keys without a cursor, matched by identity with
    // the shared key constants; every other key goes to the base's table.
    ZQ::CursorHandle GetCursor(const ZQ::WString& cursorKey) override;
    void GetStatusBar(ZQ::RCPtr<ZQ::LStatusBar>& out) override;
    // 0 the application settings, 1 the user settings, opened once; null for another kind or when
    // the document cannot be opened (an empty folder opens nothing).
    ZQ::IniFileHandle GetSettings(int32_t which) override;
    int32_t GetRendererType() override { return 1; }
    ZQRESULT RunApplicationStartup() override;
    // False only while the main screen's engine reports an update in progress.
    bool CanClose() override;
    // An update that still runs (the window could not be made) is waited for before the end.
    ZQRESULT Shutdown() override;
    std::optional<std::vector<uint8_t>> ReadMainWindowPlacement() override;
    void SaveMainWindowPlacement(std::span<const uint8_t> record) override;

private:
    ZQ::RCPtr<LUpdateProcessor> MakeProcessor();

    ZQ::RCPtr<LUpdateProcessor> mUpdateProcessor;
    ZQ::IniFileHandle mApplicationSettings = nullptr;
    ZQ::IniFileHandle mUserSettings = nullptr;
    Options mOptions;
    ScreenClock mClock;
};
