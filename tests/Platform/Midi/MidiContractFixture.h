// The device layer's contract fixture: a layer over some backend, and a hub that plays the devices.
#pragma once

#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/ProductName.h"
#include "Platform/Midi/VirtualHub.h"

#include "MidiCallbackRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ZQTest {

struct InputBuffer {
    std::array<uint8_t, 256> data{};
    Platform::Midi::MidiHeader header{};
    InputBuffer()
    {
        header.data = data.data();
        header.bufferLength = static_cast<uint32_t>(data.size());
    }
};

inline std::vector<uint8_t> SysEx(size_t length)
{
    std::vector<uint8_t> s(length, 0x11);
    s.front() = 0xF0;
    s.back() = 0xF7;
    return s;
}

// A derived fixture sets backend, hub and midi in SetUp. On the virtual hub, the hub is the backend
// itself; elsewhere it is a device-side hub whose ports the backend reaches through a real server.
class MidiContractBase : public ::testing::Test {
protected:
    static constexpr uint32_t kFlags = Platform::Midi::MidiCallbackFunction;

    void TearDown() override
    {
        midi.reset();  // before the recorder its callbacks write to
    }

    // Makes the devices added to the hub visible to the layer.
    virtual void Publish() {}

    Platform::Midi::DeviceId AddInput(std::string name)
    {
        const Platform::Midi::DeviceId id = hub->AddInput(std::move(name));
        Publish();
        return id;
    }

    Platform::Midi::DeviceId AddOutput(std::string name)
    {
        const Platform::Midi::DeviceId id = hub->AddOutput(std::move(name));
        Publish();
        return id;
    }

    // Opens input device number device, queues the buffers and starts it.
    Platform::Midi::MidiInHandle OpenStarted(uint32_t device, std::vector<InputBuffer*> buffers,
                                             uint32_t flags = kFlags)
    {
        Platform::Midi::MidiInHandle h{};
        EXPECT_EQ(midi->InOpen(&h, device, &MidiCallbackRecorder::InCallback, recorder.Instance(), flags),
                  Platform::Midi::MidiOk);
        for (InputBuffer* b : buffers) {
            EXPECT_EQ(midi->InPrepareHeader(h, &b->header), Platform::Midi::MidiOk);
            EXPECT_EQ(midi->InAddBuffer(h, &b->header), Platform::Midi::MidiOk);
        }
        EXPECT_EQ(midi->InStart(h), Platform::Midi::MidiOk);
        return h;
    }

    // Re-queues returned buffers from inside the callback, as the capture port does.
    void RequeueInCallback(Platform::Midi::MidiInHandle h)
    {
        recorder.SetHook([this, h](const MidiCallbackRecorder::Call& c) {
            if (c.message == Platform::Midi::MidiInLongData || c.message == Platform::Midi::MidiInLongError) {
                c.header->flags &= ~Platform::Midi::MidiHeaderDone;
                midi->InPrepareHeader(h, c.header);
                midi->InAddBuffer(h, c.header);
            }
        });
    }

    void CloseInput(Platform::Midi::MidiInHandle h)
    {
        recorder.SetHook(nullptr);
        EXPECT_EQ(midi->InReset(h), Platform::Midi::MidiOk);
        EXPECT_EQ(midi->InClose(h), Platform::Midi::MidiOk);
    }

    const Platform::Timing timing = Platform::Timing{}.Scaled(0.2);
    std::shared_ptr<Platform::Midi::MidiBackend> backend;
    std::shared_ptr<Platform::Midi::VirtualHub> hub;
    std::unique_ptr<Platform::Midi::MidiSystem> midi;
    MidiCallbackRecorder recorder;
};

}  // namespace ZQTest
