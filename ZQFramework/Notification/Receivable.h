// ZQ::Receivable: the key of a handler map, a distributor and a notification id.
#pragma once

#include <cstdint>

#include "ZQFramework/Notification/Notification.h"

namespace ZQ {

class LNotificationDistributor;

class Receivable {
public:
    Receivable(const LNotificationDistributor* distributor, NotificationID id)
        : mDistributor(distributor), mID(id)
    {
    }
    Receivable(const Receivable&) = default;
    Receivable& operator=(const Receivable&) = default;
    virtual ~Receivable();

    const LNotificationDistributor* GetDistributor() const { return mDistributor; }
    NotificationID GetID() const { return mID; }

    // By the distributor's address, then by the id, both as unsigned numbers.
    bool operator<(const Receivable& other) const
    {
        const auto mine = reinterpret_cast<uintptr_t>(mDistributor);
        const auto theirs = reinterpret_cast<uintptr_t>(other.mDistributor);
        return mine != theirs ? mine < theirs : mID < other.mID;
    }
    bool operator==(const Receivable& other) const
    {
        return mDistributor == other.mDistributor && mID == other.mID;
    }

private:
    // Not counted: the registration keeps the distributor alive.
    const LNotificationDistributor* mDistributor;
    NotificationID mID;
};

}  // namespace ZQ
