// LProtoBootloaderMidiMessagePayloadData: one bootloader reply (code, value, device word) handed to the transfer.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/Variant.h"

class LProtoBootloaderMidiMessagePayloadData : public virtual ZQ::LRefCountedObject {
public:
    // A new reply with an empty value; the maker assigns the value afterwards.
    static ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> Create(uint32_t code, uint32_t word1,
                                                                    uint32_t word2);

    uint32_t GetCode() const { return mCode; }
    const ZQ::Variant& GetValue() const { return mValue; }
    ZQ::Variant& GetValue() { return mValue; }
    void SetValue(const ZQ::Variant& value) { mValue = value; }
    uint32_t GetWord1() const { return mWord1; }
    uint32_t GetWord2() const { return mWord2; }

    ~LProtoBootloaderMidiMessagePayloadData() override;

protected:
    LProtoBootloaderMidiMessagePayloadData(uint32_t code, uint32_t word1, uint32_t word2);

private:
    uint32_t mCode;
    ZQ::Variant mValue;
    uint32_t mWord1;
    uint32_t mWord2;
};
