// ZQ::CAutoNotificationDisabler<T>: takes one notification route of a handler away for the length of a scope.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "ZQFramework/Notification/NotificationHandler.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/ObjectBase/TypeName.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

template <class T>
class CAutoNotificationDisabler {
public:
    using Method = typename LNotificationHandler<T>::Method;

    // Raises "Failed Result" when the route is missing or its registration cannot be read
    // (line 247), or when it cannot be taken away (line 248).
    CAutoNotificationDisabler(const RCPtr<LNotificationHandler<T>>& handlerRCPtr,
                              const NotificationDistributorRCPtr& distributorRCPtr, const char16_t* name)
        : mHandlerRCPtr(handlerRCPtr),
          mDistributorRCPtr(distributorRCPtr),
          mID(LNotification::GetNotificationID(name)),
          mUncaughtAtStart(std::uncaught_exceptions())
    {
        const std::string function = FunctionName("CAutoNotificationDisabler");
        THROW_IF_NULL(mHandlerRCPtr, "handler");
        if (!mDistributorRCPtr || !mHandlerRCPtr->FindMethod(mDistributorRCPtr.Get(), mID, &mMethod))
            Fail(E_FAIL, function, kLookUpLine);
        LNotificationClient* client = mHandlerRCPtr->OwnerClient();
        const NotificationReceiverRCPtr clientRCPtr(client);
        const ZQRESULT read = mDistributorRCPtr->GetClientRegistration(clientRCPtr, IdAsName(mID), &mFlags);
        if (read < 0)
            Fail(read, function, kLookUpLine);
        const ZQRESULT unregistered = client->LNotificationClient::UnregisterForNotification(
            mDistributorRCPtr, IdAsName(mID));
        if (!mHandlerRCPtr->UnregisterForNotification(mDistributorRCPtr, IdAsName(mID)))
            Fail(E_FAIL, function, kRemoveLine);
        if (unregistered < 0)
            Fail(unregistered, function, kRemoveLine);
    }

    // Registers the method again with the kept flags; a failure raises "Failed Result"
    // (line 253), or, while another exception is passing, goes to the debug log.
    ~CAutoNotificationDisabler() noexcept(false)
    {
        const ZQRESULT result = mHandlerRCPtr->RegisterForNotification(mMethod, mDistributorRCPtr,
                                                                       IdAsName(mID), mFlags);
        mDistributorRCPtr = nullptr;
        mHandlerRCPtr = nullptr;
        if (result >= 0)
            return;
        const std::string text = Text(result, FunctionName("~CAutoNotificationDisabler"), kRestoreLine);
        if (std::uncaught_exceptions() > mUncaughtAtStart) {
            DebugLog::Get().WriteNarrow(text + "\n");
            return;
        }
        ThrowFailedResult(text);
    }

    CAutoNotificationDisabler(const CAutoNotificationDisabler&) = delete;
    CAutoNotificationDisabler& operator=(const CAutoNotificationDisabler&) = delete;

    // The source lines and file that the error texts name.
    static constexpr int kLookUpLine = 247;
    static constexpr int kRemoveLine = 248;
    static constexpr int kRestoreLine = 253;
    static constexpr const char* kSourceFile = "ZQFramework/Notification/NotificationHandler.h";

private:
    // "ZQ::CAutoNotificationDisabler<class ZQ::LScrollView>::CAutoNotificationDisabler"
    static std::string FunctionName(const char* member)
    {
        return "ZQ::CAutoNotificationDisabler<class " + TypeName<T>() + ">::" + member;
    }
    static std::string Text(ZQRESULT result, const std::string& function, int line)
    {
        return ErrorText("Failed Result", {FailedResultException::ResultToString(result)}, function,
                         kSourceFile, line);
    }
    [[noreturn]] static void Fail(ZQRESULT result, const std::string& function, int line)
    {
        ThrowFailedResult(Text(result, function, line));
    }

    RCPtr<LNotificationHandler<T>> mHandlerRCPtr;
    NotificationDistributorRCPtr mDistributorRCPtr;
    NotificationID mID;
    uint32_t mFlags = 0;
    Method mMethod = nullptr;
    int mUncaughtAtStart;
};

}  // namespace ZQ
