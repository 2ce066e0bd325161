// ZQ::MFCFrameworkAppBase: the program's application object apart from its application class: start-up, single instance, debug options, splash, idle, clean-up.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Instance/RuntimeFolder.h"
#include "Platform/Splash/SplashScreen.h"
#include "ZQFramework/Application/ApplicationBaseWin.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace Platform::Instance {
class SingleInstance;
}

namespace ZQ {

class LControlFactory;
class LHandOverReceiver;
class LSplashScreen;
class LStringTable;

// What tests change of the application object; the program keeps the defaults.
struct FrameworkAppOptions {
    // Handed to the application base (a headless window system, a hand-driven clock).
    ApplicationPlatform platform;
    // The splash thread's display, ticks and window.
    Platform::Splash::SplashOptions splash;
    // Where the single-instance files live; empty: $XDG_RUNTIME_DIR, else a private folder in /tmp.
    std::optional<Platform::Instance::RuntimeFolderChoice> runtime;
};

// The stand-in of the MFC application object of the program: the entry (RunFrameworkApp) drives it
// through InitApplication, InitInstance, Run (or ExitInstance) and ReleaseResources, in that order, on
// the thread that becomes the user-interface thread. MFCFrameworkApp<T> adds the making of the
// application class T. A failed start-up shows the start-up error (a box; standard error without
// video) and makes the process end with kStartupFailureExitCode.
class MFCFrameworkAppBase {
public:
    static constexpr int32_t kStartupFailureExitCode = 255;
    // Exit codes of the Table 1 start-up results end the program without its window.
    static bool IsResultWithoutWindow(ZQRESULT result);

    MFCFrameworkAppBase();
    virtual ~MFCFrameworkAppBase();
    MFCFrameworkAppBase(const MFCFrameworkAppBase&) = delete;
    MFCFrameworkAppBase& operator=(const MFCFrameworkAppBase&) = delete;

    // --- The MFC application's operations, in the order of its slots -------------------------------------
    // The debug options, then the registry key of the profile from the version's "CompanyName".
    virtual bool InitInstance();
    // Makes the application, runs its start-up, opens the main window and runs the main loop.
    virtual int32_t Run();
    // The framework's idle step of the main loop: Idle(first) while more is wanted, at most 3 a burst.
    virtual bool OnIdle(int32_t count);
    // OnIdle for an application: false without one or once its exit is requested; else Idle with
    // first = (count is 0), true while it has work left and count is below 2.
    static bool IdleStep(LFrameworkApp* app, int32_t count);
    virtual int32_t ExitInstance();
    // Splash, control factory, descriptor, framework strings, window class name, single instance.
    // False ends the process (a second copy that handed over its line, or a failed start-up).
    virtual bool InitApplication();
    // The splash image's location: "::Splash.png" when the program's "GDIPLUS" resources hold it, a
    // file in the images folder otherwise; empty when there is none.
    virtual WString ResolveImageLocation();
    // Shows the splash when its image exists, a display is named and no splash is shown yet.
    virtual void ShowSplash();
    // The bar to 100, then the splash goes.
    virtual void CloseSplash();

    // The folder query (0 the program's folder ... 4 the documents); raises for another id.
    WString GetFolder(int32_t id);
    // The entry's clean-up: the control factory and the framework strings go.
    void ReleaseResources();

    // --- What the entry stores, and what the process ends with -----------------------------------------------
    void SetCommandLine(const WString& commandLine) { mCommandLine = commandLine; }
    const WString& GetCommandLine() const { return mCommandLine; }
    void SetLanguageId(uint32_t languageId) { mLanguageId = languageId; }
    uint32_t GetLanguageId() const { return mLanguageId; }
    void SetSplashImageName(const char16_t* name) { mSplashImageName = name; }
    // The process's exit code: kStartupFailureExitCode after a failed start-up, else gExitCode.
    int32_t GetExitCode() const;

    // --- For the program's parts and tests ---------------------------------------------------------------------
    FrameworkAppOptions& Options() { return mOptions; }
    bool IsFirstInstance() const { return mFirstInstance; }
    // The company under which the profile lives, once InitInstance set it.
    const WString& GetRegistryKey() const { return mRegistryKey; }
    // The application profile: HKEY_CURRENT_USER\Software\<company>\<program name>\<section>, the
    // program name being its file's name without extension. Nothing before InitInstance, or when the
    // entry is missing or no byte block.
    std::optional<std::vector<uint8_t>> GetProfileBinary(const WString& section, const WString& entry) const;
    bool WriteProfileBinary(const WString& section, const WString& entry,
                            std::span<const uint8_t> bytes) const;
    // The application object that lives (the program has one); null without one.
    static MFCFrameworkAppBase* GetInstance();
    LSplashScreen* GetSplash() { return mSplash; }
    LApplicationBaseWin* GetApplication() const { return mApplication.get(); }
    const RCPtr<LControlFactory>& GetControlFactory() const { return mControlFactory; }

protected:
    // The application class's object (Parts of the program supply it).
    virtual std::unique_ptr<LApplicationBaseWin> CreateApplication(
        const RCPtr<LControlFactory>& factory, const ConstRCPtr<LStringTable>& frameworkStrings,
        const WString& commandLine) = 0;
    // "ZQ::MFCFrameworkApp<...>", the method prefix of the errors Run raises.
    virtual std::string GetQualifiedName() const = 0;

private:
    // The start-up error box with the framework strings' texts when they exist.
    void ShowStartupError(const std::string& detail);
    void FailStartup(const std::string& detail);
    [[noreturn]] void RaiseFailedResult(ZQRESULT result, int line, const std::string& method) const;
    bool CheckSingleInstance();
    bool RunGuarded();
    void CreateMainWindowAndRun();
    void InstallWaitStep();

    FrameworkAppOptions mOptions;
    bool mStartupPending = true;
    RCPtr<LControlFactory> mControlFactory;
    ConstRCPtr<LStringTable> mFrameworkStrings;
    LSplashScreen* mSplash = nullptr;
    bool mFirstInstance = true;
    uint32_t mLanguageId = 0x0409;
    const char16_t* mSplashImageName = u"Splash.png";

    WString mCommandLine;
    WString mRegistryKey;
    bool mStartupFailed = false;
    std::unique_ptr<LApplicationBaseWin> mApplication;
    std::unique_ptr<Platform::Instance::SingleInstance> mSingleInstance;
    RCPtr<LHandOverReceiver> mHandOverReceiver;
};

// The entry: the user's locale, the command line rebuilt from argv, the language id, "Splash.png";
// then the start-up sequence; the exit code. No video is started here.
int RunFrameworkAppEntry(MFCFrameworkAppBase& app, int argc, const char* const* argv);

}  // namespace ZQ
