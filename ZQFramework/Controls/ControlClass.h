// The control class pattern shared by every class of the control library: per-class handler tables and create-parameter readers.
//
// How to write a library class (the button is the worked example: Button.h / Button.cpp):
//
//   class LMyControl : public LButton {                 // or LControl, or another library class
//       ZQ_CONTROL_CLASS(LMyControl, LButton)            // only when the class has handlers of its own
//   public:
//       LMyControl(const ControlRCPtr& parent, const WString& name) : LButton(parent, name) {}
//       ZQRESULT Initialize() override;
//   private:
//       NHRESULT OnThumbLeftClickNotification(const NotificationDistributorRCPtr& distributorRCPtr,
//                                            const ConstNotificationRCPtr& notificationRCPtr);
//       RCPtr<LButton> mThumbRCPtr;
//   };
//
//   ZQRESULT LMyControl::Initialize()
//   {
//       const ZQRESULT result = LButton::Initialize();      // 1. base first (ReadCreateParams has run)
//       if (result < 0)
//           return result;
//       MakeHandlerTable();                                  // 2. this class's own table
//       mThumbRCPtr = GetChildAs<LButton>(u"thumb");         // 3. children by name (null when missing
//                                                            //    or of another class)
//       if (mThumbRCPtr)                                     // 4. handlers
//           VERIFY_SUCCEEDED(RegisterClassHandler(&LMyControl::OnThumbLeftClickNotification,
//                                                 mThumbRCPtr, u"NID_LEFT_CLICK"));
//       bool flag = false;                                   // 5. parameters read here
//       if (ReadBooleanParam(GetDescriptor(), u"MY_FLAG", flag)) ...
//       return result;                                       // 6. the base's result
//   }
//
// ZQ_CONTROL_CLASS declares mNotificationHandlerRCPtr and the ReceiveNotification and
// UnregisterForNotification overrides: the class's table is asked first once the control is created
// (enabled or not); a handler result other than NH_FORWARD_TO_BASE ends the delivery, anything else
// goes on to the base class's chain, which ends in LControl's table. A class without handlers of its
// own leaves the macro out and keeps its base's. Register the class's create function
// (LControl::Create<LMyControl>) in the framework class table (ControlClassTable.cpp), in its order.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/Notification/NotificationHandler.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Dispatch through one class's table, then the base class's chain (the control base ends it).
template <class C, class Base>
NHRESULT DispatchClassNotification(C* self, const RCPtr<LNotificationHandler<C>>& table,
                                   const NotificationDistributorRCPtr& distributor,
                                   const ConstNotificationRCPtr& notification)
{
    if (table && self->IsCreated()) {
        NHRESULT result = NH_FORWARD_TO_BASE;
        if (table->Dispatch(distributor, notification, &result) && result != NH_FORWARD_TO_BASE)
            return result;
    }
    return self->Base::ReceiveNotification(distributor, notification);
}

// Erases the key from one class's table, then from the base classes' tables; the control base ends
// the control's registration with the distributor.
template <class C, class Base>
ZQRESULT UnregisterClassNotification(C* self, const RCPtr<LNotificationHandler<C>>& table,
                                     const NotificationDistributorRCPtr& distributor, const char16_t* name)
{
    if (table)
        (void)table->UnregisterForNotification(distributor, name);
    return self->Base::UnregisterForNotification(distributor, name);
}

// The create-parameter text of the id from the descriptor's table; false (text untouched) when the
// descriptor has no table or no such id.
bool ReadCreateParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, WString& text);
// A Boolean parameter of a library class: true only for a text that lower-cased (not trimmed) is
// "true". False (value untouched) when absent.
bool ReadBooleanParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, bool& value);
// Numbers: the leading numeric part, 0 when there is none.
bool ReadIntegerParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, int32_t& value);
bool ReadRealParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, double& value);
// The Boolean rule alone, for tests and for texts read elsewhere.
bool IsTrueParamText(const WString& text);

// The child of that name (the last added of that name) as T, null when missing or of another class.
template <class T>
RCPtr<T> GetChildAs(const LControl& control, const WString& name)
{
    return RCPtr<T>(dynamic_cast<T*>(control.FindChild(name).Get()));
}

}  // namespace ZQ

// Declares a library class's own handler table and its two dispatch overrides. Put it first in the
// class body; it leaves the access at "public".
#define ZQ_CONTROL_CLASS(ClassName, BaseName)                                                             \
public:                                                                                                   \
    using ClassHandlerTable = ::ZQ::LNotificationHandler<ClassName>;                                      \
    using ClassHandlerMethod = ClassHandlerTable::Method;                                                 \
    ::ZQ::NHRESULT ReceiveNotification(const ::ZQ::NotificationDistributorRCPtr& distributorRCPtr,        \
                                       const ::ZQ::ConstNotificationRCPtr& notificationRCPtr) override    \
    {                                                                                                     \
        return ::ZQ::DispatchClassNotification<ClassName, BaseName>(this, mNotificationHandlerRCPtr,      \
                                                                    distributorRCPtr, notificationRCPtr); \
    }                                                                                                     \
    ZQRESULT UnregisterForNotification(const ::ZQ::NotificationDistributorRCPtr& distributorRCPtr,        \
                                       const char16_t* name) override                                     \
    {                                                                                                     \
        return ::ZQ::UnregisterClassNotification<ClassName, BaseName>(this, mNotificationHandlerRCPtr,    \
                                                                      distributorRCPtr, name);            \
    }                                                                                                     \
    const ::ZQ::RCPtr<ClassHandlerTable>& GetClassHandlerTable() const                                    \
    {                                                                                                     \
        return mNotificationHandlerRCPtr;                                                                 \
    }                                                                                                     \
                                                                                                          \
protected:                                                                                                \
    /* A new table bound to the control, replacing the one stored before. */                              \
    void MakeHandlerTable()                                                                               \
    {                                                                                                     \
        mNotificationHandlerRCPtr = new ClassHandlerTable(this);                                          \
    }                                                                                                     \
    /* E_FAIL without a table; else the table's registration (the first method of a key stays). */        \
    ZQRESULT RegisterClassHandler(ClassHandlerMethod method,                                              \
                                  const ::ZQ::NotificationDistributorRCPtr& distributorRCPtr,             \
                                  const char16_t* name, uint32_t flags = 0)                               \
    {                                                                                                     \
        return mNotificationHandlerRCPtr ? mNotificationHandlerRCPtr->RegisterForNotification(            \
                                               method, distributorRCPtr, name, flags)                     \
                                         : E_FAIL;                                                        \
    }                                                                                                     \
    /* A handler for notifications handed to the control without a distributor (SendTo). */               \
    ZQRESULT RegisterClassDirectHandler(ClassHandlerMethod method, const char16_t* name)                  \
    {                                                                                                     \
        return mNotificationHandlerRCPtr                                                                  \
                   ? mNotificationHandlerRCPtr->RegisterForDirectNotification(method, name)               \
                   : E_FAIL;                                                                              \
    }                                                                                                     \
    template <class T>                                                                                    \
    ::ZQ::RCPtr<T> GetChildAs(const char16_t* name) const                                                 \
    {                                                                                                     \
        return ::ZQ::GetChildAs<T>(*this, ::ZQ::WString(name));                                           \
    }                                                                                                     \
    ::ZQ::RCPtr<ClassHandlerTable> mNotificationHandlerRCPtr;                                             \
                                                                                                          \
public:
