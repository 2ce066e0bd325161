// The modal dialog tests' application: a headless main window, modal child windows run by the control base's loop, and scripted input from the idle passes.
#include "ModalRun.h"

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Renderer/Renderer.h"

namespace ZQTest {

using namespace ZQ;

ModalTestApp::ModalTestApp()
{
    // The GDI renderer is registered before any window asks for the Cairo type.
    RegisterGDIRenderer();
    mMainWindow = new OSWindow(mSystem);
    Platform::WindowOptions options;
    options.title = "Main";
    options.clientRect = {0, 0, 640, 360};
    // When the window or its renderer fails, the main window is dropped and mMainWindow stays
    // null, so every later DoModal answers E_FAIL.
    if (!mMainWindow->Create(options) || mMainWindow->CreateRenderer(LRenderer::kTypeCairo) != S_OK) {
        delete mMainWindow;
        mMainWindow = nullptr;
    }
}

ModalTestApp::~ModalTestApp()
{
    delete mMainWindow;
}

int32_t ModalTestApp::DoModal(const RCPtr<LControl>& control, bool)
{
    // Only one modal window at a time: a nested call, a null control or no main window answers
    // E_FAIL.
    if (!control || !mMainWindow || mModalWindow)
        return E_FAIL;
    auto* window = new OSWindow(mSystem);
    Platform::WindowOptions options;
    options.title = control->GetName().ToUtf8().GetString();
    // The window sits at (120, 80) with the control's current size, truncated to whole pixels.
    options.clientRect = {120, 80, static_cast<int32_t>(control->GetRect().width),
                          static_cast<int32_t>(control->GetRect().height)};
    options.parent = mMainWindow->GetHandle();
    if (!window->Create(options) || window->CreateRenderer(LRenderer::kTypeCairo) != S_OK) {
        delete window;
        return E_FAIL;
    }
    mModalRoot = window->GetRootWindow();
    // On failure the window is deleted here, since its loop never ran.
    if (mModalRoot->SetRootControl(control) < 0) {
        delete window;
        mModalRoot = nullptr;
        return E_FAIL;
    }
    (void)control->UpdateLayout();
    mModalWindow = window;
    // The pass count restarts with each run, so a script sees pass 1 first.
    mPasses = 0;
    // The window deletes itself when its loop returns.
    const int32_t result = window->RunModal();
    // Cleared after the loop, so Idle and Inject stop acting on the deleted window.
    mModalWindow = nullptr;
    mModalRoot = nullptr;
    return result;
}

bool ModalTestApp::Idle(bool first)
{
    if (mModalWindow && mModalRoot) {
        ++mPasses;
        // The clock steps before the script runs; on pass 401 the loop is ended with kGaveUp
        // instead of running the script.
        StepMs(kIdleStepMs);
        if (mPasses > kMaxPasses)
            (void)mModalRoot->EndModal(kGaveUp);
        else if (mScript)
            mScript(mPasses);
    }
    // The base idle step runs on every pass, modal or not.
    return ControlsTestApp::Idle(first);
}

void ModalTestApp::Inject(Platform::WindowInput input)
{
    if (!mModalWindow)
        return;
    // Input is addressed to the modal window by its handle; with no modal window running it is
    // dropped.
    input.windowId = static_cast<uint32_t>(mModalWindow->GetHandle());
    mSystem.Inject(input);
}

void ModalTestApp::Click(const ControlRCPtr& control)
{
    if (!control)
        return;
    const PointD origin = control->GetRootPosition();
    const Platform::WindowPoint centre{static_cast<int32_t>(origin.x + control->GetRect().width / 2),
                                       static_cast<int32_t>(origin.y + control->GetRect().height / 2)};
    Platform::WindowInput move;
    move.kind = Platform::WindowInputKind::MouseMove;
    move.point = centre;
    Inject(move);
    // Action 0 presses and 1 releases button 1, the left button.
    for (const int32_t action : {0, 1}) {
        Platform::WindowInput button;
        button.kind = Platform::WindowInputKind::MouseButton;
        button.action = action;
        button.button = 1;
        button.point = centre;
        Inject(button);
    }
}

void ModalTestApp::CloseWindow()
{
    Platform::WindowInput close;
    close.kind = Platform::WindowInputKind::CloseRequested;
    Inject(close);
}

}  // namespace ZQTest
