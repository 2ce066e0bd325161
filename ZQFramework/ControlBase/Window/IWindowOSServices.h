// ZQ::IWindowOSServices: the window services through which the root window and the controls reach the platform.
#pragma once

#include <cstdint>

#include "Platform/Window/WindowHandle.h"
#include "ZQFramework/ControlBase/Window/CursorHandle.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Implemented by the native window, which owns the root window that holds this face uncounted.
// Rectangles are {x, y, width, height}. User-interface thread only.
class IWindowOSServices {
public:
    // E_FAIL without a native window.
    virtual ZQRESULT SetTitle(const WString& title) = 0;
    virtual ZQRESULT InvalidateAll() = 0;
    virtual ZQRESULT InvalidateRect(const RectL& rect) = 0;
    // Leaves the out rectangle unchanged when the system's rectangle is inverted.
    virtual ZQRESULT GetClientRect(RectL& rect) = 0;
    virtual PointL ScreenToClient(const PointL& point) = 0;
    virtual PointL ClientToScreen(const PointL& point) = 0;
    // The client area's screen position and size; the frame is added around it.
    virtual ZQRESULT SetClientRect(const RectL& rect) = 0;
    // 1 when the window was visible before, else 0.
    virtual int32_t Show(bool show) = 0;
    virtual ZQRESULT RedrawNow() = 0;
    virtual ZQRESULT BringToTop() = 0;
    virtual ZQRESULT SetTopmost(bool topmost) = 0;
    // Ends the modal loop with the result, or destroys a window that runs none.
    virtual ZQRESULT EndModal(int32_t result) = 0;
    virtual int32_t RunModal() = 0;
    virtual bool IsModal() = 0;
    virtual bool IsActive() = 0;
    virtual bool HasFocus() = 0;
    virtual ZQRESULT SetFocus() = 0;
    // The previous cursor.
    virtual CursorHandle SetCursor(CursorHandle cursor) = 0;
    // Client coordinates.
    virtual PointL GetMousePosition() = 0;
    // 1 left, 2 middle, 4 right.
    virtual uint32_t GetMouseButtons() = 0;
    virtual Platform::WindowHandle GetNativeHandle() = 0;
    // A text box gained (true) or lost the focus; the value is passed on unchanged.
    virtual void SetTextInputActive(bool active, int32_t value) = 0;

protected:
    ~IWindowOSServices() = default;
};

}  // namespace ZQ
