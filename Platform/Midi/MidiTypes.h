// Result codes, callback messages, handles, header record and caps of the MIDI device layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Midi {

// Numeric results, the values the framework passes through unchanged.
enum MidiResult : uint32_t {
    MidiOk = 0,
    MidiError = 1,
    MidiBadDeviceId = 2,
    MidiAllocated = 4,
    MidiInvalidHandle = 5,
    MidiNoDriver = 6,
    MidiInvalidParam = 11,
    MidiUnprepared = 64,
    MidiStillPlaying = 65,
};

// Callback messages with their numbers.
enum MidiMessage : uint32_t {
    MidiInOpened = 0x3C1,
    MidiInClosed = 0x3C2,
    MidiInData = 0x3C3,
    MidiInLongData = 0x3C4,
    MidiInError = 0x3C5,
    MidiInLongError = 0x3C6,
    MidiOutOpened = 0x3C7,
    MidiOutClosed = 0x3C8,
    MidiOutDone = 0x3C9,
    MidiInMoreData = 0x3CC,
};

// Open flags: the callback kind lives in bits 16-18; only "none" and "function" exist here.
enum MidiOpenFlag : uint32_t {
    MidiCallbackNull = 0x00000,
    MidiCallbackFunction = 0x30000,
    MidiCallbackKindMask = 0x70000,
    MidiIoStatus = 0x00020,
};

// Header flags.
enum MidiHeaderFlag : uint32_t {
    MidiHeaderDone = 0x1,
    MidiHeaderPrepared = 0x2,
    MidiHeaderInQueue = 0x4,
};

// One buffer handed to the layer: input buffers are filled with system-exclusive bytes, output
// buffers hold one long message. The layer only touches it between add/send and its return.
struct MidiHeader {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;
    uintptr_t user = 0;
    uint32_t flags = 0;
};

// Handles are numbers, never reused within a process, so a stale or closed handle is detected
// instead of being dereferenced.
enum class MidiInHandle : uintptr_t { Null = 0 };
enum class MidiOutHandle : uintptr_t { Null = 0 };

// Device numbers, product names of at most 31 UTF-16 units plus the terminating zero.
constexpr size_t kProductNameUnits = 32;

struct MidiInCaps {
    char16_t productName[kProductNameUnits] = {};
};

struct MidiOutCaps {
    char16_t productName[kProductNameUnits] = {};
};

using MidiInCallback = void (*)(MidiInHandle handle, uint32_t message, uintptr_t instance, uintptr_t param1,
                                uintptr_t param2);
using MidiOutCallback = void (*)(MidiOutHandle handle, uint32_t message, uintptr_t instance, uintptr_t param1,
                                 uintptr_t param2);

// A device as the backends know it: a number that stays the same while the device exists and is
// never given to another device of the same backend instance.
using DeviceId = uint64_t;

enum class Direction : uint8_t {
    Input,   // the host reads from it
    Output,  // the host writes to it
};

// The number of bytes a short message with this status byte carries (1 for anything unknown).
constexpr uint32_t ShortMessageLength(uint8_t status)
{
    if (status >= 0x80 && status < 0xC0) {
        return 3;
    }
    if (status >= 0xC0 && status < 0xE0) {
        return 2;
    }
    if (status >= 0xE0 && status < 0xF0) {
        return 3;
    }
    if (status == 0xF2) {
        return 3;
    }
    if (status == 0xF1 || status == 0xF3) {
        return 2;
    }
    return 1;
}

}  // namespace Platform::Midi
