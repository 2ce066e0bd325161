// Records the callbacks of a MIDI handle (with a copy of each returned buffer) for assertions.
#pragma once

#include "Platform/Midi/MidiTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ZQTest {

class MidiCallbackRecorder {
public:
    struct Call {
        uint32_t message = 0;
        uintptr_t param1 = 0;
        uintptr_t param2 = 0;
        std::thread::id thread;
        Platform::Midi::MidiHeader* header = nullptr;  // for buffer messages
        uint32_t flags = 0;                            // the header's flags when called back
        std::vector<uint8_t> bytes;                    // the bytes it recorded
    };

    using Hook = std::function<void(const Call&)>;

    // Runs inside the callback after recording (re-queues buffers, blocks, calls the layer). May
    // be changed while callbacks run; the change waits for a hook that is running to finish.
    void SetHook(Hook hook)
    {
        std::lock_guard lock(mHookMutex);
        mHook = std::move(hook);
    }

    static void InCallback(Platform::Midi::MidiInHandle, uint32_t message, uintptr_t instance, uintptr_t p1,
                           uintptr_t p2)
    {
        reinterpret_cast<MidiCallbackRecorder*>(instance)->Record(message, p1, p2);
    }

    static void OutCallback(Platform::Midi::MidiOutHandle, uint32_t message, uintptr_t instance, uintptr_t p1,
                            uintptr_t p2)
    {
        reinterpret_cast<MidiCallbackRecorder*>(instance)->Record(message, p1, p2);
    }

    uintptr_t Instance() { return reinterpret_cast<uintptr_t>(this); }

    bool WaitForCount(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(2000))
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mCalls.size() >= count; });
    }

    std::vector<Call> Calls()
    {
        std::lock_guard lock(mMutex);
        return mCalls;
    }

    // The calls with this message.
    std::vector<Call> Calls(uint32_t message)
    {
        std::lock_guard lock(mMutex);
        std::vector<Call> out;
        for (const auto& c : mCalls) {
            if (c.message == message) {
                out.push_back(c);
            }
        }
        return out;
    }

    size_t Count()
    {
        std::lock_guard lock(mMutex);
        return mCalls.size();
    }

private:
    void Record(uint32_t message, uintptr_t p1, uintptr_t p2)
    {
        using namespace Platform::Midi;
        Call call{message, p1, p2, std::this_thread::get_id(), nullptr, 0, {}};
        if (message == MidiInLongData || message == MidiInLongError || message == MidiOutDone) {
            call.header = reinterpret_cast<MidiHeader*>(p1);
            call.flags = call.header->flags;
            const uint32_t n = message == MidiOutDone ? call.header->bufferLength
                                                      : call.header->bytesRecorded;
            call.bytes.assign(call.header->data, call.header->data + n);
        }
        std::lock_guard hookLock(mHookMutex);
        {
            std::lock_guard lock(mMutex);
            mCalls.push_back(call);
        }
        mChanged.notify_all();
        if (mHook) {
            mHook(call);
        }
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Call> mCalls;
    std::mutex mHookMutex;  // held while the hook runs
    Hook mHook;
};

}  // namespace ZQTest
