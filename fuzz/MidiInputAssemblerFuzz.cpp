// Fuzz target: arbitrary byte streams, buffer counts and sizes, stops and resets through the input assembler.
#include "Platform/Midi/InputAssembler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Platform::Midi;

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Owns the buffers handed to the assembler. storage holds the bytes, headers point into storage,
// and queued mirrors which headers the assembler currently holds. events collects what each
// assembler call reports until Drain checks it.
struct Harness {
    std::vector<std::vector<uint8_t>> storage;
    std::vector<MidiHeader> headers;
    std::vector<bool> queued;
    InputAssembler assembler;
    std::vector<InputAssembler::Event> events;

    // Every member is sized here and never resized, so the data pointers taken from storage stay
    // valid for the harness's whole life. RequeueAll then gives every buffer to the assembler at
    // once.
    Harness(size_t count, uint32_t length)
        : storage(count, std::vector<uint8_t>(length)), headers(count), queued(count)
    {
        for (size_t i = 0; i < count; ++i) {
            headers[i].data = storage[i].data();
            headers[i].bufferLength = length;
            headers[i].flags = MidiHeaderPrepared;
        }
        RequeueAll();
    }

    // Maps a returned header back to its slot. A pointer that is not one of ours aborts.
    size_t IndexOf(const MidiHeader* h) const
    {
        for (size_t i = 0; i < headers.size(); ++i) {
            if (&headers[i] == h) {
                return i;
            }
        }
        std::abort();
    }

    // Every event must be sound: returned buffers are ours, queued, within bounds, returned once.
    void Drain()
    {
        for (const auto& e : events) {
            if (e.kind == InputAssembler::EventKind::Data) {
                // A Data event is a packed short message with no buffer. Its low byte must be a
                // status byte that is neither 0xF0 nor 0xF7. Bits 15, 23 and 31 must be clear, so
                // the data bytes stay below 0x80. For example, 0x00407F90 passes.
                Check(e.header == nullptr);
                Check((e.packed & 0xFF) >= 0x80 && (e.packed & 0xFF) != 0xF0 && (e.packed & 0xFF) != 0xF7);
                Check((e.packed & 0x8080'8000u) == 0);
                continue;
            }
            const size_t i = IndexOf(e.header);
            // A buffer event for a slot not marked queued means a buffer was returned twice or was
            // never added.
            Check(queued[i]);
            queued[i] = false;
            Check(e.header->bytesRecorded <= e.header->bufferLength);
            Check((e.header->flags & MidiHeaderDone) != 0 && (e.header->flags & MidiHeaderInQueue) == 0);
            if (e.kind == InputAssembler::EventKind::LongData && e.header->bytesRecorded > 0) {
                // A buffer returned before it is full ends the message (or input stopped).
                Check(e.header->bytesRecorded == e.header->bufferLength ||
                      e.header->data[e.header->bytesRecorded - 1] == 0xF7 || stopping);
            }
        }
        events.clear();
        size_t count = 0;
        for (bool q : queued) {
            count += q ? 1 : 0;
        }
        // After each batch, our count of queued buffers must equal the assembler's own count.
        Check(count == assembler.QueuedCount());
    }

    void RequeueAll()
    {
        for (size_t i = 0; i < headers.size(); ++i) {
            if (!queued[i]) {
                queued[i] = true;
                assembler.AddBuffer(&headers[i], events);
                // Drain runs after every single add, since AddBuffer may report events at once and
                // events must be checked before the next call.
                Drain();
            }
        }
    }

    // True only around Stop and Reset, so Drain accepts partly filled long buffers that do not end
    // in 0xF7.
    bool stopping = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    // First byte: buffer count 0-4; second: buffer length 1-256.
    Harness harness(data[0] % 5, uint32_t{data[1]} + 1);
    size_t pos = 2;
    uint32_t time = 0;
    while (pos < size) {
        const uint8_t control = data[pos++];
        // The low two bits of each control byte choose the step. For a feed, the upper six bits
        // give up to 63 bytes, cut to what remains. For example, control 0x28 feeds 10 bytes.
        switch (control & 3) {
        case 0: {
            const size_t n = std::min<size_t>(control >> 2, size - pos);
            // Each feed advances the time by one, so timestamps only rise.
            harness.assembler.Feed(data + pos, n, ++time, harness.events);
            pos += n;
            harness.Drain();
            break;
        }
        case 1:
            harness.RequeueAll();
            break;
        case 2:
            harness.stopping = true;
            harness.assembler.Stop(harness.events);
            harness.Drain();
            harness.stopping = false;
            break;
        default:
            harness.stopping = true;
            harness.assembler.Reset(harness.events);
            harness.Drain();
            harness.stopping = false;
            // A reset must hand back every buffer.
            Check(harness.assembler.QueuedCount() == 0);
            break;
        }
    }
    // The last reset returns whatever is still queued, so each buffer passes through Drain's
    // checks before the harness goes away.
    harness.stopping = true;
    harness.assembler.Reset(harness.events);
    harness.Drain();
    return 0;
}
