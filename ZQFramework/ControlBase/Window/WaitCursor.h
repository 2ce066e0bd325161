// ZQ::LWaitCursor: the wait cursor and a status text on the active root window for one long operation.
#pragma once

#include "ZQFramework/ControlBase/Window/CursorHandle.h"
#include "ZQFramework/ObjectBase/RCPtr.h"

namespace ZQ {

class LRootWindow;

// A scope object on the user-interface thread: construction shows "UI_CURSOR_WAIT" on the active root
// window (else the main window), shows the text at once and runs an idle pass so both are on screen
// before the work starts; destruction puts the cursor back and posts the status bar's default text.
// Nested ones unwind in reverse order. Lives in the control base so that controls can use it.
class LWaitCursor {
public:
    explicit LWaitCursor(const char16_t* statusText);
    ~LWaitCursor();
    LWaitCursor(const LWaitCursor&) = delete;
    LWaitCursor& operator=(const LWaitCursor&) = delete;

private:
    // 0 when there was none, or the window has no native window.
    CursorHandle mPreviousCursor = 0;
    RCPtr<LRootWindow> mRootWindow;
};

}  // namespace ZQ
