// ZQ::LWaitCursor: set and restore the cursor of one root window around a long operation.
#include "ZQFramework/ControlBase/Window/WaitCursor.h"

#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

LWaitCursor::LWaitCursor(const char16_t* statusText)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Without an application nothing is set, and the destructor then finds a null window.
    if (!app)
        return;
    mRootWindow = app->GetActiveRootWindow();
    // Falls back to the root window at index 0 when none is active.
    if (!mRootWindow)
        mRootWindow = app->GetRootWindow(0);
    // The cursor that SetCursor returns is kept so the destructor can put it back.
    if (mRootWindow)
        mPreviousCursor = mRootWindow->SetCursor(app->GetCursor(WString(u"UI_CURSOR_WAIT")));
    (void)app->SetStatusText(WString(statusText ? statusText : u""), true);
    (void)app->Idle(true);
}

LWaitCursor::~LWaitCursor()
{
    if (mRootWindow)
        (void)mRootWindow->SetCursor(mPreviousCursor);
    if (LFrameworkApp* app = LFrameworkApp::GetInstance())
        (void)app->ResetStatusText(false);
    // Clearing the pointer drops the reference to the window that has been held since
    // construction.
    mRootWindow = nullptr;
}

}  // namespace ZQ
