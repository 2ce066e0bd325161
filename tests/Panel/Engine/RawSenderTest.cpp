// The raw senders: chunks, a dump split into SysEx messages, one framed message and the identity request.
#include "MidiEchoDevice.h"
#include "UpdateTaskFixture.h"

namespace UpdateTaskTest {
namespace {

using Engine = LUpdateEngineInterface;
using Bytes = std::vector<uint8_t>;

// The port name the sink listens on and that every sender here is pointed at.
constexpr const char* kSinkName = "Raw Sink";

class RawSenderTest : public UpdateTaskTestBase {
protected:
    void SetUp() override
    {
        UpdateTaskTestBase::SetUp();
        // A device that only listens; it is there before the engine's MIDI object is made.
        mSink = std::make_unique<ZQTest::MidiEchoDevice>(*mHub, kSinkName,
                                                         [](const Bytes&) { return Bytes(); });
        ASSERT_EQ(mEngine->Initialize(W("")), S_OK);
        // Keeps the pause between sends minimal; the abort test raises it to 60000.
        mEngine->SetSysExDelay(1);
    }

    void TearDown() override
    {
        // The engine is released before the sink it sends to.
        mEngine = nullptr;
        mSink.reset();
        UpdateTaskTestBase::TearDown();
    }

    // Waits until the sink has received count messages, a little longer, and returns them all.
    std::vector<Bytes> SinkReceived(size_t count)
    {
        // Polls every millisecond until count messages arrive or WAIT_LIMIT_MS passes. The extra
        // SHORT_WAIT_MS lets a surplus message arrive, so size checks can catch too many messages.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS);
        while (mSink->Received().size() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
        return mSink->Received();
    }

    // The progress fractions delivered, each checked for the raw senders' fixed fields.
    std::vector<double> Progress(size_t count)
    {
        std::vector<double> fractions;
        // Notifications with other names are skipped; each progress one is checked for the fixed
        // fields before its fraction is kept.
        for (const auto& seen : Delivered(count)) {
            if (seen.name != "NID_FIRMWARE_UPDATE_PROGRESS")
                continue;
            EXPECT_EQ(seen.reservedValue, 0);
            EXPECT_TRUE(seen.automaticTiming);
            EXPECT_EQ(seen.remainingTime, 0xFFFFFFFFu);
            EXPECT_FALSE(seen.reservedFlag);
            EXPECT_TRUE(seen.text.empty());
            fractions.push_back(seen.fraction);
        }
        return fractions;
    }

    ZQ::RCPtr<ZQ::LRefCountedObject> SinkPort()
    {
        ZQ::RCPtr<ZQ::LRefCountedObject> port;
        // EXPECT_GE with 0 accepts any success code. On failure the returned port stays null.
        EXPECT_GE(mEngine->GetMidiComm()->OpenRenderPort(W(kSinkName), port), 0);
        return port;
    }

    static ZQ::Array<unsigned char> ToArray(const Bytes& bytes)
    {
        ZQ::Array<unsigned char> array;
        for (const uint8_t byte : bytes)
            (void)array.AddItem(byte);
        return array;
    }

    std::unique_ptr<ZQTest::MidiEchoDevice> mSink;
};

// No hub is needed; the defaults, 256 bytes per chunk and a pause of 60, are read right after
// Create.
TEST(RawSenderDefaultsTest, ChunkSizeAndPauseHaveTheirDefaultsBeforeInitialize)
{
    ZQ::RCPtr<LUpdateEngine> engine;
    (void)LUpdateEngine::Create(engine, EngineTiming().Scaled(0.06));
    EXPECT_EQ(engine->GetRawSendChunkSize(), 256u);
    EXPECT_EQ(engine->GetRawSendPause(), 60u);
}

// Data bytes stay below 0x80, so every chunk reaches the device as one message.
Bytes DataBytes(size_t count)
{
    Bytes bytes(count);
    // i % 0x70 cycles 0 to 0x6F, below 0x80, so no byte of the data reads as a MIDI status byte.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i % 0x70);
    return bytes;
}

struct ChunkCase {
    size_t byteCount;
    std::vector<size_t> chunkSizes;
    std::vector<double> fractions;
};

TEST_F(RawSenderTest, ChunksHaveTheChunkSizeExceptTheLastAndEachPostsItsProgress)
{
    // Traced: 600 bytes in 256-byte chunks gives 256, 256 and 88, and the progress after each
    // chunk is sent/total: 256/600, 512/600, 600/600. 257 bytes leaves a one-byte last chunk. 0
    // bytes sends nothing and posts no progress, yet still returns S_OK.
    const ChunkCase cases[] = {
        {600, {256, 256, 88}, {256.0 / 600, 512.0 / 600, 1.0}},
        {256, {256}, {1.0}},
        {257, {256, 1}, {256.0 / 257, 1.0}},
        {0, {}, {}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.byteCount);
        mRecorder->Clear();
        // The sink's list is not cleared between cases, so before marks where this case's messages
        // start.
        const size_t before = mSink->Received().size();
        const Bytes data = DataBytes(c.byteCount);
        EXPECT_EQ(mEngine->SendSysExInChunks(ToArray(data), W("unused"), W(kSinkName)), S_OK);

        const std::vector<Bytes> received = SinkReceived(before + c.chunkSizes.size());
        ASSERT_EQ(received.size() - before, c.chunkSizes.size());
        size_t offset = 0;
        for (size_t i = 0; i < c.chunkSizes.size(); ++i) {
            const auto first = data.begin() + static_cast<std::ptrdiff_t>(offset);
            EXPECT_EQ(received[before + i],
                      Bytes(first, first + static_cast<std::ptrdiff_t>(c.chunkSizes[i])));
            offset += c.chunkSizes[i];
        }
        const std::vector<double> fractions = Progress(c.fractions.size());
        ASSERT_EQ(fractions.size(), c.fractions.size());
        for (size_t i = 0; i < fractions.size(); ++i)
            EXPECT_DOUBLE_EQ(fractions[i], c.fractions[i]);
    }
}

struct DumpCase {
    const char* name;
    Bytes input;
    ZQRESULT result;
    std::vector<Bytes> sent;
};

TEST_F(RawSenderTest, DumpIsSplitIntoFramedMessagesAtF7AndCarriageReturn)
{
    // Traced: F7 closes a message, and a leading F0 is not doubled. A message without F0 gets F0
    // before it and F7 after it, so 01 02 0D becomes F0 01 02 F7, and the 0D opens the next
    // message, F0 0D 03 04 F7. A delimiter with nothing before it, a 0D right after F7 or a lone
    // F7, returns E_FAIL after the earlier messages were sent. Bytes after the last delimiter are
    // not sent.
    const DumpCase cases[] = {
        {"two framed messages",
         {0xF0, 0x01, 0x02, 0xF7, 0xF0, 0x03, 0xF7},
         S_OK,
         {{0xF0, 0x01, 0x02, 0xF7}, {0xF0, 0x03, 0xF7}}},
        {"empty message at a carriage return", {0xF0, 0x01, 0xF7, 0x0D}, E_FAIL, {{0xF0, 0x01, 0xF7}}},
        {"carriage returns open the next message",
         {0x01, 0x02, 0x0D, 0x03, 0x04, 0x0D},
         S_OK,
         {{0xF0, 0x01, 0x02, 0xF7}, {0xF0, 0x0D, 0x03, 0x04, 0xF7}}},
        {"no delimiter", {0xF0, 0x01, 0x02}, S_OK, {}},
        {"empty message at F7", {0xF7}, E_FAIL, {}},
        {"nothing at all", {}, S_OK, {}},
    };
    for (const DumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = mSink->Received().size();
        EXPECT_EQ(mEngine->SendSysExDump(ToArray(c.input), W("unused"), W(kSinkName)), c.result);
        const std::vector<Bytes> received = SinkReceived(before + c.sent.size());
        EXPECT_EQ(std::vector<Bytes>(received.begin() + static_cast<std::ptrdiff_t>(before), received.end()),
                  c.sent);
    }
}

TEST_F(RawSenderTest, DumpPostsProgressAtEachDelimiter)
{
    mRecorder->Clear();
    // Delimiters sit at indexes 2 and 4 of 5 bytes, giving 2/5 and 4/5. The fraction is delimiter
    // index over length, so it never reaches 1.0 here.
    EXPECT_EQ(mEngine->SendSysExDump(ToArray({0x01, 0x02, 0xF7, 0x03, 0xF7}), W(""), W(kSinkName)), S_OK);
    const std::vector<double> fractions = Progress(2);
    ASSERT_EQ(fractions.size(), 2u);
    EXPECT_DOUBLE_EQ(fractions[0], 2.0 / 5);
    EXPECT_DOUBLE_EQ(fractions[1], 4.0 / 5);
}

TEST_F(RawSenderTest, SendersFailWhenTheRenderPortDoesNotOpen)
{
    EXPECT_EQ(mEngine->SendSysExInChunks(ToArray(DataBytes(10)), W(""), W("No Such Port")), E_FAIL);
    EXPECT_EQ(mEngine->SendSysExDump(ToArray({0x01, 0xF7}), W(""), W("No Such Port")), E_FAIL);
    // Both senders fail before any send. The pause lets any stray message arrive before the sink
    // is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
    EXPECT_TRUE(mSink->Received().empty());
}

TEST_F(RawSenderTest, SingleMessageIsFramedAsItStandsAndNeedsAPort)
{
    // The payload is unframed; the expected output shows the sender adding F0 before it and F7
    // after it.
    ZQ::Array<signed char> payload;
    for (const signed char byte : {static_cast<signed char>(0x01), static_cast<signed char>(0x02)})
        (void)payload.AddItem(byte);
    EXPECT_EQ(mEngine->SendSysExMessage(payload, nullptr), E_FAIL);
    EXPECT_GE(mEngine->SendSysExMessage(payload, SinkPort()), 0);
    EXPECT_EQ(SinkReceived(1), (std::vector<Bytes>{{0xF0, 0x01, 0x02, 0xF7}}));
}

TEST_F(RawSenderTest, IdentityRequestIsTheUniversalMessageAndNothingWithoutAPort)
{
    // Returns nothing. With a null port nothing is sent, so exactly one message may arrive.
    mEngine->SendIdentityRequest(nullptr);
    mEngine->SendIdentityRequest(SinkPort());
    EXPECT_EQ(SinkReceived(1), (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}}));
}

TEST_F(RawSenderTest, AbortEndsTheChunksBetweenSendsAndCutsThePauseShort)
{
    // A pause far longer than the test may take: only the abort can end it.
    mEngine->SetSysExDelay(60000);
    mEngine->SetDeviceState(Engine::UpdateInProgress, true);
    // Starts at S_FALSE, so a sender that never stored a result fails the E_ABORT check.
    std::atomic<ZQRESULT> result{S_FALSE};
    std::thread sender(
        [&] { result.store(mEngine->SendSysExInChunks(ToArray(DataBytes(1024)), W(""), W(kSinkName))); });
    (void)SinkReceived(1);
    EXPECT_EQ(mEngine->AbortUpdate(), S_OK);
    sender.join();
    EXPECT_EQ(result.load(), E_ABORT);
    EXPECT_EQ(mSink->Received().size(), 1u);
}

}  // namespace
}  // namespace UpdateTaskTest
