// Platform::Splash::SplashScreen: the splash thread, its message queue with a wake pipe, and its ticks.
#include "Platform/Splash/SplashScreen.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Splash/SplashProgress.h"
#include "Platform/Splash/XlibSplashView.h"

namespace Platform::Splash {

namespace {

// The arguments of StartProgress, carried unchanged to the splash thread.
struct StartProgressMessage {
    uint16_t start;
    uint16_t end;
    int32_t seconds;
};
struct SetProgressMessage {
    int32_t position;
};
struct SetBarColourMessage {
    uint32_t colour;
};
struct TickMessage {};
struct QuitMessage {};
using Message =
    std::variant<StartProgressMessage, SetProgressMessage, SetBarColourMessage, TickMessage, QuitMessage>;

// Start moves NotStarted to Starting, the thread then sets Shown or Failed, and Shown ends as
// Ended; Start also sets Failed itself when there is no image or no pipe.
enum class ThreadState { NotStarted, Starting, Shown, Failed, Ended };

}  // namespace

// Held jointly by the SplashScreen and its detached thread, so either may be the last to let go;
// lock guards queue, state and startResult, and changed is signalled on each state change.
struct SplashScreen::Shared {
    SplashImage image;
    SplashOptions options;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Message> queue;
    ThreadState state = ThreadState::NotStarted;
    SplashStart startResult = SplashStart::Failed;
    // Both stay -1 until Start makes the pipe, and Post drops every message while wakeWrite is -1.
    int wakeRead = -1;
    int wakeWrite = -1;

    // Runs when the last holder lets go, which may be the splash thread long after the
    // SplashScreen is gone.
    ~Shared()
    {
        for (const int fd : {wakeRead, wakeWrite})
            if (fd >= 0)
                ::close(fd);
    }

    // False when the thread has ended (the message is dropped).
    bool Post(Message message)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            // Before Start and after the thread stops, messages are refused, so SetProgress can
            // answer false.
            if (state == ThreadState::Ended || state == ThreadState::Failed || wakeWrite < 0)
                return false;
            queue.push_back(message);
        }
        // The byte's value does not matter; the pipe is non-blocking, so a full pipe makes write
        // fail with EAGAIN, and only EINTR is retried.
        const char byte = 1;
        // A full pipe already wakes the thread; nothing is lost then.
        while (::write(wakeWrite, &byte, 1) < 0 && errno == EINTR) {
        }
        return true;
    }

    // notify_all wakes both waiters that can exist: Start waiting for the window and the
    // destructor waiting for the end.
    void SetState(ThreadState next)
    {
        std::lock_guard<std::mutex> guard(lock);
        state = next;
        changed.notify_all();
    }

    // Reads until the non-blocking pipe is empty, so the next poll blocks again instead of
    // returning at once.
    void DrainWakePipe() const
    {
        char bytes[64];
        while (::read(wakeRead, bytes, sizeof bytes) > 0) {
        }
    }

    std::deque<Message> TakeMessages()
    {
        std::lock_guard<std::mutex> guard(lock);
        // The whole queue is taken in one locked step and handled without the lock, so posting
        // never waits on drawing; messages posted meanwhile wait for the next pass.
        return std::exchange(queue, {});
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// Runs on the detached thread and owns everything that touches the window; only mShared is shared
// with the owner.
class SplashThread {
public:
    explicit SplashThread(std::shared_ptr<SplashScreen::Shared> shared) : mShared(std::move(shared)) {}

    void Run()
    {
        const SplashOptions& options = mShared->options;
        // The view is made on this thread, since a SplashView is used only by the thread that made
        // it.
        mView = options.makeView ? options.makeView(options)
                                 : std::make_unique<XlibSplashView>(options.display);
        std::string problem;
        if (!mView || !mView->Open(mShared->image, problem)) {
            Diagnostics::ReportProblemFormatted("splash: %s",
                                                problem.empty() ? "no window" : problem.c_str());
            mView.reset();
            // Failed also wakes Start, which answers SplashStart::Failed.
            mShared->SetState(ThreadState::Failed);
            return;
        }
        // The pixels are on the screen now; the thread no longer needs its copy.
        mShared->image.pixels = {};
        mShared->SetState(ThreadState::Shown);
        Loop();
        mView.reset();
        mShared->SetState(ThreadState::Ended);
    }

private:
    void Loop()
    {
        for (;;) {
            // The second descriptor is the X connection, so window events wake the loop as well as
            // posted messages.
            pollfd fds[2] = {{mShared->wakeRead, POLLIN, 0}, {mView->GetEventDescriptor(), POLLIN, 0}};
            // A view with no descriptor gives -1, and then only the wake pipe is watched.
            const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
            (void)::poll(fds, count, TimeoutMs());
            // Draining before taking the messages matters: a message posted after this drain
            // writes a fresh byte, so the next poll returns at once and nothing waits unhandled.
            mShared->DrainWakePipe();
            mView->HandleEvents();
            for (const Message& message : mShared->TakeMessages())
                if (!Handle(message))
                    return;
            TickIfDue();
        }
    }

    // Without a running clock-driven advance, poll waits with no timeout (-1) until a message or
    // an event comes.
    int TimeoutMs() const
    {
        if (mShared->options.manualTicks || !mProgress.IsAdvancing())
            return -1;
        // Rounding up keeps poll from waking just before the tick is due and spinning; 249.2 ms
        // left gives 250, and an overdue tick gives 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(mNextTick - Clock::now()).count();
        return static_cast<int>(std::max<int64_t>(left, 0));
    }

    void TickIfDue()
    {
        if (mShared->options.manualTicks)
            return;
        // A late wake-up makes the ticks it missed, as a timer would have done.
        while (mProgress.IsAdvancing() && Clock::now() >= mNextTick) {
            // The next time moves by whole periods, not from now, so the schedule holds; with a
            // 250 ms period and a wake-up 600 ms past the due time, three ticks run and the next
            // is due 750 ms after the missed one.
            mNextTick += mShared->options.tickPeriod;
            Tick();
        }
    }

    void Tick()
    {
        // Nothing is drawn when no advance runs.
        if (mProgress.Tick())
            mView->ShowBar(mProgress.GetPosition(), mColour);
    }

    // False for the message that ends the loop.
    bool Handle(const Message& message)
    {
        if (const auto* start = std::get_if<StartProgressMessage>(&message)) {
            mProgress.StartAdvance(start->start, start->end, start->seconds);
            // The first tick is due one period after the bar is drawn at start.
            mNextTick = Clock::now() + mShared->options.tickPeriod;
            mView->ShowBar(mProgress.GetPosition(), mColour);
        } else if (const auto* set = std::get_if<SetProgressMessage>(&message)) {
            mProgress.Set(set->position);
            mView->ShowBar(mProgress.GetPosition(), mColour);
        } else if (const auto* colour = std::get_if<SetBarColourMessage>(&message)) {
            // A colour alone makes the bar appear, at 0, as the header promises.
            if (!mProgress.IsShown())
                mProgress.Set(0);
            mColour = colour->colour;
            mView->ShowBar(mProgress.GetPosition(), mColour);
        } else if (std::holds_alternative<TickMessage>(message)) {
            // In manualTicks mode this is the only source of ticks; it also works beside the
            // clock.
            Tick();
        } else {
            // QuitMessage ends the loop; messages later in the same batch are dropped.
            return false;
        }
        return true;
    }

    std::shared_ptr<SplashScreen::Shared> mShared;
    std::unique_ptr<SplashView> mView;
    SplashProgress mProgress;
    uint32_t mColour = kDefaultBarColour;
    Clock::time_point mNextTick{};
};

}  // namespace

// No thread and no pipe yet; nothing runs until Start.
SplashScreen::SplashScreen(SplashImage image, SplashOptions options) : mShared(std::make_shared<Shared>())
{
    mShared->image = std::move(image);
    mShared->options = std::move(options);
}

SplashScreen::~SplashScreen()
{
    std::unique_lock<std::mutex> guard(mShared->lock);
    // Never started, so there is no thread to stop.
    if (mShared->state == ThreadState::NotStarted)
        return;
    // Post takes the same non-recursive mutex itself, so it must be released first.
    guard.unlock();
    (void)mShared->Post(QuitMessage{});
    guard.lock();
    // When the first Start already failed, Post drops the quit, and the predicate holds at once.
    const bool ended = mShared->changed.wait_for(guard, mShared->options.stopWait, [this] {
        return mShared->state == ThreadState::Ended || mShared->state == ThreadState::Failed;
    });
    if (!ended)
        Diagnostics::ReportProblem("splash: the splash thread did not end in time; it ends alone");
}

SplashStart SplashScreen::Start()
{
    std::unique_lock<std::mutex> guard(mShared->lock);
    // A repeated call waits only while the first call's thread is still starting.
    if (mShared->state != ThreadState::NotStarted) {
        mShared->changed.wait_for(guard, mShared->options.startWait,
                                  [this] { return mShared->state != ThreadState::Starting; });
        return mShared->state == ThreadState::Starting ? SplashStart::TimedOut : mShared->startResult;
    }
    // Checked before any pipe or thread exists, so a bad image costs nothing to undo.
    if (!mShared->image.IsValid()) {
        mShared->state = ThreadState::Failed;
        mShared->startResult = SplashStart::Failed;
        Diagnostics::ReportProblem("splash: no image to show");
        return SplashStart::Failed;
    }
    int fds[2];
    // Non-blocking is needed by both the drain loop and the writer; close-on-exec keeps the pipe
    // out of programs this process starts.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        mShared->state = ThreadState::Failed;
        Diagnostics::ReportProblemFormatted("splash: no wake pipe (errno %d)", errno);
        return SplashStart::Failed;
    }
    mShared->wakeRead = fds[0];
    mShared->wakeWrite = fds[1];
    mShared->state = ThreadState::Starting;
    guard.unlock();
    // The thread keeps the shared state alive; it is never joined, since it may outlive this object.
    std::thread([shared = mShared] { SplashThread(shared).Run(); }).detach();
    guard.lock();
    const bool answered = mShared->changed.wait_for(
        guard, mShared->options.startWait, [this] { return mShared->state != ThreadState::Starting; });
    if (!answered)
        return SplashStart::TimedOut;
    // Recorded under the lock for later calls of Start to answer.
    mShared->startResult = mShared->state == ThreadState::Failed ? SplashStart::Failed : SplashStart::Shown;
    return mShared->startResult;
}

void SplashScreen::StartProgress(uint16_t start, uint16_t end, int32_t seconds)
{
    (void)mShared->Post(StartProgressMessage{start, end, seconds});
}

bool SplashScreen::SetProgress(int32_t position)
{
    return mShared->Post(SetProgressMessage{position});
}

void SplashScreen::SetBarColour(uint32_t colour)
{
    (void)mShared->Post(SetBarColourMessage{colour});
}

void SplashScreen::PostTick()
{
    (void)mShared->Post(TickMessage{});
}

// Starting counts as running: the thread exists even before its window is up.
bool SplashScreen::IsRunning() const
{
    std::lock_guard<std::mutex> guard(mShared->lock);
    return mShared->state == ThreadState::Starting || mShared->state == ThreadState::Shown;
}

bool SplashScreen::IsDisplayNamed()
{
    // Only checks the variable; it does not try to open the display.
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

}  // namespace Platform::Splash
