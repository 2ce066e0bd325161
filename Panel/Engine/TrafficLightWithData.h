// TrafficLightWithData: a reply light that also carries the reply object handed over with it.
#pragma once

#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/System/TrafficLight.h"

// The slot is guarded by its owner's lock together with the light's reset and set; the light
// itself (an event) is safe to wait on without it.
class TrafficLightWithData : public ZQ::TrafficLight {
public:
    TrafficLightWithData() = default;
    ~TrafficLightWithData() override;

    // Stores the object (dropping the one held before), then signals: a waiter that sees the light
    // set finds the new object.
    int32_t Set(const ZQ::RCPtr<ZQ::LRefCountedObject>& object);
    const ZQ::RCPtr<ZQ::LRefCountedObject>& GetSlot() const { return mSlot; }
    void ClearSlot() { mSlot = nullptr; }

private:
    ZQ::RCPtr<ZQ::LRefCountedObject> mSlot;
};
