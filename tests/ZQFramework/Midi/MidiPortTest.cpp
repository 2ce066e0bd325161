// Port names, name matching, opening and reuse of ports, and the results of sending.
#include <gtest/gtest.h>

#include "MidiCommFixture.h"
#include "ZQFramework/Midi/WinmmMidiCapturePort.h"
#include "ZQFramework/Midi/WinmmMidiRenderPort.h"

namespace ZQTest {
namespace {

using Platform::Midi::Direction;
using ZQ::RCPtr;

std::vector<std::string> Narrow(const ZQ::Array<ZQ::WString>& names)
{
    // Converts to UTF-8 std::string so the expected names can be written as plain literals.
    std::vector<std::string> out;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        out.push_back(names.GetAt(i).ToUtf8().GetString());
    return out;
}

class MidiPortTest : public MidiCommTest {
protected:
    void TearDown() override
    {
        // The object is released before the base TearDown uninstalls the device layer.
        mComm = nullptr;
        MidiCommTest::TearDown();
    }

    void MakeComm()
    {
        mComm = CreateComm();
        // An ASSERT inside this void helper returns only from the helper, so callers check mComm
        // or the ports themselves.
        ASSERT_TRUE(mComm);
    }

    RCPtr<ZQ::LWinmmMidiRenderPort> Render(const char* name, ZQRESULT expected = S_OK)
    {
        RCPtr<ZQ::LRefCountedObject> port;
        // The result must match the expected code, and a port must be given exactly on S_OK. The
        // downcast is null whenever no port was given.
        EXPECT_EQ(expected, mComm->OpenRenderPort(W(name), port)) << name;
        EXPECT_EQ(expected == S_OK, static_cast<bool>(port)) << name;
        return RCPtr<ZQ::LWinmmMidiRenderPort>::Downcast(port);
    }

    RCPtr<ZQ::LWinmmMidiCapturePort> Capture(const char* name, ZQRESULT expected = S_OK)
    {
        RCPtr<ZQ::LRefCountedObject> port;
        EXPECT_EQ(expected, mComm->OpenCapturePort(W(name), port)) << name;
        EXPECT_EQ(expected == S_OK, static_cast<bool>(port)) << name;
        return RCPtr<ZQ::LWinmmMidiCapturePort>::Downcast(port);
    }

    RCPtr<ZQ::LWinmmMidiComm> mComm;
};

TEST_F(MidiPortTest, RepeatedNamesAreNumberedAndGroupedWhereTheyFirstOccur)
{
    mHub->AddOutput("X");
    mHub->AddOutput("Y");
    const auto secondX = mHub->AddOutput("X");
    mHub->AddInput("In");
    MakeComm();

    ZQ::Array<ZQ::WString> names;
    ZQ::Array<uint32_t> second;
    second.AddItem(7);
    EXPECT_EQ(S_OK, mComm->GetOutputPortNames(names, second));
    // Outputs added as X, Y, X are listed numbered from 1 and grouped at the first X's place: "X
    // (1)", "X (2)", then "Y". The second array, preset to one item, ends with three items, so its
    // old contents are not kept.
    EXPECT_EQ((std::vector<std::string>{"X (1)", "X (2)", "Y"}), Narrow(names));
    EXPECT_EQ(3u, second.GetCount());
    EXPECT_EQ(S_OK, mComm->GetInputPortNames(names, second));
    EXPECT_EQ((std::vector<std::string>{"In"}), Narrow(names));

    const auto port = Render("X (2)");
    ASSERT_TRUE(port);
    // "X (2)" opens the third added output, device index 2. A plain "X" is ambiguous and gives
    // E_INVALIDARG, and "x (3)" names no third X and gives E_FAIL.
    EXPECT_EQ(2u, port->GetDevice());
    EXPECT_EQ(1u, mHub->OpenCount(secondX));
    Render("X", E_INVALIDARG);
    Render("x (3)", E_FAIL);
}

TEST_F(MidiPortTest, WithoutAnInstalledDeviceLayerNothingIsMadeOrListed)
{
    mHub->AddOutput("X");
    MakeComm();
    // The layer's maker chose its backend and limits; nobody makes one with limits of its own.
    Platform::Midi::MidiSystem::Install(nullptr);
    // With no layer installed, Create gives nothing, and the existing object's listings fail with
    // E_FAIL and empty both output arrays ("stale" is removed).
    EXPECT_FALSE(ZQ::LWinmmMidiComm::Create());
    ZQ::Array<ZQ::WString> names;
    ZQ::Array<uint32_t> second;
    names.AddItem(W("stale"));
    EXPECT_EQ(E_FAIL, mComm->GetOutputPortNames(names, second));
    EXPECT_EQ(0u, names.GetCount());
    EXPECT_EQ(E_FAIL, mComm->GetInputPortNames(names, second));
    EXPECT_EQ(0u, second.GetCount());
    Platform::Midi::MidiSystem::Install(mSystem);
    // After the layer is installed again, the same object lists devices again.
    EXPECT_EQ(S_OK, mComm->GetOutputPortNames(names, second));
    EXPECT_EQ((std::vector<std::string>{"X"}), Narrow(names));
}

TEST_F(MidiPortTest, FailedDescriptionEndsTheListButNotTheMatching)
{
    mHub->AddOutput("A");
    mHub->AddOutput("B");
    const auto c = mHub->AddOutput("C");
    // Description fails for output index 1 (B). Listing stops after A and answers E_FAIL.
    mHub->SetCapsFailure(Direction::Output, 1);
    MakeComm();

    ZQ::Array<ZQ::WString> names;
    ZQ::Array<uint32_t> second;
    EXPECT_EQ(E_FAIL, mComm->GetOutputPortNames(names, second));
    EXPECT_EQ((std::vector<std::string>{"A"}), Narrow(names));
    // The device that cannot be described is skipped; the one behind it still opens.
    const auto port = Render("C");
    EXPECT_TRUE(port);
    EXPECT_EQ(1u, mHub->OpenCount(c));
}

struct FindCase {
    std::vector<const char*> names;
    const char* request;
    // The number of names that count as matching the request, and the chosen entry, or -1 for
    // none.
    int32_t count;
    int32_t index;
};

class FindPortNameTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindPortNameTest, CountsContainingNamesAndPrefersAnEqualOne)
{
    const FindCase& c = GetParam();
    ZQ::Array<ZQ::WString> names;
    for (const char* n : c.names)
        names.AddItem(ZQ::WString(n));
    // Preset to 99 so the -1 cases show the index is written.
    int32_t index = 99;
    EXPECT_EQ(c.count, ZQ::LWinmmMidiComm::FindPortName(names, ZQ::WString(c.request), index));
    EXPECT_EQ(c.index, index);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindPortNameTest,
    ::testing::Values(FindCase{{"ORBEL Control 2", "ORBEL Control"}, "orbel control", 1, 1},
                      FindCase{{"X (1)", "X (2)", "Y"}, "X", 2, 0}, FindCase{{"Alpha", "Beta"}, "ET", 1, 1},
                      FindCase{{"Alpha", "Beta"}, "Gamma", 0, -1}, FindCase{{}, "A", 0, -1},
                      FindCase{{"Foo (5)"}, "foo (5)", 1, 0}));

struct SplitCase {
    const char* name;
    const char* base;
    int32_t index;
};

class SplitPortNameTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPortNameTest, SplitsOneOrTwoDigitNumbers)
{
    const SplitCase& c = GetParam();
    ZQ::WString base;
    int32_t index = 99;
    // As the cases below show, a one- or two-digit suffix gives its number minus one: "X (2)"
    // becomes base "X", index 1, and "X (12)" gives 11. With no number the index is 0, a non-digit
    // gives -1, and three digits or no base leave the name whole.
    ZQ::LWinmmMidiComm::SplitPortName(ZQ::WString(c.name), base, index);
    EXPECT_EQ(std::string(c.base), base.ToUtf8().GetString()) << c.name;
    EXPECT_EQ(c.index, index) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SplitPortNameTest,
                         ::testing::Values(SplitCase{"X (2)", "X", 1}, SplitCase{"X (12)", "X", 11},
                                           SplitCase{"X", "X", 0}, SplitCase{"X (a)", "X", -1},
                                           SplitCase{"X (123)", "X (123)", 0}, SplitCase{"(1)", "(1)", 0},
                                           SplitCase{"Y_(3)", "Y", 2}));

TEST_F(MidiPortTest, PartOfANameThatIsNotItsEndFailsToOpen)
{
    mHub->AddOutput("ORBEL Control");
    MakeComm();
    // "Contro" occurs inside the name but not at its end, so it opens nothing. "control" matches
    // the ending, ignoring case.
    Render("Contro", E_FAIL);
    EXPECT_TRUE(Render("control"));
}

TEST_F(MidiPortTest, SuffixIsTrueEndingEvenWhenTheBaseOccursEarlier)
{
    const auto device = mHub->AddOutput("Ctl Ctl");
    MakeComm();
    // "Ctl" first occurs at the start of "Ctl Ctl", yet it still matches because it is also the
    // true ending.
    const auto port = Render("Ctl");
    EXPECT_TRUE(port);
    EXPECT_EQ(1u, mHub->OpenCount(device));
}

TEST_F(MidiPortTest, DeviceNamedWithANumberOpensByItsListedName)
{
    const auto device = mHub->AddInput("Foo (5)");
    MakeComm();
    ZQ::Array<ZQ::WString> names;
    ZQ::Array<uint32_t> second;
    mComm->GetInputPortNames(names, second);
    // A name that itself ends in "(5)" is listed unchanged, opens by that name, and is reported
    // back as the device name.
    EXPECT_EQ((std::vector<std::string>{"Foo (5)"}), Narrow(names));
    const auto port = Capture("Foo (5)");
    ASSERT_TRUE(port);
    EXPECT_EQ(1u, mHub->OpenCount(device));
    EXPECT_EQ(std::string("Foo (5)"), port->GetDeviceName().ToUtf8().GetString());
}

TEST_F(MidiPortTest, NumberedNameOfASingleDeviceOpensIt)
{
    const auto device = mHub->AddOutput("Foo");
    MakeComm();
    // "Foo (1)" names the first and only Foo, so it opens that device.
    const auto port = Render("Foo (1)");
    EXPECT_TRUE(port);
    EXPECT_EQ(1u, mHub->OpenCount(device));
}

TEST_F(MidiPortTest, OpenInputIsSharedWhileHeldAndClosedAfter)
{
    const auto device = mHub->AddInput("Keys");
    MakeComm();
    auto first = Capture("Keys");
    // A second open with a different case returns the same port object. The device stays open
    // until both references are gone, and then the port table is empty.
    auto second = Capture("keys");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(1u, mComm->GetCapturePortCount());
    const auto* old = first.Get();
    first = nullptr;
    EXPECT_EQ(1u, mHub->OpenCount(device));
    second = nullptr;
    EXPECT_EQ(0u, mHub->OpenCount(device));
    EXPECT_EQ(0u, mComm->GetCapturePortCount());

    // Opening again after full release opens the device anew.
    auto again = Capture("Keys");
    ASSERT_TRUE(again);
    EXPECT_EQ(1u, mHub->OpenCount(device));
    (void)old;
}

TEST_F(MidiPortTest, TwoNamesForOneDeviceShareItsPort)
{
    const auto device = mHub->AddOutput("ORBEL Control");
    mHub->AddOutput("Other");
    MakeComm();
    auto full = Render("ORBEL Control");
    // The full name and its ending resolve to the same device, giving one port and one device
    // open.
    auto part = Render("control");
    ASSERT_TRUE(full);
    EXPECT_EQ(full.Get(), part.Get());
    EXPECT_EQ(1u, mHub->OpenCount(device));
    EXPECT_EQ(1u, mComm->GetRenderPortCount());
}

TEST_F(MidiPortTest, VanishedDeviceIsReopenedWhenItReturns)
{
    const auto first = mHub->AddOutput("Dev");
    MakeComm();
    auto port = Render("Dev");
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->IsOpen());
    mHub->Remove(first);
    // Removing the device closes the port, and opening by name fails while the device is absent.
    EXPECT_FALSE(port->IsOpen());
    Render("Dev", E_FAIL);
    const auto back = mHub->AddOutput("Dev");
    // After the device returns, the same port object comes back, open on the new device.
    auto again = Render("Dev");
    EXPECT_EQ(port.Get(), again.Get());
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(1u, mHub->OpenCount(back));
}

TEST_F(MidiPortTest, RefusedOpenGivesNoPort)
{
    const auto device = mHub->AddOutput("Busy");
    Platform::Midi::VirtualDeviceFaults faults;
    faults.refuseOpen = Platform::Midi::MidiAllocated;
    mHub->SetFaults(device, faults);
    MakeComm();
    // A refused open stores no port.
    Render("Busy", E_FAIL);
    EXPECT_EQ(0u, mComm->GetRenderPortCount());
}

struct SendCase {
    std::vector<uint8_t> bytes;
    int32_t result;
    // An empty expectation means the device must receive nothing. That case is checked at once,
    // without waiting.
    std::vector<uint8_t> sent;  // what the device receives; empty: nothing
};

class MidiSendResultTest : public MidiPortTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(MidiSendResultTest, ResultFollowsTheStatusByte)
{
    const auto device = mHub->AddOutput("Out");
    MakeComm();
    auto port = Render("Out");
    ASSERT_TRUE(port);
    const SendCase& c = GetParam();
    ZQ::Array<signed char> message;
    for (uint8_t b : c.bytes)
        message.AddItem(static_cast<signed char>(b));
    // The result is the number of bytes the status byte calls for. Extra bytes are not sent: C0 05
    // 22 sends C0 05 and answers 2.
    EXPECT_EQ(c.result, mComm->SendMidiMessage(port, message));
    if (c.sent.empty()) {
        EXPECT_TRUE(mHub->TakeReceived(device).empty());
    } else {
        ASSERT_TRUE(mHub->WaitReceived(device, 1, std::chrono::milliseconds(WAIT_LIMIT_MS)));
        const auto received = mHub->TakeReceived(device);
        ASSERT_EQ(1u, received.size());
        EXPECT_EQ(c.sent, received[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidiSendResultTest,
    ::testing::Values(SendCase{{0xF8}, 1, {0xF8}}, SendCase{{0x90, 0x3C, 0x7F}, 3, {0x90, 0x3C, 0x7F}},
                      SendCase{{0xC0, 0x05}, 2, {0xC0, 0x05}}, SendCase{{0xC0, 0x05, 0x22}, 2, {0xC0, 0x05}},
                      SendCase{{0xF0, 0x7D, 0x01, 0xF7}, 4, {0xF0, 0x7D, 0x01, 0xF7}},
                      // Fewer bytes than the status needs: refused, nothing sent.
                      SendCase{{0x90, 0x3C}, E_INVALIDARG, {}}, SendCase{{0xF2, 0x10}, E_INVALIDARG, {}},
                      SendCase{{}, E_INVALIDARG, {}}));

TEST_F(MidiPortTest, SendToACapturePortOrNoPortIsRefused)
{
    mHub->AddInput("In");
    MakeComm();
    auto capture = Capture("In");
    const signed char bytes[] = {static_cast<signed char>(0xF8)};
    // Sending to a capture port or to no port is refused with E_INVALIDARG, as is SendMidiData
    // with null data.
    EXPECT_EQ(E_INVALIDARG, mComm->SendBytes(capture, bytes, 1));
    EXPECT_EQ(E_INVALIDARG, mComm->SendBytes(nullptr, bytes, 1));
    EXPECT_EQ(E_INVALIDARG, mComm->SendMidiData(capture, nullptr));
}

TEST_F(MidiPortTest, RefusedSendsFail)
{
    const auto device = mHub->AddOutput("Out");
    Platform::Midi::VirtualDeviceFaults faults;
    faults.refuseShort = Platform::Midi::MidiError;
    faults.refuseLong = Platform::Midi::MidiError;
    mHub->SetFaults(device, faults);
    MakeComm();
    auto port = Render("Out");
    const signed char shortMessage[] = {static_cast<signed char>(0xF8)};
    const signed char longMessage[] = {static_cast<signed char>(0xF0), 1, static_cast<signed char>(0xF7)};
    // The device refuses both kinds of send. The one-byte message and the three-byte SysEx each
    // answer E_FAIL.
    EXPECT_EQ(E_FAIL, mComm->SendBytes(port, shortMessage, 1));
    EXPECT_EQ(E_FAIL, mComm->SendBytes(port, longMessage, 3));
}

}  // namespace
}  // namespace ZQTest
