// Tests of the input assembler: byte streams in, short messages and returned buffers out.
#include "Platform/Midi/InputAssembler.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

using namespace Platform::Midi;
using Kind = InputAssembler::EventKind;

namespace {

// Three buffers of 256 bytes, as the capture port keeps them.
struct Buffers {
    std::array<std::array<uint8_t, 256>, 3> data{};
    std::array<MidiHeader, 3> headers{};

    // Points each of the first count headers at its own 256-byte area, marks it prepared and
    // queues it in index order, so header 0 is filled first; count 0 or 1 lets a test start with
    // fewer buffers queued.
    explicit Buffers(InputAssembler& assembler, size_t count = 3)
    {
        // Whatever AddBuffer reports while the buffers are queued is collected here and discarded.
        std::vector<InputAssembler::Event> none;
        for (size_t i = 0; i < count; ++i) {
            headers[i].data = data[i].data();
            headers[i].bufferLength = 256;
            headers[i].flags = MidiHeaderPrepared;
            assembler.AddBuffer(&headers[i], none);
        }
    }
};

// Body bytes are i % 0x7F, so each one is 0x00 to 0x7E and can never be read as a status byte. For
// length 5 this gives F0 01 02 03 F7. Below length 2 no F0/F7 framing is written.
std::vector<uint8_t> SysEx(size_t length)
{
    std::vector<uint8_t> s(length);
    for (size_t i = 0; i < length; ++i) {
        s[i] = static_cast<uint8_t>(i % 0x7F);
    }
    if (length >= 2) {
        s[0] = 0xF0;
        s[length - 1] = 0xF7;
    }
    return s;
}

// One expected event: a short message (packed) or a returned buffer with its bytes.
struct Expected {
    Kind kind;
    // Compared only for Kind::Data; buffer events are checked through bytes instead.
    uint32_t packed;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Copies count bytes starting at from; from + count must not pass v.size().
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count)
{
    return {v.begin() + static_cast<std::ptrdiff_t>(from),
            v.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

struct Case {
    std::string name;
    std::vector<uint8_t> input;
    std::vector<Expected> expected;
};

// Test logs name a case instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // Each of these lengths fits one 256-byte buffer, so the whole message comes back in a single
    // LongData. 256 fills the buffer exactly.
    for (size_t length : {100u, 255u, 256u}) {
        const auto s = SysEx(length);
        cases.push_back({"SysEx" + std::to_string(length), s, {{Kind::LongData, 0, s}}});
    }
    {
        // One byte too many: the first buffer is returned full without an F7, and the second holds
        // only the F7.
        const auto s = SysEx(257);
        cases.push_back(
            {"SysEx257", s, {{Kind::LongData, 0, Slice(s, 0, 256)}, {Kind::LongData, 0, Slice(s, 256, 1)}}});
    }
    {
        const auto s = SysEx(512);
        cases.push_back({"SysEx512",
                         s,
                         {{Kind::LongData, 0, Slice(s, 0, 256)}, {Kind::LongData, 0, Slice(s, 256, 256)}}});
    }
    {
        // 256 + 256 + 88 = 600, so this uses all three queued buffers.
        const auto s = SysEx(600);
        cases.push_back({"SysEx600",
                         s,
                         {{Kind::LongData, 0, Slice(s, 0, 256)},
                          {Kind::LongData, 0, Slice(s, 256, 256)},
                          {Kind::LongData, 0, Slice(s, 512, 88)}}});
    }
    {
        // The clock byte is reported at once as Data and is not stored, so the buffer still holds
        // the 10-byte SysEx unbroken.
        const auto s = SysEx(10);
        cases.push_back({"RealtimeInsideSysExIsDataAndLeavesItWhole",
                         Cat({Slice(s, 0, 5), {0xF8}, Slice(s, 5, 5)}),
                         {{Kind::Data, 0xF8, {}}, {Kind::LongData, 0, s}}});
    }
    {
        // The first buffer fills at byte 256 and goes back before 0xFE arrives, which puts the
        // Data between the two LongData events. The second buffer holds the last 44 bytes.
        const auto s = SysEx(300);
        cases.push_back({"MessageBetweenTwoBuffersOfOneSysExComesOnItsOwn",
                         Cat({Slice(s, 0, 256), {0xFE}, Slice(s, 256, 44)}),
                         {{Kind::LongData, 0, Slice(s, 0, 256)},
                          {Kind::Data, 0xFE, {}},
                          {Kind::LongData, 0, Slice(s, 256, 44)}}});
    }
    // A channel status byte ends the unfinished SysEx as LongError with the 3 bytes so far, then
    // starts a note. It is packed status-lowest: 90 3C 7F becomes 0x7F3C90.
    cases.push_back({"SysExCutBy90ReturnsLongErrorThenTheNote",
                     {0xF0, 0x01, 0x02, 0x90, 0x3C, 0x7F},
                     {{Kind::LongError, 0, {0xF0, 0x01, 0x02}}, {Kind::Data, 0x7F3C90, {}}}});
    // The second F0 returns the first message as LongError and opens a fresh buffer for itself.
    cases.push_back({"NewF0BeforeF7CutsTheFirst",
                     {0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7},
                     {{Kind::LongError, 0, {0xF0, 0x01, 0x02}}, {Kind::LongData, 0, {0xF0, 0x03, 0xF7}}}});
    // 3D 00 reuses status 0x90, giving 0x003D90. 0xC5 takes one data byte, so 10 and 11 each
    // become a full message: 0x10C5 and 0x11C5.
    cases.push_back({"RunningStatusIsExpanded",
                     {0x90, 0x3C, 0x7F, 0x3D, 0x00, 0xC5, 0x10, 0x11},
                     {{Kind::Data, 0x7F3C90, {}},
                      {Kind::Data, 0x003D90, {}},
                      {Kind::Data, 0x10C5, {}},
                      {Kind::Data, 0x11C5, {}}}});
    // After 0xF2 there is no running status, so 3D 7F is dropped. F6 stands alone, and F1 takes
    // one data byte (0x05F1).
    cases.push_back({"SystemCommonEndsRunningStatus",
                     {0x90, 0x3C, 0x7F, 0xF2, 0x10, 0x20, 0x3D, 0x7F, 0xF6, 0xF1, 0x05},
                     {{Kind::Data, 0x7F3C90, {}},
                      {Kind::Data, 0x2010F2, {}},
                      {Kind::Data, 0xF6, {}},
                      {Kind::Data, 0x05F1, {}}}});
    // The clock comes out first, and the half-built note survives it and completes with 7F.
    cases.push_back({"RealtimeInsideAShortMessageKeepsIt",
                     {0x90, 0x3C, 0xF8, 0x7F},
                     {{Kind::Data, 0xF8, {}}, {Kind::Data, 0x7F3C90, {}}}});
    // Data bytes with no status and an F7 with no open SysEx produce no events at all.
    cases.push_back({"StrayDataAndStrayEndAreDropped", {0x01, 0x02, 0xF7, 0x03}, {}});
    return cases;
}

}  // namespace

class InputAssemblerTable : public ::testing::TestWithParam<Case> {};

TEST_P(InputAssemblerTable, ProducesTheExpectedEvents)
{
    const Case& c = GetParam();
    // Whole, then byte by byte: chunking must not matter.
    for (bool bytewise : {false, true}) {
        SCOPED_TRACE(bytewise ? "byte by byte" : "all at once");
        // A fresh assembler and buffers on each pass, so both runs start with three empty queued
        // buffers.
        InputAssembler assembler;
        Buffers buffers(assembler);
        std::vector<InputAssembler::Event> events;
        if (bytewise) {
            for (uint8_t b : c.input) {
                // Time 7 goes in with every chunk, and each event must carry it back (checked
                // below).
                assembler.Feed(&b, 1, 7, events);
            }
        } else {
            assembler.Feed(c.input.data(), c.input.size(), 7, events);
        }
        // ASSERT rather than EXPECT, so the loop below never indexes past expected.
        ASSERT_EQ(events.size(), c.expected.size());
        for (size_t i = 0; i < events.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(i));
            EXPECT_EQ(events[i].kind, c.expected[i].kind);
            EXPECT_EQ(events[i].time, 7u);
            if (c.expected[i].kind == Kind::Data) {
                EXPECT_EQ(events[i].packed, c.expected[i].packed);
            } else {
                MidiHeader* h = events[i].header;
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(std::vector<uint8_t>(h->data, h->data + h->bytesRecorded), c.expected[i].bytes);
                // A returned buffer must have Done set and InQueue cleared.
                EXPECT_EQ(h->flags & (MidiHeaderDone | MidiHeaderInQueue), uint32_t{MidiHeaderDone});
            }
        }
    }
}

// The case name becomes the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Streams, InputAssemblerTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(InputAssembler, SysExWithoutBufferIsDroppedAndReportedOnTheNextBuffer)
{
    InputAssembler assembler;
    std::vector<InputAssembler::Event> events;
    const auto s = SysEx(20);
    // No buffer is queued, so the SysEx has nowhere to go and nothing is reported yet.
    assembler.Feed(s.data(), s.size(), 0, events);
    EXPECT_TRUE(events.empty());

    // With count 0 the constructor queues nothing, so header 0 is set up here by hand and its
    // flags stay zero.
    Buffers buffers(assembler, 0);
    buffers.headers[0].data = buffers.data[0].data();
    buffers.headers[0].bufferLength = 256;
    // The first buffer added after the loss comes straight back as LongError with 0 bytes
    // recorded.
    assembler.AddBuffer(&buffers.headers[0], events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::LongError);
    EXPECT_EQ(events[0].header->bytesRecorded, 0u);

    // The loss is reported once; the next SysEx arrives whole.
    events.clear();
    // Re-adding the same header raises no second error, and it then takes the next 20-byte SysEx
    // whole.
    assembler.AddBuffer(&buffers.headers[0], events);
    EXPECT_TRUE(events.empty());
    assembler.Feed(s.data(), s.size(), 0, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::LongData);
    EXPECT_EQ(events[0].header->bytesRecorded, 20u);
}

TEST(InputAssembler, SysExOutrunningItsBuffersDropsTheRestUntilF7)
{
    InputAssembler assembler;
    Buffers buffers(assembler, 1);
    std::vector<InputAssembler::Event> events;
    const auto s = SysEx(300);
    // Only 256 of the 300 bytes fit; the first buffer is returned as LongData, and the remaining
    // 44 bytes up to the F7 are dropped.
    assembler.Feed(s.data(), s.size(), 0, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::LongData);
    EXPECT_EQ(events[0].header->bytesRecorded, 256u);

    events.clear();
    assembler.AddBuffer(&buffers.headers[1], events);  // reports the lost tail
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::LongError);
    // The header just added is the one returned, so the loss report spends that buffer.
    EXPECT_EQ(events[0].header, &buffers.headers[1]);
}

TEST(InputAssembler, HalfASysExThenStopReturnsThePartThenResetReturnsTheRest)
{
    InputAssembler assembler;
    Buffers buffers(assembler);
    std::vector<InputAssembler::Event> events;
    const uint8_t half[] = {0xF0, 0x01, 0x02};
    assembler.Feed(half, sizeof half, 0, events);
    EXPECT_TRUE(events.empty());

    // Stop returns only the partly filled first buffer, as LongData with its 3 bytes; the two
    // empty ones stay queued.
    assembler.Stop(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::LongData);
    EXPECT_EQ(events[0].header, &buffers.headers[0]);
    EXPECT_EQ(events[0].header->bytesRecorded, 3u);
    EXPECT_EQ(assembler.QueuedCount(), 2u);

    // The tail after a stop has no start and is dropped.
    events.clear();
    const uint8_t tail[] = {0x03, 0xF7};
    assembler.Feed(tail, sizeof tail, 0, events);
    EXPECT_TRUE(events.empty());

    // Reset returns the remaining empty buffers in queue order, marked Done and no longer queued.
    assembler.Reset(events);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        EXPECT_EQ(e.kind, Kind::LongData);
        EXPECT_EQ(e.header->bytesRecorded, 0u);
        EXPECT_EQ(e.header->flags & (MidiHeaderDone | MidiHeaderInQueue), uint32_t{MidiHeaderDone});
    }
    EXPECT_EQ(events[0].header, &buffers.headers[1]);
    EXPECT_EQ(events[1].header, &buffers.headers[2]);
    EXPECT_EQ(assembler.QueuedCount(), 0u);
}

TEST(InputAssembler, StopKeepsEmptyBuffersQueued)
{
    InputAssembler assembler;
    Buffers buffers(assembler);
    std::vector<InputAssembler::Event> events;
    // With nothing recorded, Stop returns nothing and leaves all three buffers queued.
    assembler.Stop(events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(assembler.QueuedCount(), 3u);
    EXPECT_TRUE(assembler.IsQueued(&buffers.headers[2]));
}

TEST(InputAssembler, AbortReturnsAnInterruptedSysExAsLongError)
{
    InputAssembler assembler;
    Buffers buffers(assembler);
    std::vector<InputAssembler::Event> events;
    const uint8_t half[] = {0xF0, 0x01};
    assembler.Feed(half, sizeof half, 0, events);
    // Abort returns the interrupted buffer as LongError instead of LongData, and still leaves the
    // two others queued.
    assembler.Abort(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::LongError);
    EXPECT_EQ(assembler.QueuedCount(), 2u);
}
