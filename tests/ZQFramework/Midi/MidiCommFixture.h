// Shared setup of the MIDI layer tests: a virtual hub installed with short limits, and a capture recorder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/VirtualHub.h"
#include "WaitUntil.h"
#include "ZQFramework/Midi/MidiCaptureNotificationData.h"
#include "ZQFramework/Midi/WinmmMidiComm.h"
#include "ZQFramework/Notification/NotificationClient.h"

namespace ZQTest {

// What one client saw of one captured message.
struct CapturedMessage {
    std::vector<uint8_t> bytes;
    uint32_t timeStamp = 0;
    std::thread::id thread;
    const ZQ::LNotification* notification = nullptr;
    const ZQ::LRefCountedObject* data = nullptr;
    const ZQ::LRefCountedObject* sourcePort = nullptr;
    std::string sourceName;
    std::string client;
};

// Shared by several clients, so the order across them is visible.
class CaptureLog {
public:
    void Add(CapturedMessage message)
    {
        // Notified under the lock: a waiter that returns may destroy the log at once.
        std::lock_guard<std::mutex> lock(mLock);
        mMessages.push_back(std::move(message));
        mChanged.notify_all();
    }
    std::vector<CapturedMessage> Messages() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mMessages;
    }
    bool WaitForCount(size_t count, uint32_t limitMs = WAIT_LIMIT_MS)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::milliseconds(limitMs),
                                 [&] { return mMessages.size() >= count; });
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mMessages.clear();
    }

private:
    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<CapturedMessage> mMessages;
};

class LCaptureClient : public ZQ::LNotificationClient {
public:
    using Action = std::function<void(LCaptureClient&)>;

    LCaptureClient(std::string name, CaptureLog* log) : mName(std::move(name)), mLog(log) {}

    void SetAction(Action action) { mAction = std::move(action); }

    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        CapturedMessage seen;
        seen.client = mName;
        seen.thread = std::this_thread::get_id();
        seen.notification = notification.Get();
        seen.data = notification->GetAttachedObject().Get();
        if (const auto* data = dynamic_cast<const ZQ::LMidiCaptureNotificationData*>(seen.data)) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(data->GetData());
            seen.bytes.assign(bytes, bytes + data->GetCount());
            seen.timeStamp = data->GetTimeStamp();
            seen.sourcePort = data->GetSourcePort();
            if (data->GetSourceName())
                seen.sourceName = data->GetSourceName()->ToString().ToUtf8().GetString();
        }
        mLog->Add(std::move(seen));
        if (mAction)
            mAction(*this);
        return ZQ::NH_HANDLED;
    }

private:
    std::string mName;
    CaptureLog* mLog;
    Action mAction;
};

using CaptureClientRCPtr = ZQ::RCPtr<LCaptureClient>;

inline const char16_t* const kCaptured = u"NID_MIDI_DATA_CAPTURED";

// A SysEx of n bytes in all: F0, n - 2 data bytes counting up (7 bits), F7.
inline std::vector<uint8_t> SysEx(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i & 0x7F);
    bytes[0] = 0xF0;
    if (n > 1)
        bytes[n - 1] = 0xF7;
    return bytes;
}

// Each test gets its own hub and device layer, with every limit cut to a twentieth.
class MidiCommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mTiming = Platform::Timing().Scaled(0.05);
        mHub = std::make_shared<Platform::Midi::VirtualHub>(mTiming);
        mSystem = std::make_shared<Platform::Midi::MidiSystem>(mHub, mTiming);
        Platform::Midi::MidiSystem::Install(mSystem);
    }

    void TearDown() override
    {
        Platform::Midi::MidiSystem::Install(nullptr);
        mSystem.reset();
        mHub.reset();
    }

    ZQ::RCPtr<ZQ::LWinmmMidiComm> CreateComm()
    {
        const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = ZQ::LWinmmMidiComm::Create();
        return ZQ::RCPtr<ZQ::LWinmmMidiComm>::Downcast(comm);
    }

    static ZQ::WString W(const char* text) { return ZQ::WString(text); }

    Platform::Timing mTiming;
    std::shared_ptr<Platform::Midi::VirtualHub> mHub;
    std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
};

}  // namespace ZQTest
