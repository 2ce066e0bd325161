// A scripted device on the virtual MIDI hub: each message the host sends to its output is answered on its input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Midi/VirtualHub.h"

namespace ZQTest {

class MidiEchoDevice {
public:
    // The reply to one received message; an empty reply sends nothing.
    using Script = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& received)>;

    // Adds an input and an output both named name; the script runs on the hub's thread.
    MidiEchoDevice(Platform::Midi::VirtualHub& hub, const std::string& name, Script script)
        : mHub(hub), mState(std::make_shared<State>())
    {
        mState->script = std::move(script);
        mInput = hub.AddInput(name);
        auto state = mState;
        auto* hubPtr = &hub;
        const Platform::Midi::DeviceId input = mInput;
        mOutput = hub.AddOutput(
            name, {}, [state, hubPtr, input](Platform::Midi::DeviceId, const std::vector<uint8_t>& message) {
                std::vector<uint8_t> reply;
                {
                    std::lock_guard<std::mutex> lock(state->lock);
                    state->received.push_back(message);
                    reply = state->script(message);
                }
                if (!reply.empty())
                    (void)hubPtr->Feed(input, reply);
            });
    }

    // Every message the device received so far.
    std::vector<std::vector<uint8_t>> Received() const
    {
        std::lock_guard<std::mutex> lock(mState->lock);
        return mState->received;
    }

    Platform::Midi::DeviceId Input() const { return mInput; }
    Platform::Midi::DeviceId Output() const { return mOutput; }

    // A reply that echoes a SysEx with its first data byte's high nibble set (01 -> 11).
    static std::vector<uint8_t> MarkedEcho(const std::vector<uint8_t>& received)
    {
        std::vector<uint8_t> reply = received;
        if (reply.size() > 2 && reply.front() == 0xF0)
            reply[2] = static_cast<uint8_t>(reply[2] | 0x10);
        return reply;
    }

private:
    struct State {
        mutable std::mutex lock;
        Script script;
        std::vector<std::vector<uint8_t>> received;
    };

    Platform::Midi::VirtualHub& mHub;
    std::shared_ptr<State> mState;
    Platform::Midi::DeviceId mInput = 0;
    Platform::Midi::DeviceId mOutput = 0;
};

}  // namespace ZQTest
