// ZQ::LNotificationDistributor: who receives which notification id, and the synchronous delivery to them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationReceiver.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/System/Mutex.h"

namespace ZQ {

// Registration flag: the client receives only the most recently posted notification of the id.
constexpr uint32_t NR_LATEST_ONLY = 1;

class LNotificationDistributor : public virtual LRefCountedObject {
public:
    // What a delivery does when a receiver raises: pass the exception on to the caller (a direct,
    // synchronous delivery), or report it to the debug log and go on with the older receivers (a
    // queue pass, whose caller has no one to hand it to).
    enum class HandlerFailures { kRaise, kReportAndContinue };

    // One registration of a receiver for one id.
    class LNotificationRegisteredClientInfo : public virtual LRefCountedObject {
    public:
        LNotificationRegisteredClientInfo(const NotificationReceiverRCPtr& receiver, uint32_t flags)
            : mReceiverRCPtr(receiver), mFlags(flags)
        {
        }

        const NotificationReceiverRCPtr& GetReceiver() const { return mReceiverRCPtr; }

    private:
        friend class LNotificationDistributor;

        const NotificationReceiverRCPtr mReceiverRCPtr;
        // Both guarded by the lock of the pool that holds the registration.
        ConstNotificationRCPtr mLatestRCPtr;
        uint32_t mFlags;
    };
    using RegisteredClientInfoRCPtr = RCPtr<LNotificationRegisteredClientInfo>;

    // The registrations of one id, newest last.
    class LNotificationClientPool : public virtual LRefCountedObject {
    public:
        explicit LNotificationClientPool(NotificationID id) : mID(id) {}

        NotificationID GetID() const { return mID; }
        // The OR of the flags of every registration it ever held.
        uint32_t GetFlags() const;
        uint32_t GetCount() const;

        // E_INVALIDARG for a null receiver; else S_OK, appending a registration or replacing the flags of its own.
        ZQRESULT AddClient(const NotificationReceiverRCPtr& receiver, uint32_t flags);
        // The index of the receiver's registration, or -1.
        int32_t FindClient(const LNotificationReceiver* receiver) const;
        // Calls the registrations from the newest to the oldest, with no lock held
        // during a call; S_FALSE when there is none at the start, else S_OK.
        ZQRESULT Distribute(LNotificationDistributor* sender, const ConstNotificationRCPtr& notificationRCPtr,
                            HandlerFailures failures = HandlerFailures::kRaise);
        // Delivers to the one registration at the index; returns the index from which a
        // downward walk continues (minus 1), or the count when the index is past the end.
        int32_t SendToClient(LNotificationDistributor* sender, int32_t index,
                             const ConstNotificationRCPtr& notificationRCPtr);
        // Makes the notification the one waiting for each latest-only registration.
        void MarkLatest(const ConstNotificationRCPtr& notificationRCPtr);
        // The receiver of the registration at the index, or null past the end (a filtered walk
        // looks at it before SendToClient).
        NotificationReceiverRCPtr GetReceiverAt(uint32_t index) const;

    private:
        friend class LNotificationDistributor;

        // The place of one running delivery; unregistering below it moves it down.
        struct DeliveryCursor {
            int32_t index = -1;
        };
        class CursorScope;

        // Under the lock: the receiver to call at the cursor, when the rules let it receive.
        NotificationReceiverRCPtr TakeReceiverAt(int32_t index, const LNotification* notification,
                                                 ConstNotificationRCPtr& delivered);
        RegisteredClientInfoRCPtr RemoveClient(const LNotificationReceiver* receiver);

        mutable Mutex mLock;
        const NotificationID mID;
        // Written under the lock; read without it by every post, which only marks latest slots
        // when some registration is latest-only.
        std::atomic<uint32_t> mFlags{0};
        std::vector<RegisteredClientInfoRCPtr> mClients;
        std::vector<DeliveryCursor*> mCursors;
    };
    using NotificationClientPoolRCPtr = RCPtr<LNotificationClientPool>;

    LNotificationDistributor() = default;
    LNotificationDistributor(const LNotificationDistributor&) = delete;
    LNotificationDistributor& operator=(const LNotificationDistributor&) = delete;
    ~LNotificationDistributor() override;

    // E_INVALIDARG for a null notification; S_FALSE when nobody is registered for its id; else S_OK.
    ZQRESULT Distribute(const ConstNotificationRCPtr& notificationRCPtr,
                        HandlerFailures failures = HandlerFailures::kRaise);
    // Writes "A notification handler raised an exception while receiving <name>: <problem>" to the
    // debug log.
    static void ReportHandlerFailure(const LNotification& notification, std::string_view problem);
    // E_INVALIDARG for a null receiver; S_FALSE for a name without id or a receiver
    // registered already (its flags replaced); S_OK for a new registration. A derived
    // distributor may refuse a registration with a negative result.
    virtual ZQRESULT RegisterClient(const NotificationReceiverRCPtr& receiver, const char16_t* name,
                                    uint32_t flags);
    // E_INVALIDARG for a null receiver or a name without id; S_FALSE when not registered; S_OK when removed.
    ZQRESULT UnregisterClient(const NotificationReceiverRCPtr& receiver, const char16_t* name);
    // The number of registrations removed; E_INVALIDARG for a null receiver.
    int32_t UnregisterClientFromAll(const NotificationReceiverRCPtr& receiver);
    bool IsClientRegistered(const NotificationReceiverRCPtr& receiver);
    // S_OK and the registration's flags; E_FAIL when there is no such registration.
    ZQRESULT GetClientRegistration(const NotificationReceiverRCPtr& receiver, const char16_t* name,
                                   uint32_t* flags);
    NotificationClientPoolRCPtr FindClientPool(NotificationID id);
    // The same look-up without a reference, for the hot paths (every post and delivery): pools are
    // never removed while their distributor lives, so the pool lasts as long as the caller's hold
    // on this distributor. Null when the id has no pool.
    LNotificationClientPool* PeekClientPool(NotificationID id);
    // Asks every registered receiver to unregister itself.
    ZQRESULT RemoveAllClients();
    // The live registrations over all pools.
    int32_t GetRegistrationCount() const;

    // Removes every client once only internal references are left.
    ZQRESULT ReleaseInternalReferences() override;

    // Whether the distributor holds a registration anywhere in the process (the active-distributor list).
    static bool IsActive(const LNotificationDistributor* distributor);

protected:
    // Called under the distributor's lock after a registration was removed: a derived distributor
    // drops what it keeps about the receiver. Must not call back into the distributor's clients.
    virtual void OnClientUnregistered(const LNotificationReceiver* receiver, NotificationID id);

private:
    NotificationClientPoolRCPtr FindClientPoolLocked(NotificationID id) const;
    ZQRESULT UnregisterClientLocked(const NotificationReceiverRCPtr& receiver, NotificationID id,
                                    std::vector<RegisteredClientInfoRCPtr>& removed);

    mutable Mutex mLock;
    std::vector<NotificationClientPoolRCPtr> mPools;
    int32_t mRegistrationCount = 0;
};

}  // namespace ZQ
