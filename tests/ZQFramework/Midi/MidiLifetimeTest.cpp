// Lifetime: once every holder let go of a communication object, its devices, its pool and itself are gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "MidiCommFixture.h"
#include "MidiEchoDevice.h"

namespace ZQTest {
namespace {

using ZQ::RCPtr;

size_t ThreadCount()
{
    // Each entry under /proc/self/task is one thread of this process. This is Linux-only, and it
    // is used to show that the pool's threads end.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

struct Order {
    const char* name;
    // If true, the communication object is released first and the ports after it. Otherwise the
    // ports go first.
    bool commFirst;    // the object is let go before its ports
    bool clientStays;  // the client is still registered when the last holder goes
};

class MidiLifetimeTest : public MidiCommTest, public ::testing::WithParamInterface<Order> {};

TEST_P(MidiLifetimeTest, LastHolderClosesDevicesAndEndsObjectAndPool)
{
    const Order& order = GetParam();
    // The echo device is on the test's hub, so the one sent message comes back as a capture to the
    // client.
    MidiEchoDevice device(*mHub, "Echo", &MidiEchoDevice::MarkedEcho);
    // Both baselines are taken before the object exists, so the checks at the end compare against
    // the state without it.
    const size_t threadsBefore = ThreadCount();
    const int32_t objectsBefore = ZQ::LMidiCommBase::GetInstanceCount();

    auto comm = CreateComm();
    ASSERT_TRUE(comm);
    EXPECT_EQ(objectsBefore + 1, ZQ::LMidiCommBase::GetInstanceCount());
    CaptureLog log;
    CaptureClientRCPtr client(new LCaptureClient("engine", &log));
    client->RegisterForNotification(ZQ::NotificationDistributorRCPtr(comm), kCaptured, 0);
    RCPtr<ZQ::LRefCountedObject> in;
    RCPtr<ZQ::LRefCountedObject> out;
    ASSERT_EQ(S_OK, comm->OpenCapturePort(W("Echo"), in));
    ASSERT_EQ(S_OK, comm->OpenRenderPort(W("Echo"), out));
    const auto request = SysEx(297);
    ZQ::Array<signed char> bytes;
    for (uint8_t b : request)
        bytes.AddItem(static_cast<signed char>(b));
    // A 297-byte SysEx (F0, 295 data bytes, F7) is sent. The result is its byte count, and the
    // wait for one capture shows that both ports work before release.
    EXPECT_EQ(297, comm->SendMidiMessage(out, bytes));
    ASSERT_TRUE(log.WaitForCount(1));
    EXPECT_EQ(1u, mHub->OpenCount(device.Input()));
    EXPECT_EQ(1u, mHub->OpenCount(device.Output()));

    if (order.commFirst) {
        comm = nullptr;
        // The ports still hold it.
        EXPECT_EQ(objectsBefore + 1, ZQ::LMidiCommBase::GetInstanceCount());
        in = nullptr;
        out = nullptr;
    } else {
        in = nullptr;
        out = nullptr;
        // With the ports released first, the input device is already closed while the object still
        // exists.
        EXPECT_EQ(0u, mHub->OpenCount(device.Input()));
        comm = nullptr;
    }
    // If the client stays registered, ending the object must still drop its registration to zero.
    if (!order.clientStays)
        client->UnregisterForAllNotifications();

    EXPECT_EQ(0u, mHub->OpenCount(device.Input()));
    EXPECT_EQ(0u, mHub->OpenCount(device.Output()));
    // The count is polled rather than checked once, so the object may end after the last release
    // returns.
    EXPECT_TRUE(WaitUntil([&] { return ZQ::LMidiCommBase::GetInstanceCount() == objectsBefore; }));
    EXPECT_EQ(0, client->GetRegistrationCount());
    // The pool's dispatcher and worker have ended.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsBefore; })) << ThreadCount() << " threads";
}

// The third parameter gives each instance its readable name in test output.
INSTANTIATE_TEST_SUITE_P(Orders, MidiLifetimeTest,
                         ::testing::Values(Order{"PortsThenObject", false, false},
                                           Order{"ObjectThenPorts", true, false},
                                           Order{"ClientStillRegistered", true, true}),
                         [](const ::testing::TestParamInfo<Order>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ZQTest
