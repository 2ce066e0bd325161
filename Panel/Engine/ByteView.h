// Byte views of the engine's byte arrays, so readers take any array or buffer alike.
#pragma once

#include <span>

#include "ZQFramework/Utilities/Storage/Iterable.h"

using ByteArray = ZQ::IArray<unsigned char>;

// An empty array gives an empty view.
inline std::span<const unsigned char> BytesOf(const ZQ::IArray<unsigned char>& bytes)
{
    return {bytes.GetData(), bytes.GetCount()};
}

inline std::span<const unsigned char> BytesOf(const ZQ::IArray<signed char>& bytes)
{
    return {reinterpret_cast<const unsigned char*>(bytes.GetData()), bytes.GetCount()};
}
