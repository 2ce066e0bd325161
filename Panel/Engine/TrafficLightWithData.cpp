// TrafficLightWithData: storing the handed-over object before the signal.
#include "Panel/Engine/TrafficLightWithData.h"

TrafficLightWithData::~TrafficLightWithData()
{
    mSlot = nullptr;
}

int32_t TrafficLightWithData::Set(const ZQ::RCPtr<ZQ::LRefCountedObject>& object)
{
    mSlot = object;
    return ZQ::TrafficLight::Set();
}
