// Stand-ins for the framework names that generated headers and skeletons use, for a syntax check of them only.
#pragma once

using _TCHAR = char;
// The text macro passes the literal through unchanged, since _TCHAR is plain char here.
#define _T(text) text

using NHRESULT = int;
// NH_FORWARD_TO_BASE is the NHRESULT 0, and NID_VALUE_CHANGE is its own name as a string.
#define NH_FORWARD_TO_BASE 0
#define NID_VALUE_CHANGE "NID_VALUE_CHANGE"

// Throws the message when the expression is false. The do-while lets a use end with a semicolon
// like a statement.
#define THROW_IF_NULL(expression, message) \
    do {                                   \
        if (!(expression))                 \
            throw message;                 \
    } while (0)
// Any negative result throws; zero and positive values pass.
#define VERIFY_SUCCEEDED(expression) \
    do {                             \
        if ((expression) < 0)        \
            throw "failed";          \
    } while (0)

// Holds a raw pointer with no reference count and no deletion, so copies simply share the pointer.
template <class T>
class RCPtr {
public:
    RCPtr() = default;
    explicit RCPtr(T* object) : mObject(object) {}
    template <class U>
    static RCPtr Downcast(const RCPtr<U>& from)
    {
        // dynamic_cast gives null when the object is not a T, so the result then tests false.
        return RCPtr(dynamic_cast<T*>(from.Get()));
    }
    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
};

class LNotification;
class LNotificationDistributor {
public:
    virtual ~LNotificationDistributor() = default;
};
using NotificationDistributorRCPtr = RCPtr<LNotificationDistributor>;
using ConstNotificationRCPtr = RCPtr<const LNotification>;

template <class T>
class LNotificationHandler {
public:
    using Method = NHRESULT (T::*)(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&);
    // Accepts any handler method, source and name, records nothing and returns 0.
    template <class P>
    int RegisterForNotification(Method, const RCPtr<P>&, const char*)
    {
        return 0;
    }
};

class LControl;
class LControlDescriptor;
using ControlRCPtr = RCPtr<LControl>;
using ControlCreateFunction = ControlRCPtr& (*)(ControlRCPtr&, const ControlRCPtr&,
                                                const RCPtr<LControlDescriptor>&);

class LControl : public LNotificationDistributor {
public:
    explicit LControl(const ControlRCPtr&) {}
    // Creates a T from the parent, ignores the descriptor, and stores the object in out. Returning
    // out as well lets this template match ControlCreateFunction.
    template <class T>
    static ControlRCPtr& Create(ControlRCPtr& out, const ControlRCPtr& parent,
                                const RCPtr<LControlDescriptor>&)
    {
        out = ControlRCPtr(new T(parent));
        return out;
    }

protected:
    // Every lookup returns an empty pointer, whatever name is asked for.
    ControlRCPtr GetChild(const _TCHAR*) const { return ControlRCPtr(); }
};

class LControlFactory {
public:
    void RegisterControlClass(const _TCHAR*, ControlCreateFunction) {}
};
using ControlFactoryRCPtr = RCPtr<LControlFactory>;

// The framework's classes with their pointer types (LButton and ButtonRCPtr ...).
#define CODEGEN_STUB_CONTROL(name, base) \
    class L##name : public base {        \
    public:                              \
        using base::base;                \
    };                                   \
    using name##RCPtr = RCPtr<L##name>;

// Each class inherits its base's constructor through using base::base. Dialog and ScrollView
// derive from LPanel, so they must come after Panel's line.
CODEGEN_STUB_CONTROL(Button, LControl)
CODEGEN_STUB_CONTROL(Label, LControl)
CODEGEN_STUB_CONTROL(Panel, LControl)
CODEGEN_STUB_CONTROL(Dialog, LPanel)
CODEGEN_STUB_CONTROL(ScrollView, LPanel)
CODEGEN_STUB_CONTROL(TabControl, LControl)
CODEGEN_STUB_CONTROL(ProgressBar, LControl)
CODEGEN_STUB_CONTROL(StatusBar, LControl)
CODEGEN_STUB_CONTROL(MainMenu, LControl)
CODEGEN_STUB_CONTROL(ToolTip, LControl)
CODEGEN_STUB_CONTROL(Scrollbar, LControl)
CODEGEN_STUB_CONTROL(Knob, LControl)
