// ZQ::MFCFrameworkAppBase: the start-up sequence of the program's application object, its failures and its clean-up.
#include "ZQFramework/Application/MFCFrameworkAppBase.h"

#include <clocale>
#include <exception>
#include <filesystem>

#include "Platform/Instance/SingleInstance.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Resources/Language.h"
#include "Platform/Resources/ResourceTable.h"
#include "Platform/Shell/MessageBox.h"
#include "Platform/Shell/SdlMessageBox.h"
#include "ZQFramework/Application/ApplicationFolder.h"
#include "ZQFramework/Application/CommandLine.h"
#include "ZQFramework/Application/DebugConsole.h"
#include "ZQFramework/Application/FileChooser.h"
#include "ZQFramework/Application/HandOverReceiver.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/Application/SplashScreen.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"
#include "ZQFramework/Utilities/Storage/File.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

// The source name carried by every error this file throws.
constexpr const char* kErrorSource = "ZQFramework/Application/ApplicationBaseWin";
// Shown when the framework strings are missing or lack STARTUP_ERROR.
constexpr const char16_t* kStartupErrorText =
    u"The application encountered problems during startup and will now close.";
constexpr const char16_t* kStartupErrorCaption = u"Error";

// Converts with the explicit length, so the text need not be read up to a terminator.
std::string Utf8(const WString& text)
{
    return Utf16ToUtf8Text(std::u16string_view(text.GetString(), text.GetLength()));
}

// Only the bytes a to z change; other bytes, including UTF-8 sequences, pass through untouched.
// Example: "-silent" becomes "-SILENT".
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

bool MFCFrameworkAppBase::IsResultWithoutWindow(ZQRESULT result)
{
    const auto code = static_cast<uint32_t>(result);
    // True for the four consecutive codes 0x8000A000 through 0x8000A003 and for the two single
    // codes. For example, 0x8000A002 gives true and 0x8000A004 gives false.
    return (code >= 0x8000A000u && code <= 0x8000A003u) || code == 0x8000A010u || code == 0x8000A020u;
}

// The most recently constructed object; only that object's destructor clears it.
MFCFrameworkAppBase* gAppObject = nullptr;

MFCFrameworkAppBase::MFCFrameworkAppBase()
{
    gAppObject = this;
}

MFCFrameworkAppBase* MFCFrameworkAppBase::GetInstance()
{
    return gAppObject;
}

MFCFrameworkAppBase::~MFCFrameworkAppBase()
{
    // A later-constructed object's registration is left alone when an older object goes.
    if (gAppObject == this)
        gAppObject = nullptr;
    mFrameworkStrings = nullptr;
    mControlFactory = nullptr;
}

int32_t MFCFrameworkAppBase::GetExitCode() const
{
    // A failed start-up wins over any exit code the application set.
    return mStartupFailed ? kStartupFailureExitCode : gExitCode;
}

WString MFCFrameworkAppBase::GetFolder(int32_t id)
{
    WString folder;
    ZQ::GetFolder(id, folder);
    return folder;
}

// --- Start-up ---------------------------------------------------------------------------------------------------

bool MFCFrameworkAppBase::InitApplication()
{
    mStartupPending = false;
    // Any std::exception from these steps closes the splash, shows the start-up error and returns
    // false. The entry then skips InitInstance and Run.
    try {
        // GDI+'s place: the Cairo renderer that stands in for it.
        RegisterGDIRenderer();
        // Comes first so the splash is up while the factory and descriptor load.
        ShowSplash();
        WString product;
        GetApplicationProductName(product);
        LControlFactory::Create(mControlFactory, GetFolder(kImagesLocation));
        const ZQRESULT loaded = mControlFactory->LoadApplicationDescriptor(GetFolder(kImagesLocation),
                                                                           mLanguageId);
        // A negative result is turned into an exception so it takes the same catch path as the
        // other failures.
        if (loaded < 0)
            ThrowFailedResult(ErrorText("Failed Result", {FailedResultException::ResultToString(loaded)},
                                        GetQualifiedName() + "::InitApplication", kErrorSource, 169));
        mControlFactory->Install();
        LControlFactory::CreateFrameworkStringTable(mFrameworkStrings);
        // Must be set before CheckSingleInstance, which derives the guard's class name from it.
        gWindowClassName = GetApplicationWindowClassName();
        return CheckSingleInstance();
    } catch (const std::exception& error) {
        CloseSplash();
        FailStartup(error.what());
        return false;
    }
}

bool MFCFrameworkAppBase::CheckSingleInstance()
{
    Platform::Instance::SingleInstanceOptions options;
    // Copies with the same window class name share one guard.
    options.className = Utf8(WString(gWindowClassName));
    options.runtime = mOptions.runtime
                          ? *mOptions.runtime
                          : Platform::Instance::RuntimeFolder::ChooseForThisProcess(options.className);
    // This process's command line goes to SingleInstance as UTF-8. Lines arriving from other
    // copies are posted from the acceptor thread straight into LHandOverReceiver's waiting list.
    mSingleInstance = std::make_unique<Platform::Instance::SingleInstance>(
        options, Utf8(mCommandLine), [](std::string line) { LHandOverReceiver::Post(std::move(line)); });
    switch (mSingleInstance->GetRole()) {
    case Platform::Instance::InstanceRole::First:
        mFirstInstance = true;
        return true;
    // The program runs as a first copy would; only the missing guard is logged.
    case Platform::Instance::InstanceRole::Unguarded:
        // Without the rule the program still runs; the reason is in the debug log.
        gDebugLog.WriteNarrow("single instance: " + mSingleInstance->GetProblem() + "; running without it\n");
        mFirstInstance = true;
        return true;
    case Platform::Instance::InstanceRole::Second:
        break;
    }
    mFirstInstance = false;
    // A failed hand-over is only logged. The second copy still ends without the start-up error and
    // without setting mStartupFailed.
    if (!mSingleInstance->WasDelivered())
        gDebugLog.WriteNarrow("single instance: the running copy did not take the command line: " +
                              mSingleInstance->GetProblem() + "\n");
    // The splash of a second copy ends with the process.
    return false;
}

bool MFCFrameworkAppBase::InitInstance()
{
    // Applied before the company lookup, so the console option holds even when that lookup throws.
    ApplyDebugConsoleOption(ParseDebugConsoleOption(Utf8(mCommandLine)), gDebugLog);
    try {
        WString company;
        GetApplicationCompanyName(company);
        // An empty company makes ProfileKey empty, and the profile then reads and writes nothing.
        mRegistryKey = company;
    } catch (const std::exception& error) {
        FailStartup(error.what());
        return false;
    }
    return true;
}

int32_t MFCFrameworkAppBase::Run()
{
    try {
        // A false result marks the start-up failed without showing a box. An exception also shows
        // the error box.
        if (!RunGuarded())
            mStartupFailed = true;
    } catch (const std::exception& error) {
        CloseSplash();
        FailStartup(error.what());
    }
    // The clean-up below runs whether RunGuarded returned or threw.
    if (mApplication) {
        (void)mApplication->Shutdown();
        (void)FileChooser::SetWaitStep(nullptr);
        mApplication.reset();
    }
    if (mHandOverReceiver) {
        (void)mHandOverReceiver->UnregisterForAllNotifications();
        mHandOverReceiver = nullptr;
    }
    // A splash that is still up goes without its last position.
    delete mSplash;
    mSplash = nullptr;
    return 1;
}

bool MFCFrameworkAppBase::RunGuarded()
{
    mApplication = CreateApplication(mControlFactory, mFrameworkStrings, mCommandLine);
    mApplication->SetLanguageId(mLanguageId);
    // The hook captures this; the application it is set on is owned and destroyed by this object.
    mApplication->SetIdleHook([this](int32_t count) { return OnIdle(count); });
    (void)mApplication->PreProcessCommandLine(mCommandLine);
    const ZQRESULT startup = mApplication->RunApplicationStartup();
    // The listed codes end the program quietly: the splash closes and the exit code stays
    // gExitCode. Any other negative code throws and reaches the error box in Run.
    if (startup < 0) {
        if (!IsResultWithoutWindow(startup))
            RaiseFailedResult(startup, 380, "Run");
        CloseSplash();
        return true;
    }
    (void)mApplication->ProcessCommandLine(mCommandLine);
    CreateMainWindowAndRun();
    return true;
}

void MFCFrameworkAppBase::CreateMainWindowAndRun()
{
    const ZQRESULT created = mApplication->CreateMainWindow(mApplication->GetRendererType());
    if (created < 0) {
        // The substring match is case-insensitive and not anchored. "-silent" matches, and so does
        // "-SILENTLY".
        if (!mApplication->GetWindowSystem().IsVideoStarted() &&
            UpperAscii(Utf8(mCommandLine)).find("-SILENT") != std::string::npos) {
            // An unattended run ends as it would have after its window: installers rely on 0.
            gDebugLog.WriteNarrow("start-up: no video for the main window; -SILENT ends without it\n");
            CloseSplash();
            return;
        }
        RaiseFailedResult(created, 361, "Run");
    }
    const RCPtr<LRootWindow> main = mApplication->GetRootWindow(0);
    // A missing main window counts as E_FAIL and raises, so main is non-null past this point.
    const ZQRESULT rooted = main ? main->CreateRootControl(mApplication->GetMainControlName()) : E_FAIL;
    if (rooted < 0)
        RaiseFailedResult(rooted, 362, "Run");
    // The window is shown and painted before the splash goes, so the screen is never left empty.
    if (IWindowOSServices* services = main->GetOSServices()) {
        (void)services->Show(true);
        (void)services->RedrawNow();
    }
    CloseSplash();
    InstallWaitStep();
    // The receiver exists only once the main window does. Lines posted earlier wait in the list.
    // Start registers before DeliverWaiting, so a line posted between the two calls still wakes a
    // registered receiver.
    mHandOverReceiver = new LHandOverReceiver;
    mHandOverReceiver->Start();
    // Lines that came while the window was being made.
    mHandOverReceiver->DeliverWaiting();
    // Blocks until the main loop ends; the clean-up is in Run.
    mApplication->RunMainLoop();
}

void MFCFrameworkAppBase::InstallWaitStep()
{
    // While a file chooser is open the windows are painted and take no input.
    Platform::WindowSystem* system = &mApplication->GetWindowSystem();
    (void)FileChooser::SetWaitStep([system] { system->PaintAndDropInput(); });
}

bool MFCFrameworkAppBase::OnIdle(int32_t count)
{
    return IdleStep(mApplication.get(), count);
}

bool MFCFrameworkAppBase::IdleStep(LFrameworkApp* app, int32_t count)
{
    if (!app || app->IsExitRequested())
        return false;
    // Trace: count 0 calls Idle(true); count 1 calls Idle(false); count 2 still calls Idle(false),
    // but the result is false regardless. A burst ends after at most three calls.
    return app->Idle(count == 0) && count < 2;
}

int32_t MFCFrameworkAppBase::ExitInstance()
{
    return 1;
}

void MFCFrameworkAppBase::ReleaseResources()
{
    // A second copy's splash stays up until here, the end of the process.
    delete mSplash;
    mSplash = nullptr;
    // Releases the single-instance guard before the factory is uninstalled.
    mSingleInstance.reset();
    // Uninstall runs only when InitApplication got as far as creating the factory.
    if (mControlFactory)
        mControlFactory->Uninstall();
    mControlFactory = nullptr;
    mFrameworkStrings = nullptr;
}

// --- The application profile ---------------------------------------------------------------------------------

namespace {

// "Software\<company>\<program name>\<section>"; empty before the company is known.
std::u16string ProfileKey(const WString& company, const WString& section)
{
    if (company.IsEmpty())
        return {};
    std::error_code error;
    // The program name is the stem of the executable's link target, or "program" when the link
    // cannot be read. Example: /opt/app/viewer with section Recent gives
    // Software\<company>\viewer\Recent.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::u16string program = Utf8ToUtf16Text(error ? std::string("program") : self.stem().string());
    return u"Software\\" + std::u16string(company.GetString()) + u"\\" + program + u"\\" +
           std::u16string(section.GetString());
}

}  // namespace

std::optional<std::vector<uint8_t>> MFCFrameworkAppBase::GetProfileBinary(const WString& section,
                                                                          const WString& entry) const
{
    namespace Registry = Platform::Registry;
    const std::u16string key = ProfileKey(mRegistryKey, section);
    Registry::KeyHandle handle = Registry::KeyHandle::Null;
    // Every path that opens the key closes it before returning.
    if (key.empty() || Registry::Registry::OpenKey(Registry::KeyHandle::CurrentUser, key.c_str(), 0,
                                                   Registry::KeyRead, &handle) != Registry::RegistrySuccess)
        return std::nullopt;
    uint32_t type = 0;
    uint32_t size = 0;
    std::optional<std::vector<uint8_t>> bytes;
    // A first query with no buffer only fetches the type and size. Values of any type other than
    // RegBinary yield nullopt.
    if (Registry::Registry::QueryValue(handle, entry.GetString(), &type, nullptr, &size) ==
            Registry::RegistrySuccess &&
        type == Registry::RegBinary) {
        std::vector<uint8_t> data(size);
        // The second query fills the buffer sized by the first; if it fails, nothing is returned.
        if (Registry::Registry::QueryValue(handle, entry.GetString(), &type, data.data(), &size) ==
            Registry::RegistrySuccess)
            bytes = std::move(data);
    }
    (void)Registry::Registry::CloseKey(handle);
    return bytes;
}

bool MFCFrameworkAppBase::WriteProfileBinary(const WString& section, const WString& entry,
                                             std::span<const uint8_t> bytes) const
{
    namespace Registry = Platform::Registry;
    const std::u16string key = ProfileKey(mRegistryKey, section);
    Registry::KeyHandle handle = Registry::KeyHandle::Null;
    // CreateKey also opens an existing key, so a first write creates the path.
    if (key.empty() ||
        Registry::Registry::CreateKey(Registry::KeyHandle::CurrentUser, key.c_str(), Registry::KeyAllAccess,
                                      &handle) != Registry::RegistrySuccess)
        return false;
    const bool written = Registry::Registry::SetValue(handle, entry.GetString(), Registry::RegBinary,
                                                      bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                         Registry::RegistrySuccess;
    (void)Registry::Registry::CloseKey(handle);
    return written;
}

// --- Failures -------------------------------------------------------------------------------------------------

void MFCFrameworkAppBase::RaiseFailedResult(ZQRESULT result, int line, const std::string& method) const
{
    // Always throws; the caller's method name goes into the qualified name of the error.
    ThrowFailedResult(ErrorText("Failed Result", {FailedResultException::ResultToString(result)},
                                GetQualifiedName() + "::" + method, kErrorSource, line));
}

void MFCFrameworkAppBase::FailStartup(const std::string& detail)
{
    // Set before the box, so the exit code is the failure code whatever the box does.
    mStartupFailed = true;
    ShowStartupError(detail);
}

void MFCFrameworkAppBase::ShowStartupError(const std::string& detail)
{
    // The detail goes only to the debug log; the user sees the general text.
    gDebugLog.WriteNarrow("start-up failed: " + detail + "\n");
    WString text(kStartupErrorText);
    WString caption(kStartupErrorCaption);
    if (mFrameworkStrings) {
        WString found;
        // Each text is replaced on its own when the table has it; otherwise the built-in text
        // stays.
        if (mFrameworkStrings->GetString(u"STARTUP_ERROR", found))
            text = found;
        if (mFrameworkStrings->GetString(u"STARTUP_ERROR_CAPTION", found))
            caption = found;
    }
    Platform::Shell::MessageBoxRequest box;
    box.text = Utf8(text);
    box.caption = Utf8(caption);
    box.style = Platform::Shell::MessageBoxStyle::kIconError;
    (void)Platform::Shell::MessageBox::Show(box);
}

// --- Splash -----------------------------------------------------------------------------------------------------

WString MFCFrameworkAppBase::ResolveImageLocation()
{
    const WString folder = GetFolder(kImagesLocation);
    const std::u16string_view text(folder.GetString(), folder.GetLength());
    // A folder starting with "::" names program resources. Example: folder "::" and "Splash.png"
    // give "::Splash.png", which is looked up as SPLASH_PNG in the "GDIPLUS" table.
    if (text.substr(0, 2) == u"::") {
        const WString location = folder + mSplashImageName;
        std::string name = UpperAscii(Utf8(WString(location.GetString() + 2)));
        for (char& c : name)
            if (c == '.')
                c = '_';
        return Platform::Resources::ResourceTable::Find("GDIPLUS", name) ? location : WString();
    }
    // Otherwise the image must exist as a file in that folder.
    const WString location = folder + u"/" + mSplashImageName;
    return File::Exists(location) ? location : WString();
}

void MFCFrameworkAppBase::ShowSplash()
{
    // Nowhere to show it: no display is named.
    if (mSplash || (!Platform::Splash::SplashScreen::IsDisplayNamed() && mOptions.splash.display.empty()))
        return;
    const WString location = ResolveImageLocation();
    if (location.IsEmpty())
        return;
    // The splash comes before the control factory that installs the image loader.
    const LBitmap::ImageLoader previous = LBitmap::SetImageLoader(&LoadFileOrResource);
    const RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(location);
    (void)LBitmap::SetImageLoader(previous ? previous : &LoadFileOrResource);
    if (!bitmap) {
        // An image that cannot be decoded starts nothing.
        gDebugLog.WriteNarrow("splash: the image cannot be decoded; no splash\n");
        return;
    }
    // Owned through a raw pointer; CloseSplash, Run and ReleaseResources delete it and null it.
    mSplash = new LSplashScreen(mOptions.splash);
    mSplash->SetImage(bitmap);
    mSplash->Start();
    mSplash->StartProgress(0, 100, 8);
}

void MFCFrameworkAppBase::CloseSplash()
{
    // Does nothing without a splash, so the repeated calls on failure paths are harmless.
    if (!mSplash)
        return;
    (void)mSplash->SetProgress(100);
    delete mSplash;
    mSplash = nullptr;
}

// --- The entry ----------------------------------------------------------------------------------------------------

int RunFrameworkAppEntry(MFCFrameworkAppBase& app, int argc, const char* const* argv)
{
    // The user's environment sets the C locale for the whole process.
    std::setlocale(LC_ALL, "");
    // The SDL box takes over once video runs; until then boxes go to standard error.
    Platform::Shell::SdlMessageBox::Install();
    app.SetCommandLine(CommandLine::Build(argc, argv));
    // Only the low 16 bits of the user's language id are kept.
    app.SetLanguageId(Platform::Resources::GetUserDefaultLanguageId() & 0xFFFFu);
    app.SetSplashImageName(u"Splash.png");
    // InitInstance runs only after InitApplication succeeds. ReleaseResources and the exit code
    // follow on every path.
    if (app.InitApplication()) {
        if (app.InitInstance())
            (void)app.Run();
        else
            (void)app.ExitInstance();
    }
    app.ReleaseResources();
    return app.GetExitCode();
}

}  // namespace ZQ
