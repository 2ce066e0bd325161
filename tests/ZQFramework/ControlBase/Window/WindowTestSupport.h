// Fixtures of the control base tests: a recording window-services fake, a test application, recording controls and descriptor builders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/IWindowOSServices.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"

namespace ZQTest {

// Converts to UTF-8 so names and titles can go into std::string call records and gtest messages.
inline std::string Narrow(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// Records every service call as one line ("SetTitle:Main", "InvalidateRect:0,0,10,10") and answers
// from its fields.
class FakeWindowOSServices : public ZQ::IWindowOSServices {
public:
    // Grows by one line per recording call and is never cleared here, so a test reads it as the
    // whole history since the fake was made.
    std::vector<std::string> calls;
    // Returned by GetClientRect and replaced by SetClientRect; starts at 800 by 600.
    ZQ::RectL clientRect{0, 0, 800, 600};
    // Screen position of the client area's top-left corner, used by both point conversions.
    ZQ::PointL screenOrigin{100, 50};
    // Returned as they are by GetMousePosition and GetMouseButtons; tests set them directly.
    ZQ::PointL mousePosition{};
    uint32_t mouseButtons = 0;
    // Answers for IsActive, IsModal and HasFocus; of the calls here only EndModal changes one of
    // them, clearing modal.
    bool active = true;
    bool modal = false;
    bool focused = true;
    // The current cursor handle, handed back as the previous one by the next SetCursor.
    ZQ::CursorHandle cursor = 0;
    // Each EndModal result in call order, so a test can check the code without parsing calls.
    std::vector<int32_t> endModalResults;

    // rfind from position 0 only tests whether the call begins with prefix; matches keep their
    // order in calls.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        }
        return found;
    }

    ZQRESULT SetTitle(const ZQ::WString& title) override
    {
        calls.push_back("SetTitle:" + Narrow(title));
        return S_OK;
    }
    ZQRESULT InvalidateAll() override
    {
        calls.push_back("InvalidateAll");
        return S_OK;
    }
    ZQRESULT InvalidateRect(const ZQ::RectL& rect) override
    {
        calls.push_back("InvalidateRect:" + Text(rect));
        return S_OK;
    }
    ZQRESULT GetClientRect(ZQ::RectL& rect) override
    {
        rect = clientRect;
        return S_OK;
    }
    // Subtracts screenOrigin: with the default origin (100, 50), the screen point (150, 70)
    // becomes (50, 20); ClientToScreen adds it back.
    ZQ::PointL ScreenToClient(const ZQ::PointL& point) override
    {
        return {point.x - screenOrigin.x, point.y - screenOrigin.y};
    }
    ZQ::PointL ClientToScreen(const ZQ::PointL& point) override
    {
        return {point.x + screenOrigin.x, point.y + screenOrigin.y};
    }
    // Takes the rect's x and y as the new screen origin and keeps its size as a client rect at
    // 0,0, so {10, 20, 300, 200} leaves origin (10, 20) and clientRect {0, 0, 300, 200} for later
    // calls.
    ZQRESULT SetClientRect(const ZQ::RectL& rect) override
    {
        calls.push_back("SetClientRect:" + Text(rect));
        screenOrigin = {rect.x, rect.y};
        clientRect = {0, 0, rect.width, rect.height};
        return S_OK;
    }
    // Always returns 0, whatever show is.
    int32_t Show(bool show) override
    {
        calls.push_back(show ? "Show:1" : "Show:0");
        return 0;
    }
    ZQRESULT RedrawNow() override
    {
        calls.push_back("RedrawNow");
        return S_OK;
    }
    ZQRESULT BringToTop() override
    {
        calls.push_back("BringToTop");
        return S_OK;
    }
    ZQRESULT SetTopmost(bool topmost) override
    {
        calls.push_back(topmost ? "SetTopmost:1" : "SetTopmost:0");
        return S_OK;
    }
    // Clears modal, so IsModal answers false from here on until a test sets it again.
    ZQRESULT EndModal(int32_t result) override
    {
        calls.push_back("EndModal:" + std::to_string(result));
        endModalResults.push_back(result);
        modal = false;
        return S_OK;
    }
    // Returns 0 at once instead of running a loop, and leaves modal as it is.
    int32_t RunModal() override
    {
        calls.push_back("RunModal");
        return 0;
    }
    bool IsModal() override { return modal; }
    bool IsActive() override { return active; }
    bool HasFocus() override { return focused; }
    ZQRESULT SetFocus() override
    {
        calls.push_back("SetFocus");
        return S_OK;
    }
    // Gives back the handle it replaces, 0 on the first call.
    ZQ::CursorHandle SetCursor(ZQ::CursorHandle newCursor) override
    {
        calls.push_back("SetCursor:" + std::to_string(newCursor));
        const ZQ::CursorHandle previous = cursor;
        cursor = newCursor;
        return previous;
    }
    ZQ::PointL GetMousePosition() override { return mousePosition; }
    uint32_t GetMouseButtons() override { return mouseButtons; }
    // A fixed non-zero handle, the same on every call.
    Platform::WindowHandle GetNativeHandle() override { return Platform::WindowHandle{7}; }
    // Records both arguments, for example SetTextInputActive:1,5.
    void SetTextInputActive(bool isActive, int32_t value) override
    {
        calls.push_back(std::string("SetTextInputActive:") + (isActive ? "1," : "0,") +
                        std::to_string(value));
    }

    // Formats a rect as x,y,width,height, the form used in the call records and the display
    // changes.
    static std::string Text(const ZQ::RectL& rect)
    {
        return std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) +
               "," + std::to_string(rect.height);
    }
};

// Declared ahead because TestFrameworkApp registers it before LRecordingControl, the class it
// creates, is defined.
ZQ::ControlRCPtr& CreateRecordingControl(ZQ::ControlRCPtr& out, const ZQ::ConstRCPtr<ZQ::LControl>& parent,
                                         const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor);

// The class name of the recording test controls, registered with the test application's factory.
inline const ZQ::WString& RecordingClassName()
{
    // A function-local static, so every caller gets the one object built on first use.
    static const ZQ::WString name(u"Tests.Recording");
    return name;
}

// An application with a hand-driven clock, key state and pointer, and a control factory that
// knows the recording test controls; the process-wide instance while it lives.
class TestFrameworkApp : public ZQ::LFrameworkApp {
public:
    // Creates the factory, binds the recording class to it and installs it as the app's factory;
    // the destructor removes it, so it is installed only while the app lives.
    TestFrameworkApp()
    {
        ZQ::LControlFactory::Create(mFactory, ZQ::WString());
        (void)mFactory->RegisterControlClass(RecordingClassName(), &CreateRecordingControl);
        SetControlFactory(mFactory.Get());
    }
    ~TestFrameworkApp() override { SetControlFactory(nullptr); }

    ZQ::RCPtr<ZQ::LControlFactory> mFactory;
    // Seconds, set by hand; GetTimeMs truncates its product with 1000, so 0.25 reads as 250.
    double time = 0.0;
    // Virtual keys a test holds down; GetKeyState reports down for any listed key and never
    // reports toggled.
    std::vector<int32_t> keysDown;
    ZQ::PointL cursorPosition{};
    uint32_t mouseButtons = 0;
    // Returned only for the UI_CURSOR_ARROW key; every other key gets 0.
    ZQ::CursorHandle arrowCursor = 0xA0;
    // One previous->next line per display rect change, such as 0,0,800,600->0,0,1024,768.
    std::vector<std::string> displayChanges;

    double GetTime() override { return time; }
    uint32_t GetTimeMs() override { return static_cast<uint32_t>(time * 1000.0); }
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override
    {
        down = false;
        for (int32_t key : keysDown)
            down = down || key == virtualKey;
        toggled = false;
    }
    ZQ::PointL GetCursorPosition() override { return cursorPosition; }
    uint32_t GetMouseButtons() override { return mouseButtons; }
    ZQ::CursorHandle GetCursor(const ZQ::WString& key) override
    {
        return key == ZQ::WString(u"UI_CURSOR_ARROW") ? arrowCursor : 0;
    }
    ZQRESULT ProcessDisplayRectChange(ZQ::LRootWindow*, const ZQ::RectL& previous,
                                      const ZQ::RectL& next) override
    {
        displayChanges.push_back(FakeWindowOSServices::Text(previous) + "->" +
                                 FakeWindowOSServices::Text(next));
        return S_OK;
    }
};

// What recording controls did, in order, across every control of a test ("name:Event").
inline std::vector<std::string>& ControlEvents()
{
    // A function-local static shared by every recording control in the process; nothing here
    // clears it.
    static std::vector<std::string> events;
    return events;
}

// A control that records the building operations and the hooks a test may want to see.
class LRecordingControl : public ZQ::LControl {
public:
    // Records Constructed under the name passed in, before any descriptor is applied.
    LRecordingControl(const ZQ::ControlRCPtr& parent, const ZQ::WString& name) : LControl(parent, name)
    {
        Record("Constructed");
    }
    ~LRecordingControl() override { ++Destroyed(); }

    // Incremented by each recording control's destructor and never reset, so tests compare counts
    // taken before and after.
    static int& Destroyed()
    {
        static int count = 0;
        return count;
    }

    void Record(const std::string& event) { ControlEvents().push_back(Narrow(GetName()) + ":" + event); }

    ZQRESULT ApplyDescriptor(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor) override
    {
        // Shows whether the string table was taken before the descriptor was applied.
        Record(std::string(IsCreated() ? "Reapply" : "ApplyDescriptor") + (GetStringTable() ? "+table" : ""));
        // The event is recorded before forwarding, so it shows the state the base call starts
        // from.
        return LControl::ApplyDescriptor(descriptor);
    }
    ZQRESULT CreateChildren(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor) override
    {
        Record("CreateChildren");
        return LControl::CreateChildren(descriptor);
    }
    ZQRESULT Initialize() override
    {
        Record("Initialize");
        return LControl::Initialize();
    }
    ZQRESULT PostInitialize() override
    {
        // IsCreated is already true during a rebuild, which this names apart from the first
        // post-initialization.
        Record(IsCreated() ? "PostInitialize(rebuild)" : "PostInitialize");
        return LControl::PostInitialize();
    }
    void SetNotFocusable(bool notFocusable) override
    {
        Record(notFocusable ? "SetNotFocusable:1" : "SetNotFocusable:0");
        LControl::SetNotFocusable(notFocusable);
    }
    ZQRESULT Invalidate(const ZQ::RectD* rect, bool clip) override
    {
        // Counts every call, whatever rect and clip are, before the base class handles it.
        ++invalidations;
        return LControl::Invalidate(rect, clip);
    }
    void ProcessRootWindowLost() override
    {
        Record("RootWindowLost");
        LControl::ProcessRootWindowLost();
    }
    // Records only; the base class's idle handling is not called.
    void ProcessIdle() override { Record("Idle"); }
    // Records the child's name and the index it had, such as ChildRemoved:b@1, without calling the
    // base class.
    void ProcessChildRemoved(const ZQ::ControlRCPtr& child, int32_t index) override
    {
        Record("ChildRemoved:" + Narrow(child->GetName()) + "@" + std::to_string(index));
    }

    // Direct access for the tests of the slots whose moving parts (layout, pointer input) come later.
    void SetRectForTest(const ZQ::RectD& rect) { mRect = rect; }
    // Writes the capture and pressed flags straight into the base fields, without any input event.
    void SetPressedForTest(bool capture, bool leftPressed)
    {
        mHasCapture = capture;
        mLeftPressed = leftPressed;
    }
    void SetFocusFlagForTest(bool focus) { mHasFocus = focus; }
    // Marks the control created without running the building steps.
    void MarkCreatedForTest() { mCreated = true; }
    bool HasCaptureFlag() const { return mHasCapture; }

    // Shaped as notification handlers so a test can register both and read their order from
    // ControlEvents; each returns 1.
    ZQ::NHRESULT RecordFirst(const ZQ::NotificationDistributorRCPtr&, const ZQ::ConstNotificationRCPtr&)
    {
        Record("First");
        return 1;
    }
    ZQ::NHRESULT RecordSecond(const ZQ::NotificationDistributorRCPtr&, const ZQ::ConstNotificationRCPtr&)
    {
        Record("Second");
        return 1;
    }

    // Invalidate calls since construction.
    int invalidations = 0;
};

using RecordingControlRCPtr = ZQ::RCPtr<LRecordingControl>;

// The create function the test descriptors carry.
inline ZQ::ControlRCPtr& CreateRecordingControl(ZQ::ControlRCPtr& out,
                                                const ZQ::ConstRCPtr<ZQ::LControl>& parent,
                                                const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor)
{
    // Always builds an LRecordingControl through LControl::Create and returns out.
    return ZQ::LControl::Create<LRecordingControl>(out, parent, descriptor);
}

// A descriptor of a recording control with an identity, a skin (no looks), a default layout and,
// when given, sub-controls.
inline ZQ::RCPtr<ZQ::LControlDescriptor> MakeDescriptor(const char16_t* name)
{
    // The descriptor and its skin get the same class name and the same Tests and Skin1 strings,
    // and the skin also gets the control's name.
    const ZQ::WString& className = RecordingClassName();
    ZQ::RCPtr<ZQ::LControlDescriptor> descriptor(new ZQ::LControlDescriptor(
        className, ZQ::WString(name), ZQ::WString(u"Tests"), ZQ::WString(u"Skin1")));
    ZQ::RCPtr<ZQ::LSkinDescriptor> skin;
    ZQ::LSkinDescriptor::Create(skin, ZQ::WString(u"Skin1"), className, ZQ::WString(u"Tests"),
                                ZQ::WString(u"Skin1"), ZQ::WString(name));
    (void)descriptor->SetSkinDescriptor(skin);
    (void)descriptor->SetLayoutDescriptor(ZQ::RCPtr<ZQ::LLayoutDescriptor>(new ZQ::LLayoutDescriptor()));
    return descriptor;
}

inline void SetCreateParam(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, const char16_t* id,
                           const char16_t* value)
{
    // The parameter table is made empty on first use, so later calls add to the same table; every
    // value is stored as a string.
    if (!descriptor->GetCreateParams()) {
        ZQ::RCPtr<ZQ::LCreateParamTable> table;
        ZQ::LCreateParamTable::Create(table, {});
        descriptor->SetCreateParams(table);
    }
    (void)descriptor->GetCreateParams()->SetParam(id, ZQ::WString(value), ZQ::LCreateParamTable::kString);
}

inline void SetLabel(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, const char16_t* id,
                     const char16_t* text)
{
    ZQ::LStringTable::EntryMap entries;
    // Copies the entries already there so earlier labels survive; map assignment replaces the same
    // id, and a new table is set on every call.
    if (descriptor->GetStringTable())
        entries = descriptor->GetStringTable()->GetEntries();
    ZQ::LStringTable::StringEntry entry;
    entry.texts[ZQ::LStringTable::kEnglish] = ZQ::WString(text);
    entries[ZQ::WString(id)] = entry;
    descriptor->SetStringTable(ZQ::RCPtr<ZQ::LStringTable>(new ZQ::LStringTable(entries)));
}

// A look filling the control with one opaque colour.
inline ZQ::RCPtr<ZQ::LLookDescriptor> ColourLook(uint32_t argb)
{
    // A 1 by 1 colour part stretched to the control, docked with flags 15 and wrapped first in an
    // anonymous look base, then in the look.
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    const auto part = ZQ::LVisualPartDescriptor::CreateAnonymousColorPart(
        ZQ::LColorizer::CreateAnonymous(color), ZQ::SizeL{1, 1}, ZQ::ResizeType::Stretch, 1.0f, {});
    ZQ::DockingInfo all;
    all.flags = 15;
    ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> base;
    ZQ::LLookDescriptorBase::CreateAnonymous(base, ZQ::LDockedPart::Create(part, all), {}, {});
    ZQ::ConstRCPtr<ZQ::LLookDescriptor> look;
    ZQ::LLookDescriptor::Create(look, base);
    // Create hands back a const pointer while the look list holds mutable ones, hence the
    // const_cast.
    return ZQ::RCPtr<ZQ::LLookDescriptor>(const_cast<ZQ::LLookDescriptor*>(look.Get()));
}

// One look per colour; a colour of 0 leaves the slot empty.
inline void SetLooks(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor,
                     const std::vector<uint32_t>& colours)
{
    // Builds a new list and replaces the skin's, so the skin descriptor must already be set; for
    // {0xFF00FF00, 0} the list has two slots and the second is null.
    const auto looks = ZQ::LSkinDescriptor::LookList::Create();
    for (uint32_t colour : colours)
        (void)looks->AddItem(colour ? ColourLook(colour) : ZQ::RCPtr<ZQ::LLookDescriptor>());
    descriptor->GetSkinDescriptor()->SetLookList(looks);
}

inline ZQ::ControlRCPtr Build(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor,
                              const ZQ::ControlRCPtr& parent = nullptr)
{
    // The create result is dropped, so the returned pointer is whatever Create left in control;
    // parent defaults to none.
    ZQ::ControlRCPtr control;
    (void)ZQ::LControl::Create<LRecordingControl>(control, ZQ::ConstRCPtr<ZQ::LControl>(parent.Get()),
                                                  descriptor);
    return control;
}

inline LRecordingControl* AsRecording(const ZQ::ControlRCPtr& control)
{
    // Null for a control of any other class or for a null pointer.
    return dynamic_cast<LRecordingControl*>(control.Get());
}

}  // namespace ZQTest
