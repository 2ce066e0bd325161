// Fixtures of the application tests: a test application class over a headless window system and a hand clock,
// skins built in code, editor-window controls and root windows over recording window services.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Window/HeadlessWindowSystem.h"
#include "ZQFramework/Application/ApplicationBase.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SkinEditorWindow.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "tests/ZQFramework/ControlBase/Window/WindowTestSupport.h"

namespace ZQTest {

// Window services that log their window's name with every EndModal into a log that several share.
class LoggingWindowServices : public FakeWindowOSServices {
public:
    LoggingWindowServices(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log)
    {
    }
    ZQRESULT EndModal(int32_t result) override
    {
        mLog->push_back(mName + ":EndModal:" + std::to_string(result));
        return FakeWindowOSServices::EndModal(result);
    }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

// A recording control that is one of the skin editor's windows.
class LTestEditorControl : public LRecordingControl, public ZQ::ISkinEditorWindow {
public:
    LTestEditorControl(const ZQ::ControlRCPtr& parent, const ZQ::WString& name)
        : LRecordingControl(parent, name)
    {
    }
    bool IsAppEditor() const override { return appEditor; }
    bool CloseEditor() override
    {
        ++closeRequests;
        return allowClose;
    }
    bool appEditor = true;
    bool allowClose = true;
    int closeRequests = 0;
};

// A top-level descriptor with an absolute position and size, and optional minimum and maximum sizes
// ({0, 0} for none) referring to the control itself.
inline ZQ::RCPtr<ZQ::LControlDescriptor> SizedDescriptor(const char16_t* name, int32_t width, int32_t height,
                                                         ZQ::SizeL minimum = {}, ZQ::SizeL maximum = {})
{
    ZQ::RCPtr<ZQ::LControlDescriptor> descriptor = MakeDescriptor(name);
    ZQ::RCPtr<ZQ::LLayoutDescriptor> layout(new ZQ::LLayoutDescriptor());
    const int32_t sizes[2] = {width, height};
    const int32_t minimums[2] = {minimum.width, minimum.height};
    const int32_t maximums[2] = {maximum.width, maximum.height};
    for (const auto axis : {ZQ::LLayoutDescriptor::kX, ZQ::LLayoutDescriptor::kY}) {
        ZQ::LLayoutDescriptor::SizeSpec size;
        size.reference = ZQ::LLayoutDescriptor::kSizeSelf;
        size.absolute = sizes[axis];
        layout->SetSize(axis, size);
        ZQ::LLayoutDescriptor::SizeSpec limit;
        limit.reference = 0;
        limit.absolute = minimums[axis];
        layout->SetMinSize(axis, limit);
        limit.absolute = maximums[axis];
        layout->SetMaxSize(axis, limit);
    }
    (void)descriptor->SetLayoutDescriptor(layout);
    return descriptor;
}

// An application descriptor with one app skin per list of top-level controls.
inline ZQ::ConstRCPtr<ZQ::LApplicationDescriptor> SkinsOf(
    const std::vector<std::vector<ZQ::RCPtr<ZQ::LControlDescriptor>>>& skins,
    const ZQ::ConstRCPtr<ZQ::LStringTable>& firstSkinTable = {})
{
    ZQ::RCPtrArray<ZQ::LAppSkin, 1, 0> list;
    int index = 0;
    for (const auto& controls : skins) {
        ZQ::RCPtrArray<ZQ::LControlDescriptor, 1, 0> descriptors;
        for (const auto& control : controls)
            (void)descriptors.AddItem(control);
        ZQ::RCPtr<ZQ::LAppSkin> skin;
        const std::u16string name = u"Skin" + std::u16string(1, static_cast<char16_t>(u'1' + index));
        ZQ::LAppSkin::Create(skin, ZQ::AppSkinName(ZQ::WString(name.c_str())), {},
                             index == 0 ? firstSkinTable : ZQ::ConstRCPtr<ZQ::LStringTable>(), descriptors);
        (void)list.AddItem(skin);
        ++index;
    }
    ZQ::RCPtr<ZQ::LApplicationDescriptor> descriptor;
    ZQ::LApplicationDescriptor::Create(descriptor, ZQ::WString(u"Tests"), list);
    return descriptor;
}

// A factory knowing the recording test controls, over the given descriptor (none: no skin) with
// skin 0 current when it has skins.
inline ZQ::RCPtr<ZQ::LControlFactory> MakeFactory(
    const ZQ::ConstRCPtr<ZQ::LApplicationDescriptor>& descriptor = {})
{
    ZQ::RCPtr<ZQ::LControlFactory> factory;
    ZQ::LControlFactory::Create(factory, ZQ::WString());
    (void)factory->RegisterControlClass(RecordingClassName(), &CreateRecordingControl);
    if (descriptor) {
        (void)factory->SetApplicationDescriptor(descriptor);
        (void)factory->SetCurrentSkinIndex(0);
    }
    return factory;
}

inline ZQ::ConstRCPtr<ZQ::LStringTable> FrameworkStrings()
{
    ZQ::ConstRCPtr<ZQ::LStringTable> table;
    ZQ::LControlFactory::CreateFrameworkStringTable(table);
    return table;
}

// The program's application class in miniature: "mainControl", a settings document on request, the
// answer of CanClose, and status texts recorded.
class TestApplication : public ZQ::LApplicationBase<TestApplication> {
public:
    TestApplication(const ZQ::RCPtr<ZQ::LControlFactory>& factory, ZQ::ApplicationPlatform platform)
        : LApplicationBase(factory, FrameworkStrings(), ZQ::WString(u"orbel -SILENT"), std::move(platform))
    {
    }

    bool canClose = true;
    ZQ::IniFileHandle userSettings = nullptr;
    std::vector<std::string> statusTexts;

    bool CanClose() override { return canClose; }
    ZQ::WString GetMainControlName() override { return ZQ::WString(u"mainControl"); }
    ZQ::IniFileHandle GetSettings(int32_t which) override { return which == 1 ? userSettings : nullptr; }
    ZQRESULT SetStatusText(const ZQ::WString& text, bool immediate) override
    {
        statusTexts.push_back(std::string(immediate ? "set:" : "post:") + Narrow(text));
        return S_OK;
    }
    ZQRESULT ResetStatusText(bool immediate) override
    {
        statusTexts.push_back(immediate ? "set:default" : "post:default");
        return S_OK;
    }
};

// A headless window system, a hand clock and an application over them; the application is made by
// MakeApp so that each test chooses its factory.
class ApplicationFixture : public ::testing::Test {
protected:
    void MakeApp(const ZQ::RCPtr<ZQ::LControlFactory>& factory = MakeFactory())
    {
        ZQ::RegisterGDIRenderer();
        ZQ::ApplicationPlatform platform;
        platform.windowSystem = &mSystem;
        platform.millisecondClock = [this] { return mClock; };
        mApp = std::make_unique<TestApplication>(factory, std::move(platform));
    }
    void TearDown() override
    {
        for (auto& window : mWindows) {
            if (mApp)
                (void)mApp->RemoveRootWindow(window.Get());
            (void)window->ReleaseInternalReferences();
        }
        mWindows.clear();
        if (mApp)
            (void)mApp->Shutdown();
        mApp.reset();
    }
    // A root window over its own logging services, listed with the application.
    ZQ::RCPtr<ZQ::LRootWindow> AddWindow(const std::string& name, bool active = false)
    {
        mServices.push_back(std::make_unique<LoggingWindowServices>(name, &mLog));
        mServices.back()->active = active;
        ZQ::RCPtr<ZQ::LRootWindow> window = ZQ::LRootWindow::Create(nullptr, mServices.back().get());
        (void)mApp->AddRootWindow(window);
        mWindows.push_back(window);
        return window;
    }

    Platform::HeadlessWindowSystem mSystem;
    uint32_t mClock = 1000;
    std::unique_ptr<TestApplication> mApp;
    std::vector<std::string> mLog;
    std::vector<std::unique_ptr<LoggingWindowServices>> mServices;
    std::vector<ZQ::RCPtr<ZQ::LRootWindow>> mWindows;
};

}  // namespace ZQTest
