// ZQ::LHandOverReceiver: the waiting lines, the wake-up notification and the main window's restore and raise.
#include "ZQFramework/Application/HandOverReceiver.h"

#include <mutex>
#include <utility>

#include "Platform/Window/WindowSystem.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

struct WaitingLines {
    std::mutex lock;
    std::vector<std::string> lines;
};

// Immortal: the acceptor thread may post until the very end.
WaitingLines& Waiting()
{
    static WaitingLines* const waiting = new WaitingLines;
    return *waiting;
}

}  // namespace

// Runs on the acceptor thread. The line is stored under the lock before any wake-up, so whoever
// the wake-up reaches finds it already in the list.
void LHandOverReceiver::Post(std::string line)
{
    {
        WaitingLines& waiting = Waiting();
        std::lock_guard<std::mutex> guard(waiting.lock);
        waiting.lines.push_back(std::move(line));
    }
    // Without a default center no notification goes out. The line still waits and is picked up by
    // the next DeliverWaiting.
    if (const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter())
        (void)center->Post(LNotification::Create(kNotificationName));
    // The queue's own wake-up may not be installed yet; the pump must see the line at once.
    Platform::WakeEventLoop();
}

// std::exchange takes the whole list and leaves it empty under one lock. A Post racing with a
// delivery therefore lands in the next batch and is never delivered twice.
std::vector<std::string> LHandOverReceiver::TakeWaiting()
{
    WaitingLines& waiting = Waiting();
    std::lock_guard<std::mutex> guard(waiting.lock);
    return std::exchange(waiting.lines, {});
}

void LHandOverReceiver::Start()
{
    // Only notifications whose id matches kNotificationName are handled (see ReceiveNotification).
    const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter();
    (void)RegisterForNotification(center, kNotificationName, 0);
}

void LHandOverReceiver::DeliverWaiting()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Returning before TakeWaiting leaves the lines queued until a main window exists.
    if (!app || !app->GetRootWindow(0))
        return;
    for (const std::string& line : TakeWaiting())
        Deliver(*app, line);
}

NHRESULT LHandOverReceiver::ReceiveNotification(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr& notificationRCPtr)
{
    if (!notificationRCPtr ||
        notificationRCPtr->GetID() != LNotification::GetNotificationID(kNotificationName))
        return NH_FORWARD_TO_BASE;
    DeliverWaiting();
    return NH_HANDLED;
}

void LHandOverReceiver::Deliver(LFrameworkApp& app, std::string_view line)
{
    const RCPtr<LRootWindow> main = app.GetRootWindow(0);
    IWindowOSServices* mainServices = main ? main->GetOSServices() : nullptr;
    if (!mainServices) {
        gDebugLog.WriteNarrow("LHandOverReceiver: no main window for a forwarded command line\n");
        return;
    }
    // BringToTop goes through the interface, but Restore and ProcessHandOver need an OSWindow.
    // When the cast fails, the main window is only raised.
    auto* mainWindow = dynamic_cast<OSWindow*>(mainServices);
    (void)mainServices->BringToTop();
    if (mainWindow)
        (void)mainWindow->Restore();
    // Counts down from the last window to index 1, skipping the main window at 0. With 3 windows
    // it visits 2, then 1; with 1 window it visits none. Raising the highest-indexed modal window
    // after the main one keeps it above the main window.
    for (uint32_t index = app.GetRootWindowCount(); index-- > 1;) {
        const RCPtr<LRootWindow> window = app.GetRootWindow(index);
        IWindowOSServices* services = window ? window->GetOSServices() : nullptr;
        if (services && services->IsModal()) {
            (void)services->BringToTop();
            break;
        }
    }
    if (mainWindow)
        mainWindow->ProcessHandOver(line);
}

}  // namespace ZQ
