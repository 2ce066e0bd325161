// The main screen's test kit: the scripted engine's answers, the hand clock and the headless window with the program's skin.
#include "ScreenTestSupport.h"

#include "Panel/Engine/UpdateProcessor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/IWindowOSServices.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

namespace ZQTest {

// The conversion goes through UTF-8, so any character survives.
std::string Narrow(const ZQ::WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

namespace {

ZQ::WString Wide(const std::string& text)
{
    // Each byte is widened to one char16_t, so only ASCII text comes through unchanged. A
    // multi-byte UTF-8 character would turn into several units.
    return ZQ::WString(std::u16string(text.begin(), text.end()).c_str());
}

}  // namespace

// --- the scripted engine --------------------------------------------------------------------------------

size_t FakeUpdateEngine::Count(const std::string& call) const
{
    // Entries must match exactly, so "SelectDevice 2" is counted apart from "SelectDevice 0".
    size_t count = 0;
    for (const std::string& made : calls)
        count += made == call ? 1 : 0;
    return count;
}

ZQRESULT FakeUpdateEngine::SetDeviceDefinitions(const ZQ::IArray<DeviceDefinition>&)
{
    calls.push_back("SetDeviceDefinitions");
    return S_OK;
}

ZQRESULT FakeUpdateEngine::FindDevices()
{
    calls.push_back("FindDevices");
    return S_OK;
}

ZQRESULT FakeUpdateEngine::SelectDevice(int32_t index)
{
    calls.push_back("SelectDevice " + std::to_string(index));
    return S_OK;
}

ZQRESULT FakeUpdateEngine::GetCurrentDeviceErrorCode(int32_t& code) const
{
    // Outside DeviceCannotBeUpdated, the code is zeroed and the call fails, whatever errorCode
    // holds.
    code = deviceState == DeviceCannotBeUpdated ? errorCode : 0;
    return deviceState == DeviceCannotBeUpdated ? S_OK : E_FAIL;
}

ZQRESULT FakeUpdateEngine::GetCurrentDeviceFirmwareVersionText(ZQ::WString& text) const
{
    // "N/A" with a failure is returned for states ordered at or below
    // DevicesAvailableNoneSelected, and also when no version is scripted.
    if (deviceState <= DevicesAvailableNoneSelected || deviceVersion.empty()) {
        text = ZQ::WString(u"N/A");
        return E_FAIL;
    }
    text = Wide(deviceVersion);
    return S_OK;
}

ZQRESULT FakeUpdateEngine::RefreshCurrentDevice()
{
    calls.push_back("RefreshCurrentDevice");
    // A scene can set onRefresh to change the state when the screen refreshes. Without it the call
    // simply succeeds.
    return onRefresh ? onRefresh() : S_OK;
}

ZQRESULT FakeUpdateEngine::StartEnterUpdateMode()
{
    calls.push_back("StartEnterUpdateMode");
    // The device moves to the scripted state and the state change is notified.
    SetDeviceState(static_cast<DeviceState>(stateAfterEnterUpdateMode), false);
    return S_OK;
}

ZQRESULT FakeUpdateEngine::StartFirmwareUpdate()
{
    calls.push_back("StartFirmwareUpdate");
    // Outside update mode the call fails and leaves updateState alone. Otherwise it marks the
    // update Running and notifies the move to UpdateInProgress.
    if (deviceState != DeviceInUpdateMode)
        return E_FAIL;
    updateState = Running;
    SetDeviceState(UpdateInProgress, false);
    return S_OK;
}

ZQRESULT FakeUpdateEngine::AbortUpdate()
{
    calls.push_back("AbortUpdate");
    return S_OK;
}

ZQRESULT FakeUpdateEngine::SetFirmwareFilePath(const ZQ::WString& path)
{
    calls.push_back("SetFirmwareFilePath " + Narrow(path));
    return S_OK;
}

ZQRESULT FakeUpdateEngine::GetFirmwareFileVersionText(ZQ::WString& text) const
{
    // On failure the text is left as it was.
    if (fileState != FileFoundVersionKnown)
        return E_FAIL;
    text = Wide(fileVersion);
    return S_OK;
}

void FakeUpdateEngine::SetDeviceState(DeviceState state, bool silent)
{
    calls.push_back("SetDeviceState " + std::to_string(state));
    // The old state is saved before it is overwritten, so the notification carries both states.
    // With silent set, only the call and the new value are recorded.
    const auto old = static_cast<DeviceState>(deviceState);
    deviceState = state;
    if (!silent)
        NotifyDeviceStateChange(state, old);
}

ZQRESULT FakeUpdateEngine::GetDeviceErrorCode(int32_t, int32_t& code) const
{
    // The device index is ignored, and unlike GetCurrentDeviceErrorCode, the code is returned in
    // any state.
    code = errorCode;
    return S_OK;
}

// --- the hand clock -----------------------------------------------------------------------------------------

ScreenClock HandClock::Make()
{
    ScreenClock clock;
    // Both lambdas capture this, so the hand clock must outlive the ScreenClock made here.
    clock.now = [this] { return now; };
    clock.sleep = [this](std::chrono::milliseconds step) {
        // Sleeping never waits. It records the step and advances now, then runs onSleep, which
        // therefore already sees the later time.
        sleeps.push_back(step);
        now += step;
        if (onSleep)
            onSleep();
    };
    return clock;
}

// --- the screen in its window ------------------------------------------------------------------------------

void ScreenTest::SetUp()
{
    // The renderer is registered before any window is made.
    ZQ::RegisterGDIRenderer();
    // The engine exists from SetUp, so a test can script its fields before calling Open.
    mEngine = ZQ::RCPtr<FakeUpdateEngine>(new FakeUpdateEngine(mTiming));
}

void ScreenTest::TearDown()
{
    // mScreen is cleared first. The application is shut down before the factory is uninstalled,
    // and the notification center is emptied so nothing posted leaks into the next test.
    mScreen = nullptr;
    if (mApplication) {
        (void)mApplication->Shutdown();
        mApplication.reset();
    }
    if (mFactory)
        mFactory->Uninstall();
    mFactory = nullptr;
    if (const ZQ::NotificationCenterRCPtr center =
            ZQ::LNotificationCenterManager::GetDefaultNotificationCenter())
        (void)center->Clear();
    mEngine = nullptr;
}

bool ScreenTest::Open(const std::string& commandLine)
{
    ZQ::LControlFactory::Create(mFactory, ZQ::WString(u"::"));
    if (mFactory->LoadApplicationDescriptor(ZQ::WString(u"::"), 0x0409) < 0) {
        ADD_FAILURE() << "the program's descriptor did not load";
        return false;
    }
    // The factory is installed only once the descriptor has loaded.
    mFactory->Install();
    ZQ::ConstRCPtr<ZQ::LStringTable> strings;
    ZQ::LControlFactory::CreateFrameworkStringTable(strings);
    ZQ::ApplicationPlatform platform;
    platform.windowSystem = &mSystem;
    // The framework's milliseconds come from the hand clock, truncated to 32 bits; 1500 ms on the
    // hand clock reads as 1500.
    platform.millisecondClock = [this] {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(mClock.now.time_since_epoch()).count());
    };
    LApplication::Options options;
    options.clock = mClock.Make();
    // Copies are captured, so the processor factory does not depend on the fixture's members.
    const ZQ::RCPtr<FakeUpdateEngine> engine = mEngine;
    const EngineTiming timing = mTiming;
    options.makeProcessor = [engine, timing](LApplication&) {
        return ZQ::RCPtr<LUpdateProcessor>(new LUpdateProcessor(engine, ZQ::WString(u"/nowhere"), timing));
    };
    mApplication = std::make_unique<LApplication>(mFactory, strings, Wide(commandLine), platform, options);
    // Short-circuiting means the window is not created if start-up fails.
    if (mApplication->RunApplicationStartup() < 0 || mApplication->CreateMainWindow(1) < 0) {
        ADD_FAILURE() << "start-up or the main window failed";
        return false;
    }
    const ZQ::RCPtr<ZQ::LRootWindow> root = mApplication->GetRootWindow(0);
    if (!root || root->CreateRootControl(ZQ::WString(u"mainControl")) < 0) {
        ADD_FAILURE() << "the main control was not made";
        return false;
    }
    mScreen = dynamic_cast<ZQ::LMainControl*>(root->GetRootControl().Get());
    if (!mScreen) {
        ADD_FAILURE() << "the root control is no LMainControl";
        return false;
    }
    (void)root->GetOSServices()->Show(true);
    // The log is emptied so tests count only the calls made after opening.
    mEngine->calls.clear();
    return true;
}

void ScreenTest::Idle(int passes)
{
    // Only the first pass passes true to the application's Idle.
    for (int i = 0; i < passes; ++i)
        (void)mApplication->Idle(i == 0);
}

void ScreenTest::PostDeviceState(int32_t state)
{
    const auto old = static_cast<LUpdateEngineInterface::DeviceState>(mEngine->deviceState);
    mEngine->deviceState = state;
    // Unlike SetDeviceState, this notifies without adding an entry to the engine's call log.
    mEngine->NotifyDeviceStateChange(static_cast<LUpdateEngineInterface::DeviceState>(state), old);
}

void ScreenTest::PostCompletion(bool success)
{
    mEngine->NotifyFirmwareUpdateCompleted(success);
}

ZQ::RCPtr<ZQ::LControl> ScreenTest::Child(const char16_t* name) const
{
    return mScreen->FindChild(ZQ::WString(name));
}

bool ScreenTest::Shown(const char16_t* name) const
{
    const ZQ::RCPtr<ZQ::LControl> child = Child(name);
    // A child the skin lacks counts as hidden.
    return child && child->IsVisible(false);
}

std::string ScreenTest::TextOf(const char16_t* name) const
{
    const ZQ::RCPtr<ZQ::LControl> child = Child(name);
    // "<missing>" stands in for a missing child, so comparisons fail with a readable value.
    return child ? Narrow(child->GetText()) : std::string("<missing>");
}

std::string ScreenTest::SkinText(const char16_t* label, const char16_t* id) const
{
    const ZQ::RCPtr<ZQ::LControl> child = Child(label);
    // The id is looked up in the label's own skin strings.
    return child ? Narrow(child->GetString(ZQ::WString(id))) : std::string("<missing>");
}

PixelImage ScreenTest::Render()
{
    PixelImage image;
    const ZQ::RCPtr<ZQ::LRootWindow> root = mApplication->GetRootWindow(0);
    (void)root->RedrawAllNow();
    Platform::CairoWindowSurface* surface = mSystem.GetCairoSurface(
        mApplication->GetMainWindow()->GetHandle());
    if (!surface) {
        ADD_FAILURE() << "the main window has no surface";
        // The image is returned as default-constructed, with no pixels.
        return image;
    }
    image.width = surface->GetWidth();
    image.height = surface->GetHeight();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] = 0xFF000000u | surface->At(x, y);
    return image;
}

}  // namespace ZQTest
