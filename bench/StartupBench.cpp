// FirmwareUpdater's start: process start to its first presented frame against a minimal SDL window that
// presents one Cairo frame, the CPU its open window uses while idle, and the renderer's repaint of
// typical update rectangles on the authored updater screen against a plain Cairo copy. Run under
// xvfb-run (the start-up cases need a display).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CairoCopyBaseline.h"
#include "Panel/App/Application.h"
#include "Panel/Engine/DriverCheck.h"
#include "Platform/Midi/MidiBackendFactory.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Window/HeadlessWindowSystem.h"
#include "RatioReporter.h"
#include "ZQFramework/Application/ApplicationFolder.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

// The current process's environment, copied into each spawned program's environment with the
// overrides applied.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The child writes this text to standard error followed by its monotonic clock in microseconds;
// AwaitFirstFrame parses the number after it.
constexpr const char* kMark = "first frame presented monotonic_us=";
// How long AwaitFirstFrame polls for the mark before giving up on a run.
constexpr auto kStartLimit = std::chrono::seconds(30);
// The span over which idle CPU is measured; each idle iteration's reported time is set to it as
// well.
constexpr auto kIdleSpan = std::chrono::seconds(10);

// A scratch folder with the driver entry, so the updater opens in its no-device state.
struct Scratch {
    Scratch()
    {
        // The process id in the name keeps concurrent bench runs in separate folders.
        folder = fs::temp_directory_path() / ("zq-startup-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder / "registry");
        fs::create_directories(folder / "home");
        fs::create_directories(folder / "runtime");
        // The folder passed as XDG_RUNTIME_DIR is made owner-only (0700), the mode that directory
        // is expected to have.
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        const std::string code = "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
        // The driver key's ProductCode and the uninstall key's name use the same code string,
        // which ties the two entries together; the file is truncated and rewritten on
        // construction.
        std::ofstream(folder / "registry" / "machine.reg", std::ios::trunc)
            << "Windows Registry Editor Version "
               "5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\"
            << GetDriverProductCodeKeyName().ToUtf8().GetString() << "]\n\"ProductCode\"=\"" << code
            << "\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" << code
            << "]\n\"DisplayVersion\"=\"6.1.0\"\n";
    }
    ~Scratch()
    {
        std::error_code ignored;
        // The error_code form of remove_all keeps a failed removal from throwing out of the
        // destructor.
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

Scratch& TheScratch()
{
    // Made on first use by either the start-up runs or AuthoredScreen and removed at program exit,
    // so all of them share one folder.
    static Scratch scratch;
    return scratch;
}

// A started program whose standard error goes to a file; ended with SIGTERM by Stop.
class Started {
public:
    explicit Started(const std::string& program)
    {
        const Scratch& scratch = TheScratch();
        // sRuns gives each run its own error file (run1.err, run2.err and so on), so a run never
        // reads an earlier run's mark.
        mErr = scratch.folder / ("run" + std::to_string(++sRuns) + ".err");
        // These replace any inherited variable of the same name; ORBEL_MIDI_BRIDGE is passed set
        // but empty rather than left out.
        const std::vector<std::string> overrides = {
            "ZQ_DEBUG_LOG=1",
            "ORBEL_MIDI_BACKEND=virtual",
            "ORBEL_MIDI_BRIDGE=",
            "SDL_VIDEODRIVER=x11",
            "ZQ_MESSAGE_BOX=stderr",
            "ZQ_REGISTRY_DIR=" + (scratch.folder / "registry").string(),
            "HOME=" + (scratch.folder / "home").string(),
            "XDG_RUNTIME_DIR=" + (scratch.folder / "runtime").string()};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            bool replaced = false;
            // Names are compared up to and including the '='; an inherited entry without '=' gives
            // npos, npos + 1 wraps to 0 and the prefix is empty, which matches no override, so the
            // entry is kept.
            for (const std::string& override : overrides)
                replaced = replaced ||
                           text.substr(0, text.find('=') + 1) == override.substr(0, override.find('=') + 1);
            if (!replaced)
                environment.push_back(text);
        }
        environment.insert(environment.end(), overrides.begin(), overrides.end());
        // These pointers point into the strings of environment, which stay alive until after the
        // posix_spawn call below.
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 goes to /dev/null and descriptor 2 to the run's error file, created or
        // truncated with mode 0644.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, mErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The start is taken just before the spawn, so the measured time includes process
        // creation.
        mStart = Clock::now();
        // On failure mPid is -1, so AwaitFirstFrame returns nothing at once and Stop does nothing.
        if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv, envp.data()) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Started() { Stop(); }

    // The time from the start to the first presented frame; nothing when the mark did not come.
    std::optional<std::chrono::duration<double>> AwaitFirstFrame()
    {
        const auto deadline = Clock::now() + kStartLimit;
        while (mPid > 0 && Clock::now() < deadline) {
            // The file is reopened and read from its start on each pass, picking up what the child
            // wrote since the last pass; a pass without the mark sleeps 2 ms.
            std::ifstream in(mErr);
            for (std::string line; std::getline(in, line);) {
                const size_t at = line.find(kMark);
                if (at == std::string::npos)
                    continue;
                // stoll reads the leading digits and stops at the first non-digit; the child's
                // microseconds become a steady_clock time point, which lines up with mStart where
                // steady_clock is the monotonic clock the child reads.
                const long long micros = std::stoll(line.substr(at + std::string(kMark).size()));
                const Clock::time_point shown{std::chrono::microseconds(micros)};
                return std::chrono::duration<double>(shown - mStart);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::nullopt;
    }

    // User and system CPU time used so far, in seconds.
    double CpuSeconds() const
    {
        std::ifstream in("/proc/" + std::to_string(mPid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        // Reading stops after field 15; utime and stime are in clock ticks, so at 100 ticks a
        // second a total of 250 ticks gives 2.5 seconds.
        for (int index = 3; fields >> field && index <= 15; ++index)
            if (index == 14 || index == 15)
                ticks += std::stod(field);
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    std::string Errors() const
    {
        std::ifstream in(mErr);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void Stop()
    {
        if (mPid <= 0)
            return;
        (void)::kill(mPid, SIGTERM);
        int status = 0;
        (void)::waitpid(mPid, &status, 0);
        mPid = -1;
    }

private:
    static inline int sRuns = 0;
    pid_t mPid = -1;
    fs::path mErr;
    Clock::time_point mStart;
};

bool HasDisplay(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    // An unset or empty DISPLAY both count as no display.
    if (display && *display)
        return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

void FirstFrame(benchmark::State& state, const char* program)
{
    if (!HasDisplay(state))
        return;
    for (auto _ : state) {
        // A fresh process per iteration; its destructor stops it at the end of the iteration, and
        // with manual time that stop is not counted.
        Started run(program);
        const auto shown = run.AwaitFirstFrame();
        if (!shown) {
            state.SkipWithError(("no first frame: " + run.Errors()).c_str());
            return;
        }
        // The iteration time is the start-to-mark span measured by Started, not the loop's own
        // time.
        state.SetIterationTime(shown->count());
    }
}

void BM_UpdaterFirstFrame(benchmark::State& state)
{
    FirstFrame(state, FIRMWARE_UPDATER_PATH);
}

void BM_MinimalWindowFirstFrame(benchmark::State& state)
{
    FirstFrame(state, MINIMAL_CAIRO_WINDOW_PATH);
}

// The share of one core the open window takes while nothing happens.
void IdleCpu(benchmark::State& state, const char* program)
{
    if (!HasDisplay(state))
        return;
    for (auto _ : state) {
        Started run(program);
        if (!run.AwaitFirstFrame()) {
            state.SkipWithError(("no first frame: " + run.Errors()).c_str());
            return;
        }
        // Start-up work that follows the first frame (discovery, the second paint) settles first.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // CPU time is read from /proc before and after the idle span, so only the child's use
        // during the span counts.
        const double before = run.CpuSeconds();
        std::this_thread::sleep_for(kIdleSpan);
        const double used = run.CpuSeconds() - before;
        state.SetIterationTime(std::chrono::duration<double>(kIdleSpan).count());
        // For example 0.05 CPU seconds over the 10-second span give 0.5 percent; more than 100
        // would mean more than one core busy.
        state.counters["cpu_percent"] = 100.0 * used / std::chrono::duration<double>(kIdleSpan).count();
    }
}

void BM_UpdaterIdleCpu(benchmark::State& state)
{
    IdleCpu(state, FIRMWARE_UPDATER_PATH);
}

void BM_MinimalWindowIdleCpu(benchmark::State& state)
{
    IdleCpu(state, MINIMAL_CAIRO_WINDOW_PATH);
}

// --- The authored screen's repaint ---------------------------------------------------------------------

// The updater's application over a headless window system, its real processor on the in-process hub (no
// device), its main window made from the embedded descriptor: the screen a user sees without a device.
struct AuthoredScreen {
    // The environment is set in this process itself because the application runs in it, unlike the
    // spawned runs.
    AuthoredScreen()
    {
        (void)setenv("ORBEL_MIDI_BACKEND", "virtual", 1);
        (void)unsetenv("ORBEL_MIDI_BRIDGE");
        (void)setenv("ZQ_REGISTRY_DIR", (TheScratch().folder / "registry").c_str(), 1);
        const Platform::Timing timing;
        // The MIDI system is installed before the application starts, and the destructor removes
        // it as its last step.
        Platform::Midi::MidiSystem::Install(std::make_shared<Platform::Midi::MidiSystem>(
            Platform::Midi::MidiBackendFactory::Create(timing), timing));
        ZQ::RegisterGDIRenderer();
        ZQ::LControlFactory::Create(factory, ZQ::WString(u"::"));
        // 0x0409 is the US English language identifier; a failed load returns before any update
        // rectangle is collected, so Ready reports false, as it does after every early return
        // below.
        if (factory->LoadApplicationDescriptor(ZQ::WString(u"::"), 0x0409) < 0)
            return;
        factory->Install();
        ZQ::ConstRCPtr<ZQ::LStringTable> strings;
        ZQ::LControlFactory::CreateFrameworkStringTable(strings);
        ZQ::ApplicationPlatform platform;
        // The application is given a pointer to system; system is declared first among the members
        // and so is destroyed after application.
        platform.windowSystem = &system;
        application = std::make_unique<LApplication>(factory, strings, ZQ::WString(u"FirmwareUpdater"),
                                                     platform);
        if (application->RunApplicationStartup() < 0 || application->CreateMainWindow(1) < 0)
            return;
        root = application->GetRootWindow(0);
        if (!root || root->CreateRootControl(ZQ::WString(u"mainControl")) < 0)
            return;
        (void)root->GetOSServices()->Show(true);
        (void)root->RedrawAllNow();
        // The progress bar's place, the status bar and the scan button: what an update repaints.
        for (const char16_t* name : {u"progressBar", u"statusBar", u"buttonScanForDevice"}) {
            // A missing control returns with fewer than three rectangles, which Ready rejects.
            const ZQ::ControlRCPtr control = root->GetRootControl()->FindChild(ZQ::WString(name));
            if (!control)
                return;
            const ZQ::PointD at = control->GetRootPosition();
            const ZQ::RectD& rect = control->GetRect();
            // The control's root position and size are truncated toward zero to whole pixels.
            updates.push_back({static_cast<int32_t>(at.x), static_cast<int32_t>(at.y),
                               static_cast<int32_t>(rect.width), static_cast<int32_t>(rect.height)});
        }
    }
    ~AuthoredScreen()
    {
        // Teardown runs in the reverse order of setup: root window, application, factory,
        // notifications, then the MIDI system.
        root = nullptr;
        if (application) {
            (void)application->Shutdown();
            application.reset();
        }
        if (factory)
            factory->Uninstall();
        if (const ZQ::NotificationCenterRCPtr center =
                ZQ::LNotificationCenterManager::GetDefaultNotificationCenter())
            (void)center->Clear();
        Platform::Midi::MidiSystem::Install(nullptr);
    }

    bool Ready() const { return updates.size() == 3; }

    Platform::HeadlessWindowSystem system;
    ZQ::RCPtr<ZQ::LControlFactory> factory;
    std::unique_ptr<LApplication> application;
    ZQ::RCPtr<ZQ::LRootWindow> root;
    std::vector<ZQ::RectL> updates;
};

void BM_UpdaterScreenRepaint(benchmark::State& state)
{
    AuthoredScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the updater's screen could not be made");
        return;
    }
    Platform::WindowClient* window = screen.application->GetMainWindow();
    for (auto _ : state) {
        for (const ZQ::RectL& rect : screen.updates) {
            (void)screen.root->AddDirtyRect(rect);
            window->PaintWindow({});
        }
    }
}

// The baseline: copying the same rectangles from a prepared surface with Cairo.
void BM_UpdaterScreenCopy(benchmark::State& state)
{
    AuthoredScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the updater's screen could not be made");
        return;
    }
    // The screen is made here only to learn the three rectangles; the size matches the scene
    // bench's 800 x 630.
    ZQBench::RunCairoCopy(state, 800, 630, screen.updates, 0.96);
}

}  // namespace

// Each start-up case spawns five processes; each idle case runs once, since one iteration takes
// about eleven seconds.
BENCHMARK(BM_MinimalWindowFirstFrame)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdaterFirstFrame)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalWindowIdleCpu)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdaterIdleCpu)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdaterScreenCopy)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdaterScreenRepaint)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Each pair names a benchmark and the one it is reported against; the idle cases are not
    // paired and report through their cpu_percent counter.
    return ZQBench::RunWithRatios(argc, argv,
                                  {{"BM_UpdaterFirstFrame", "BM_MinimalWindowFirstFrame"},
                                   {"BM_UpdaterScreenRepaint", "BM_UpdaterScreenCopy"}});
}
