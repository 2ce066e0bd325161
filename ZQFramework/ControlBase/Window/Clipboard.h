// ZQ::LClipboard: the application's clipboard: edit requests for the focus control, and text or in-process objects.
#pragma once

#include <cstdint>

#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace Platform {
class WindowSystem;
}

namespace ZQ {

class LRootWindow;

// Edit commands of CanPerformEdit and PerformEdit.
enum EditCommand : int32_t { kEditDelete = 0, kEditCut = 1, kEditCopy = 2, kEditPaste = 3 };

// Text goes to the system clipboard; any other object stays in `content` while the window system
// reports that this process owns the clipboard (the system then holds an empty text), so another
// copy of the program never hands us an object it does not have. The clipboard is read only when
// asked for (a paste) and only while another program owns it. User-interface thread only.
class LClipboard : public LNotificationClient {
public:
    static RCPtr<LClipboard>& Create(RCPtr<LClipboard>& out);

    // Registers the four edit requests on the default notification center; raises "Failed Result"
    // when one is refused.
    void Initialize();
    // The window system whose clipboard is used; none (the default) makes every write fail.
    void SetWindowSystem(Platform::WindowSystem* system) { mSystem = system; }

    bool CanPerformEdit(int32_t command);
    // The edit target's result, or 1 when nothing can perform the command now.
    ZQRESULT PerformEdit(int32_t command);

    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributor,
                                 const ConstNotificationRCPtr& notification) override;

    // Our own content while we own the clipboard; else the text on it (the previous wrapper
    // when the text did not change since the last read), or null without text.
    RCPtr<LRefCountedObject>& GetText(RCPtr<LRefCountedObject>& out);
    // 0 on success, E_FAIL when the clipboard could not be written, 1 while another SetText runs.
    // Null forgets the content without touching the system clipboard.
    ZQRESULT SetText(const RCPtr<LRefCountedObject>& content);

    bool IsInitialized() const { return mInitialized; }

private:
    LClipboard() = default;
    // The focus control's edit target in the top visible root window, or null.
    RCPtr<class LControl> FindEditTarget() const;

    RCPtr<LRefCountedObject> mContent;
    // Whether mContent is the wrapper of the text last read from another program.
    bool mContentFromRead = false;
    bool mInitialized = false;
    bool mBusy = false;
    Platform::WindowSystem* mSystem = nullptr;
};

}  // namespace ZQ
