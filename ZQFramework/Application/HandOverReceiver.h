// ZQ::LHandOverReceiver: brings a command line that a second copy handed over onto the user-interface thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ZQFramework/Notification/NotificationClient.h"

namespace ZQ {

class LFrameworkApp;

// The single-instance acceptor thread calls Post with each line; the line waits in a process-wide
// list, and a notification on the default center's queue wakes the user-interface thread, where this
// receiver takes every waiting line once the main window exists: the main window is restored and
// raised, then the topmost modal window, and while the main window is enabled the application's
// ProcessForwardedCommandLine gets the line.
class LHandOverReceiver : public LNotificationClient {
public:
    static constexpr const char16_t* kNotificationName = u"NID_FORWARDED_COMMAND_LINE";

    // Any thread: keeps the line (UTF-8) and wakes the user-interface thread.
    static void Post(std::string line);
    // The lines waiting (tests).
    static std::vector<std::string> TakeWaiting();

    // Registers with the default notification center for the wake-up.
    void Start();
    // Delivers the waiting lines when the application has a main window; else they keep waiting.
    void DeliverWaiting();

    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr) override;

    // One line to the application's windows (see above).
    static void Deliver(LFrameworkApp& app, std::string_view line);
};

}  // namespace ZQ
