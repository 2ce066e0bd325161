// ZQ::LMidiCommBase: capture filters, the optional notification center and the worker that delivers captured data.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "ZQFramework/Midi/MidiCaptureNotificationData.h"
#include "ZQFramework/Midi/MidiCommInterface.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/System/ThreadPool.h"
#include "ZQFramework/System/ThreadWorker.h"

namespace ZQ {

class LMidiCommBase : public LMidiCommInterface, public LThreadWorker {
public:
    // One client's filter. The key is the client's address; the entry goes when the client's last
    // registration with this object goes, so a new object at that address starts without it.
    struct MidiFilterEntry {
        uintptr_t client = 0;
        RCPtr<LIMidiFilter> filter;
    };

    LMidiCommBase();
    ~LMidiCommBase() override;

    // E_NOTIMPL and 0.0.
    ZQRESULT GetCurrentTime(double& time) override;
    RCPtr<LNotificationCenter> SetNotificationCenter(const RCPtr<LNotificationCenter>& center) override;
    RCPtr<LNotificationCenter> GetNotificationCenter() override;
    RCPtr<LIMidiFilter> GetCaptureFilter(const RCPtr<LNotificationClient>& client) override;
    ZQRESULT SetCaptureFilter(const RCPtr<LNotificationClient>& client,
                              const RCPtr<LIMidiFilter>& filter) override;

    // Hands captured data from the input callback to the pool's worker (any thread).
    void QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data);
    // S_FALSE when nobody ever registered for "NID_MIDI_DATA_CAPTURED" here, else S_OK.
    ZQRESULT DeliverCapturedData(const RCPtr<LMidiCaptureNotificationData>& data);

    // For inspection: the number of capture filter entries, and of communication objects alive.
    uint32_t GetCaptureFilterCount();
    static int32_t GetInstanceCount();

protected:
    // The pool's worker: posts to the center when one is set, then delivers to the clients.
    uint32_t DoWork(RCPtr<LRefCountedObject>& parameters) override;
    // The client's last registration for captured data went: its filter goes with it.
    void OnClientUnregistered(const LNotificationReceiver* receiver, NotificationID id) override;

private:
    // Under the filter lock: the index of the client's entry, or -1.
    int32_t FindCaptureFilterIndex(uintptr_t client) const;

    std::vector<MidiFilterEntry> mCaptureFilters;
    Mutex mFilterLock;
    RCPtr<LNotificationCenter> mNotificationCenter;
    Mutex mCenterLock;
    // Declared last so that it is released first: its threads stop before the rest goes.
    RCPtr<LThreadPool> mThreadPool;
};

using MidiCommBaseRCPtr = RCPtr<LMidiCommBase>;

}  // namespace ZQ
