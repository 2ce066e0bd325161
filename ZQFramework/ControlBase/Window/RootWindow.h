// ZQ::LRootWindow: the root of one native window's control tree: dirty region, focus, capture, cursor, modal end, idle step.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/CursorHandle.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/IWindowOSServices.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationQueue.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/Utilities/Graphics/RectList.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

// A distributor (controls register "NID_IDLE" and commands with it) and a queue delivering through
// itself (commands posted to it arrive in its idle step). Owned by its native window, whose
// services it holds uncounted. User-interface thread only, except the dirty region, which has its
// own lock.
class LRootWindow : public LNotificationDistributor, public LNotificationQueue {
public:
    // Makes the root window and links its queue to itself.
    static RCPtr<LRootWindow> Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* services);
    ~LRootWindow() override;

    // The screen position of the client origin and the client size, refreshed from the services.
    const RectL& GetClientRect();
    // The client width and height, refreshed.
    PointL GetClientSize();
    ZQRESULT InvalidateAll();
    // Clips a client rectangle to the client area, adds it to the dirty region under the lock and
    // invalidates it in the native window; nothing for an empty result.
    ZQRESULT AddDirtyRect(const RectL& rect);
    // Moves the dirty region into the list (the whole client area first when so marked).
    void TakeDirtyRegion(RectList& out);
    void SetWholeWindowDirty() { mWholeWindowDirty = true; }

    // Installs the tree's top control (null for none).
    ZQRESULT SetRootControl(const ControlRCPtr& control);
    // Installs the top-level control of that registered name made by the application's control
    // factory from the current skin; the empty name installs none.
    ZQRESULT CreateRootControl(const WString& controlName);
    const ControlRCPtr& GetRootControl() const { return mRootControl; }

    // The control under a client point and the point in its coordinates; null without a root
    // control. With updateHover the hover (and tool-tip) owner follows the result.
    virtual void FindControlAtPoint(ControlRCPtr& out, const PointL& point, PointL& localPoint,
                                    bool updateHover);

    // --- Painting (RootWindowPaint.cpp) ---------------------------------------------------------------
    // Draws the tree for the update rectangles; inside another paint of the renderer it invalidates
    // the window instead.
    ZQRESULT Paint(const RectList& updateRegion);
    // Draws the control in the pass (0 clipped, 1 unclipped), then its unclipped descendants above
    // it in ascending z-order.
    void PaintDeferred(const ControlRCPtr& control, const RectList& updateRegion, int32_t pass);
    // Marks the whole client area dirty and has the native window paint at once.
    ZQRESULT RedrawAllNow();

    // --- Pointer, keys, focus, sizes, drops (RootWindowInput.cpp) -------------------------------------
    // Only the capture control can be hovered while one holds the capture.
    void SetHoverControl(const ControlRCPtr& control);
    const ControlRCPtr& GetToolTipControl() const { return mToolTipControl; }
    // action 0 press, 1 release, 2 double click; button 1, 2 or 4; client coordinates.
    ZQRESULT ProcessMouseButton(int32_t action, uint32_t button, uint32_t modifiers, const PointL& point,
                                int32_t pointerId);
    ZQRESULT ProcessMouseMove(const PointL& point, uint32_t modifiers, int32_t pointerId);
    // direction 0 and 1 vertical, 2 and 3 horizontal.
    ZQRESULT ProcessMouseWheel(const PointL& point, uint32_t modifiers, int32_t direction);
    ZQRESULT ProcessCaptureLost();
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param);
    ZQRESULT FocusNextWindow(const RCPtr<LKeyParam>& param);
    ZQRESULT ProcessWindowFocus();
    ZQRESULT ProcessWindowFocusLost();
    // Limits a proposed client size by the root control's layout; 1 when it changed, else 0.
    int32_t ClampClientSize(SizeL& size);
    ZQRESULT ProcessWindowResize(const SizeL& size);
    // The window's close box on a window that is not the main one: a root control that the installed
    // close-request handler takes (a dialog, which closes itself with the cancel result), else the end of
    // the modal loop with 0.
    ZQRESULT RequestClose();
    // What a close request does with the root control; false when the handler does not take it. The
    // control library installs it (the dialog lives above this layer); none until then.
    using CloseRequestHandler = bool (*)(LControl& rootControl);
    static void SetCloseRequestHandler(CloseRequestHandler handler);
    uint32_t GetPointerButtons(int32_t pointerId) const
    {
        return pointerId >= 0 && pointerId < 10 ? mPointerButtons[pointerId] : 0;
    }
    ZQRESULT DragEnter(const RCPtr<FileNameList>& files);
    bool DragOver(const PointL& point);
    ZQRESULT DragLeave();
    // 0 when the target took the files; 1 without a target.
    ZQRESULT Drop();
    const ControlRCPtr& GetDropTargetControl() const { return mDropTargetControl; }

    // E_INVALIDARG for null; the previous capture control loses the capture first.
    ZQRESULT SetCaptureControl(const ControlRCPtr& control);
    ZQRESULT ReleaseCaptureControl();
    const ControlRCPtr& GetCaptureControl() const { return mCaptureControl; }
    void SetFocusControl(const ControlRCPtr& control);
    const ControlRCPtr& GetFocusControl() const { return mFocusControl; }
    // Remembers the focus control and clears it (the window lost the keyboard focus).
    void SaveFocusControl();
    const ControlRCPtr& GetSavedFocusControl() const { return mSavedFocusControl; }
    const ControlRCPtr& GetHoverControl() const { return mHoverControl; }

    // Ctrl 0x1, Shift 0x8, Alt 0x40 from the application's key state.
    uint32_t GetKeyModifiers();
    uint32_t GetMouseButtons();
    // Client coordinates.
    PointL GetMousePosition();
    // The previous cursor; 0 stands for the skin's arrow cursor.
    CursorHandle SetCursor(CursorHandle cursor);
    void SetTextInputActive(bool active, const ControlRCPtr& control, int32_t value);
    // Moves the native window's client area when the rectangle differs.
    ZQRESULT SetWindowRect(const RectL& rect);
    void SetDisplayRect(const RectL& windowRect, const RectL& displayRect);
    const RectL& GetDisplayRect() const { return mDisplayRect; }
    // Asks the modal loop to end with the result at the next idle step; E_FAIL without services.
    ZQRESULT EndModal(int32_t result);
    bool IsEndModalRequested() const { return mEndModalRequested; }
    // Delivers the queued notifications ("NID_IDLE" too when first), then ends the modal loop
    // when asked; true while notifications are pending.
    bool ProcessIdle(bool first);

    // The window shown modally over this one.
    void SetModalWindow(const RCPtr<LRootWindow>& modalWindow) { mModalWindow = modalWindow; }
    const RCPtr<LRootWindow>& GetModalWindow() const { return mModalWindow; }

    IWindowOSServices* GetOSServices() const { return mOSServices; }
    // Delivers to this window's queue; holds the root control's "GHK" keys.
    const RCPtr<LGlobalHotKeyManager>& GetHotKeyManager() const { return mHotKeyManager; }
    const RCPtr<LRenderer>& GetRenderer() const { return mRenderer; }

    // Drops every client, forgets the services, uninstalls the root control and shuts the queue.
    ZQRESULT ReleaseInternalReferences() override;

protected:
    // Subclasses (tests choosing hit results) are made like Create does: construct, then LinkQueue.
    LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services);
    static void LinkQueue(LRootWindow& rootWindow);

private:
    RCPtr<LRenderer> mRenderer;
    IWindowOSServices* mOSServices = nullptr;
    RectL mClientRect{0, 0, 1024, 768};
    ControlRCPtr mRootControl;
    RectList mDirtyRegion;
    Mutex mDirtyLock;
    bool mWholeWindowDirty = false;
    uint32_t mDoubleClickButtons = 0;
    ControlRCPtr mFocusControl;
    ControlRCPtr mSavedFocusControl;
    ControlRCPtr mHoverControl;
    ControlRCPtr mDropTargetControl;
    ControlRCPtr mToolTipControl;
    ControlRCPtr mCaptureControl;
    bool mEndModalRequested = false;
    int32_t mModalResult = 0;
    uint32_t mPointerButtons[10] = {};
    RCPtr<FileNameList> mDraggedFiles;
    bool mDropAccepted = false;
    RectL mDisplayRect{};
    RCPtr<LRootWindow> mModalWindow;
    // Whether an internal reference is counted for the installed root control.
    bool mRootControlCounted = false;
    RCPtr<LGlobalHotKeyManager> mHotKeyManager;
};

using RootWindowRCPtr = RCPtr<LRootWindow>;

}  // namespace ZQ
