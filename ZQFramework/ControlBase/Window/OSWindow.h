// ZQ::OSWindow: the native top-level window of a control tree, over the platform window service.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Window/WindowClient.h"
#include "Platform/Window/WindowSystem.h"
#include "ZQFramework/ControlBase/Window/IWindowOSServices.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"
#include "ZQFramework/Renderer/Renderer.h"

namespace ZQ {

// Owns its root window, its renderer and its render context, and turns the window service's input
// records into root-window events. Made with new; it deletes itself when its RunModal returns, or in
// EndModal when it runs no loop. User-interface thread only.
class OSWindow : public IWindowOSServices, public Platform::WindowClient {
public:
    // Cursor ids: the system's arrow and friends, and the program's two drop cursors.
    static constexpr int32_t kCursorDropMove = 102;
    static constexpr int32_t kCursorDropCopy = 103;
    static constexpr int32_t kCursorArrow = 32512;
    static constexpr int32_t kCursorIBeam = 32513;
    static constexpr int32_t kCursorWait = 32514;
    static constexpr int32_t kCursorCross = 32515;
    static constexpr int32_t kCursorUpArrow = 32516;
    static constexpr int32_t kCursorSizeNWSE = 32642;
    static constexpr int32_t kCursorSizeNESW = 32643;
    static constexpr int32_t kCursorSizeWE = 32644;
    static constexpr int32_t kCursorSizeNS = 32645;
    static constexpr int32_t kCursorSizeAll = 32646;
    static constexpr int32_t kCursorNo = 32648;
    static constexpr int32_t kCursorHand = 32649;
    static constexpr int32_t kCursorAppStarting = 32650;
    static constexpr int32_t kCursorHelp = 32651;
    // The period of the window timer that keeps idle work going.
    static constexpr uint32_t kTickMs = 33;

    explicit OSWindow(Platform::WindowSystem& system);
    OSWindow(const OSWindow&) = delete;
    OSWindow& operator=(const OSWindow&) = delete;
    virtual ~OSWindow();

    // Makes the native window (hidden until shown); false when the service could not.
    bool Create(const Platform::WindowOptions& options);
    // A renderer of that type for this window, with the window timer; then SetRenderer.
    ZQRESULT CreateRenderer(int32_t rendererType);
    // Takes the renderer, makes the render context and the root window and registers it.
    ZQRESULT SetRenderer(const RCPtr<LRenderer>& renderer);
    const RCPtr<LRootWindow>& GetRootWindow() const { return mRootWindow; }
    const RCPtr<LRenderContextInfo>& GetRenderContext() const { return mRenderContext; }
    Platform::WindowHandle GetHandle() const { return mHandle; }
    // Where the main window's placement record goes when it is destroyed (the shell writes it into
    // the profile section of the instance, entry "WP").
    void SetPlacementWriter(std::function<void(std::span<const uint8_t>)> writer)
    {
        mPlacementWriter = std::move(writer);
    }
    // A second copy's command line, UTF-8 bounded by its byte count; passed on while enabled.
    void ProcessHandOver(std::string_view utf8);
    // Shows the window as it was before it was minimised.
    ZQRESULT Restore();
    // Proposed client size to the root control's limits; true when it changed.
    bool LimitClientSize(Platform::WindowSize& size);
    // Saves the main window's placement and destroys the native window.
    void DestroyWindow();

    // The cursor of an id (see above); 0 when the service cannot make it.
    static CursorHandle LoadCursor(Platform::WindowSystem& system, int32_t cursorId);

    // --- IWindowOSServices ------------------------------------------------------------------------------
    ZQRESULT SetTitle(const WString& title) override;
    ZQRESULT InvalidateAll() override;
    ZQRESULT InvalidateRect(const RectL& rect) override;
    ZQRESULT GetClientRect(RectL& rect) override;
    PointL ScreenToClient(const PointL& point) override;
    PointL ClientToScreen(const PointL& point) override;
    ZQRESULT SetClientRect(const RectL& rect) override;
    int32_t Show(bool show) override;
    ZQRESULT RedrawNow() override;
    ZQRESULT BringToTop() override;
    ZQRESULT SetTopmost(bool topmost) override;
    ZQRESULT EndModal(int32_t result) override;
    int32_t RunModal() override;
    bool IsModal() override { return mIsModal; }
    bool IsActive() override;
    bool HasFocus() override;
    ZQRESULT SetFocus() override;
    CursorHandle SetCursor(CursorHandle cursor) override;
    PointL GetMousePosition() override;
    uint32_t GetMouseButtons() override;
    Platform::WindowHandle GetNativeHandle() override { return mHandle; }
    void SetTextInputActive(bool active, int32_t value) override;

    // --- Platform::WindowClient -----------------------------------------------------------------------
    void HandleWindowInput(const Platform::WindowInput& input) override;
    void PaintWindow(const std::vector<Platform::WindowRect>& updateRects) override;
    bool IdleWindow(int32_t idleCount) override;

private:
    bool IsMainWindow() const;
    void UpdateDisplayRect();
    void UpdateSizeLimits();
    void ProcessButton(const Platform::WindowInput& input);
    void ProcessResize(const Platform::WindowInput& input);
    void ProcessMove();
    void ProcessClose();
    void ProcessDrop(const Platform::WindowInput& input);
    void DeliverKey(const KeyCode& key);
    // Hands the window's current surface to a Cairo render context.
    void AttachSurface();

    Platform::WindowSystem& mSystem;
    Platform::WindowHandle mHandle = Platform::WindowHandle::Null;
    RCPtr<LRootWindow> mRootWindow;
    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mRenderContext;
    PointL mMousePosition{};
    uint32_t mMouseButtons = 0;
    uint32_t mPressCount = 0;
    bool mHasCapture = false;
    bool mIsModal = false;
    bool mWasOutsideScreen = false;
    bool mHasTimer = false;
    std::function<void(std::span<const uint8_t>)> mPlacementWriter;
};

}  // namespace ZQ
