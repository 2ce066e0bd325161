// LProtoBootloaderMidiMessagePayloadData: construction of a bootloader reply object.
#include "Panel/Engine/ProtoBootloaderMidiMessagePayloadData.h"

// The value member starts default-constructed; callers fill it afterwards through SetValue or the
// non-const GetValue.
ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> LProtoBootloaderMidiMessagePayloadData::Create(
    uint32_t code, uint32_t word1, uint32_t word2)
{
    return ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData>(
        new LProtoBootloaderMidiMessagePayloadData(code, word1, word2));
}

// mValue is missing from the initializer list, so it is default-constructed before the body runs.
LProtoBootloaderMidiMessagePayloadData::LProtoBootloaderMidiMessagePayloadData(uint32_t code, uint32_t word1,
                                                                               uint32_t word2)
    : mCode(code), mWord1(word1), mWord2(word2)
{
}

// The value frees its own heap storage.
LProtoBootloaderMidiMessagePayloadData::~LProtoBootloaderMidiMessagePayloadData() = default;
