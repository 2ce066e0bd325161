// The modal dialog tests' application: DoModal runs the control in a headless native window under the control base's modal loop, with the test's script at every idle pass.
#pragma once

#include <cstdint>
#include <functional>

#include "ControlsTestApp.h"
#include "Platform/Window/HeadlessWindowSystem.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQTest {

// Owns a hidden main window (the first root window, as in the program) on a headless window system.
// DoModal makes a child window of the control's size over it, installs the control as its root control
// and runs the window's modal loop; the loop's idle passes call the script with the pass number (from
// 1), after stepping the fake clock by one idle period. A script that never ends the loop is stopped
// after kMaxPasses with kGaveUp. User-interface thread only.
class ModalTestApp : public ControlsTestApp {
public:
    using Script = std::function<void(int32_t pass)>;
    static constexpr int32_t kMaxPasses = 400;
    static constexpr int32_t kGaveUp = -99;
    static constexpr int32_t kIdleStepMs = 33;

    ModalTestApp();
    ~ModalTestApp() override;

    void SetScript(Script script) { mScript = std::move(script); }
    int32_t DoModal(const ZQ::RCPtr<ZQ::LControl>& control, bool flag) override;
    bool Idle(bool first) override;

    // --- Input for the running modal window, in its client coordinates ------------------------------------
    // A move, a press and a release of the left button at the centre of the control.
    void Click(const ZQ::ControlRCPtr& control);
    // The window's close box.
    void CloseWindow();

    Platform::HeadlessWindowSystem& GetSystem() { return mSystem; }
    const ZQ::RCPtr<ZQ::LRootWindow>& GetModalRoot() const { return mModalRoot; }
    int32_t GetIdlePasses() const { return mPasses; }
    bool IsModalRunning() const { return mModalWindow != nullptr; }

private:
    void Inject(Platform::WindowInput input);

    Platform::HeadlessWindowSystem mSystem;
    ZQ::OSWindow* mMainWindow = nullptr;
    ZQ::OSWindow* mModalWindow = nullptr;
    ZQ::RCPtr<ZQ::LRootWindow> mModalRoot;
    Script mScript;
    int32_t mPasses = 0;
};

}  // namespace ZQTest
