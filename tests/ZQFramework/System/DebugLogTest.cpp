// Debug log: pieces reaching an injected sink, the environment switch, the UDP announcement, threads.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Diagnostics/Diagnostics.h"
#include "TempRegistryFolder.h"
#include "ZQFramework/System/DebugDatagramSender.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/System/DebugOutputSink.h"
#include "ZQFramework/System/RegistryKey.h"
#include "ZQFramework/System/ThreadProblemReport.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace {

// Sink that keeps every delivered text in arrival order, narrow and wide in separate lists. A
// mutex guards both lists because the thread test writes from several threads at once.
class CaptureSink final : public ZQ::IDebugOutputSink {
public:
    void Output(std::string_view text) override
    {
        std::lock_guard<std::mutex> guard(mLock);
        mNarrow.emplace_back(text);
    }
    void Output(std::u16string_view text) override
    {
        std::lock_guard<std::mutex> guard(mLock);
        mWide.emplace_back(text);
    }
    // Returns a copy taken under the lock, so callers can read while writers go on.
    std::vector<std::string> Narrow() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mNarrow;
    }
    std::vector<std::u16string> Wide() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mWide;
    }

private:
    mutable std::mutex mLock;
    std::vector<std::string> mNarrow;
    std::vector<std::u16string> mWide;
};

// Installs a capture sink for one test and restores the previous sink after it.
class DebugLogTest : public testing::Test {
protected:
    // SetDebugOutputSink returns the sink it replaces. TearDown puts that sink back, so later
    // tests see the original.
    void SetUp() override { mPrevious = ZQ::SetDebugOutputSink(mSink); }
    void TearDown() override { ZQ::SetDebugOutputSink(mPrevious); }

    // Created at construction, so it exists before SetUp installs it.
    std::shared_ptr<CaptureSink> mSink = std::make_shared<CaptureSink>();
    std::shared_ptr<ZQ::IDebugOutputSink> mPrevious;
};

TEST_F(DebugLogTest, LongBlockWriteIsFlushedInPiecesOf1023)
{
    ZQ::dostream stream;
    // 2500 = 1023 + 1023 + 454. The two full pieces go to the sink during the write itself.
    stream << std::string(2500, 'a');
    EXPECT_EQ(mSink->Narrow(), (std::vector<std::string>{std::string(1023, 'a'), std::string(1023, 'a')}));
    // The remaining 454 characters stay in the buffer until a flush.
    EXPECT_EQ(stream.GetDebugBuffer()->GetPendingCount(), 454);
    stream << std::flush;
    ASSERT_EQ(mSink->Narrow().size(), 3u);
    EXPECT_EQ(mSink->Narrow()[2], std::string(454, 'a'));
}

TEST_F(DebugLogTest, WideStreamCutsTheSameWay)
{
    ZQ::wdostream stream;
    // 1500 = 1023 + 477. The newline joins the tail piece, which the flush delivers.
    const std::u16string text(1500, u'\u00E9');
    stream << text.c_str() << u'\n' << std::flush;
    EXPECT_EQ(mSink->Wide(), (std::vector<std::u16string>{std::u16string(1023, u'\u00E9'),
                                                          std::u16string(477, u'\u00E9') + u"\n"}));
}

TEST_F(DebugLogTest, ShortWritesWaitForTheFlushAndAnEmptyFlushStillReachesTheSink)
{
    ZQ::dostream stream;
    stream << "abc";
    // Four characters are pending, and nothing reaches the sink before a flush.
    stream.put('d');
    EXPECT_TRUE(mSink->Narrow().empty());
    stream.flush();
    // A flush with nothing pending still calls the sink, with an empty text.
    stream.flush();
    EXPECT_EQ(mSink->Narrow(), (std::vector<std::string>{"abcd", ""}));
}

TEST_F(DebugLogTest, DestroyingAStreamDeliversItsPendingText)
{
    {
        ZQ::dostream stream;
        // The destructor delivers pending text without an explicit flush.
        stream << "left over";
    }
    EXPECT_EQ(mSink->Narrow(), (std::vector<std::string>{"left over"}));
}

TEST_F(DebugLogTest, ProcessWideLogStartsSilentOnTheSink)
{
    // gDebugLog and Get() name the same object.
    ZQ::DebugLog& log = ZQ::gDebugLog;
    EXPECT_EQ(&log, &ZQ::DebugLog::Get());
    // Port -1 and an empty host mean no datagram destination, so text goes only to the sink.
    EXPECT_EQ(log.GetPort(), -1);
    EXPECT_EQ(log.GetHost(), "");
    EXPECT_EQ(log.GetNarrowOutput(), &log.GetNarrowStream());
    EXPECT_EQ(log.GetWideOutput(), &log.GetWideStream());
    log.WriteNarrow("narrow line\n");
    log.WriteWide(u"wide line\n");
    EXPECT_EQ(mSink->Narrow(), (std::vector<std::string>{"narrow line\n"}));
    EXPECT_EQ(mSink->Wide(), (std::vector<std::u16string>{u"wide line\n"}));
}

TEST_F(DebugLogTest, PlatformProblemsBecomeDebugLogLines)
{
    (void)ZQ::DebugLog::Get();
    Platform::Diagnostics::ReportProblem(
        "midi: the bridge at \"/nowhere\" is not served; no bridged devices");
    // The report arrives as one narrow text, with a newline added.
    EXPECT_EQ(
        mSink->Narrow(),
        (std::vector<std::string>{"midi: the bridge at \"/nowhere\" is not served; no bridged devices\n"}));
}

TEST_F(DebugLogTest, ARefusedHiveReadThroughTheFrameworkLandsInTheDebugLog)
{
    ZQTest::TempRegistryFolder folder;
    folder.WriteMachine(
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"A\"=dword:xyz\n");
    const ZQ::ConstRCPtr<ZQ::LRegistryKey> key(
        new ZQ::LRegistryKey(ZQ::LRegistryKey::kLocalMachine, ZQ::WString(u"SOFTWARE"), false));
    uint32_t value = 7;
    // The refused read returns E_FAIL and leaves value at 7. The reason for the refusal goes to
    // the debug log.
    EXPECT_EQ(key->QueryValue(ZQ::WString(u"A"), value), E_FAIL);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(
        mSink->Narrow(),
        (std::vector<std::string>{"registry: the hive file \"" + folder.MachineFile().string() +
                                  "\" is refused at line 4: a dword that is not one to eight hex digits\n"}));
}

TEST_F(DebugLogTest, FormattedWriteIsOneTypeCheckedLine)
{
    const ZQ::WString port(u"Vonek ORBEL Control");
    // %s accepts the WString and writes it as narrow text. %08X pads to eight upper-case hex
    // digits.
    ZQ::gDebugLog.WriteFormatted("port \"%s\": result 0x%08X, region %u\n", port, 0x80004005u, 2u);
    // A mismatched argument prints its conversion; a missing one is never read.
    ZQ::gDebugLog.WriteFormatted("code %d of %s\n", "text");
    EXPECT_EQ(mSink->Narrow(),
              (std::vector<std::string>{"port \"Vonek ORBEL Control\": result 0x80004005, region 2\n",
                                        "code %d of %s\n"}));
}

TEST_F(DebugLogTest, StuckThreadReportsReachTheDebugLog)
{
    // With no thread problem sink installed, reports go to the debug log. The previous sink is put
    // back before the check.
    ZQ::ThreadProblemSink previous = ZQ::SetThreadProblemSink(nullptr);
    ZQ::ReportThreadProblem("thread \"worker\" did not stop");
    ZQ::SetThreadProblemSink(previous);
    EXPECT_EQ(mSink->Narrow(), (std::vector<std::string>{"thread \"worker\" did not stop\n"}));
}

TEST(DebugOutput, DefaultSinkWritesToStandardErrorOnlyWhenTheEnvironmentAsks)
{
    // A null sink selects the default sink, which is what this test exercises. The previous sink
    // is restored at the end.
    std::shared_ptr<ZQ::IDebugOutputSink> previous = ZQ::SetDebugOutputSink(nullptr);
    // The environment value is saved and restored afterwards, so other tests keep their setting.
    const char* saved = std::getenv("ZQ_DEBUG_LOG");
    const std::string savedValue = saved ? saved : "";
    const struct {
        const char* value;  // null: unset
        bool written;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"off", false}, {"stderr", true}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("ZQ_DEBUG_LOG", c.value, 1);
        else
            unsetenv("ZQ_DEBUG_LOG");
        testing::internal::CaptureStderr();
        ZQ::OutputDebugText("narrow ");
        ZQ::OutputDebugText(u"wide \u20AC");
        // Wide text is written as UTF-8, so € becomes E2 82 AC. The two texts are written back to
        // back with no separator.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written ? "narrow wide \xE2\x82\xAC" : "");
    }
    if (saved)
        setenv("ZQ_DEBUG_LOG", savedValue.c_str(), 1);
    else
        unsetenv("ZQ_DEBUG_LOG");
    ZQ::SetDebugOutputSink(previous);
}

// A UDP socket on 127.0.0.1 at a port the system picks, with a receive limit so a lost datagram fails
// the test instead of hanging it.
class UdpListener {
public:
    UdpListener()
    {
        mSocket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, and getsockname reads it back.
        address.sin_port = 0;
        mBound = mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        socklen_t length = sizeof address;
        mBound = mBound && ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        mPort = ntohs(address.sin_port);
        timeval limit{};
        // Receive gives up after 10 seconds.
        limit.tv_sec = 10;
        ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~UdpListener()
    {
        if (mSocket >= 0)
            ::close(mSocket);
    }
    bool IsBound() const { return mBound; }
    int32_t GetPort() const { return mPort; }

    // The next datagram, or "<nothing>" when none arrives in time.
    std::string Receive()
    {
        // 65536 bytes is enough for any UDP datagram.
        char buffer[65536];
        const ssize_t count = ::recv(mSocket, buffer, sizeof buffer, 0);
        // A timeout or error returns "<nothing>", so a missing datagram fails the equality check.
        return count < 0 ? std::string("<nothing>") : std::string(buffer, static_cast<size_t>(count));
    }

private:
    int mSocket = -1;
    bool mBound = false;
    int32_t mPort = 0;
};

TEST(DebugDatagramSender, FirstTextIsAnnouncedThenLaterTextsAreSentAlone)
{
    UdpListener listener;
    ASSERT_TRUE(listener.IsBound());
    ZQ::DebugDatagramSender sender;
    EXPECT_FALSE(sender.IsSetUp());
    // The first send announces the destination in three datagrams, which come before the text
    // itself.
    sender.Send("127.0.0.1", listener.GetPort(), "first text");
    EXPECT_EQ(listener.Receive(), "*** APPLICATION Launched on ");
    EXPECT_EQ(listener.Receive(), "127.0.0.1");
    EXPECT_EQ(listener.Receive(), "***\n");
    EXPECT_EQ(listener.Receive(), "first text");
    // An empty text sends no datagram, so the next one received is "second text".
    sender.Send("127.0.0.1", listener.GetPort(), "");
    sender.Send("127.0.0.1", listener.GetPort(), "second text");
    EXPECT_EQ(listener.Receive(), "second text");
    // The sender keeps the destination as text.
    EXPECT_EQ(sender.GetDestinationText(), "127.0.0.1");
}

TEST(DebugDatagramSender, HostNamesResolveToTheirDottedAddress)
{
    UdpListener listener;
    ASSERT_TRUE(listener.IsBound());
    ZQ::DebugDatagramSender sender;
    // The name "localhost" is announced as its dotted address.
    sender.Send("localhost", listener.GetPort(), "by name");
    EXPECT_EQ(listener.Receive(), "*** APPLICATION Launched on ");
    EXPECT_EQ(listener.Receive(), "127.0.0.1");
    EXPECT_EQ(listener.Receive(), "***\n");
    EXPECT_EQ(listener.Receive(), "by name");
}

TEST(DebugDatagramSender, ProcessWideLogSendsBothWidthsAsUtf8Datagrams)
{
    UdpListener listener;
    ASSERT_TRUE(listener.IsBound());
    ZQ::DebugLog& log = ZQ::DebugLog::Get();
    // Setting host and port turns datagram sending on. Both are reset afterwards so other tests
    // stay quiet.
    log.SetHost("127.0.0.1");
    log.SetPort(listener.GetPort());
    log.GetNarrowStream() << "narrow" << std::flush;
    // Wide text is converted to UTF-8 (é as C3 A9) before it is sent.
    log.WriteWide(u"wide \u00E9");
    log.SetPort(-1);
    log.SetHost("");
    EXPECT_EQ(listener.Receive(), "*** APPLICATION Launched on ");
    EXPECT_EQ(listener.Receive(), "127.0.0.1");
    EXPECT_EQ(listener.Receive(), "***\n");
    EXPECT_EQ(listener.Receive(), "narrow");
    EXPECT_EQ(listener.Receive(), "wide \xC3\xA9");
}

// Several threads write blocks of their own letter: every delivered text is made of one letter only,
// and nothing is lost.
TEST_F(DebugLogTest, WritesFromSeveralThreadsInterleaveOnlyWholePieces)
{
    ZQ::dostream stream;
    constexpr int kThreads = 4;
    constexpr int kBlocks = 40;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // In each round a thread writes one 1023-character block through sputn and one
        // 1500-character line through WriteAndFlush.
        writers.emplace_back([&stream, t] {
            const std::string block(1023, static_cast<char>('a' + t));
            const std::string line(1500, static_cast<char>('a' + t));
            for (int i = 0; i < kBlocks; ++i) {
                stream.rdbuf()->sputn(block.data(), static_cast<std::streamsize>(block.size()));
                stream.GetDebugBuffer()->WriteAndFlush(line.data(),
                                                       static_cast<std::streamsize>(line.size()));
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    stream.flush();

    std::map<char, size_t> letters;
    for (const std::string& text : mSink->Narrow()) {
        // Empty texts, which come from flushes with nothing pending, are skipped.
        if (text.empty())
            continue;
        EXPECT_LE(text.size(), 1023u);
        // A piece holding two letters would mean text from two threads was mixed.
        EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos) << "mixed piece";
        letters[text[0]] += text.size();
    }
    ASSERT_EQ(letters.size(), static_cast<size_t>(kThreads));
    for (const auto& [letter, count] : letters)
        EXPECT_EQ(count, static_cast<size_t>(kBlocks) * (1023 + 1500)) << letter;
}

}  // namespace
