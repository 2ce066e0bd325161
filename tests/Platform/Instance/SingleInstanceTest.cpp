// The single-instance rule within one process: hand-over, the socket's life, and refused messages.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Instance/SingleInstance.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"

namespace {

using namespace Platform::Instance;
namespace fs = std::filesystem;

// Lines handed over and problems reported, from whichever thread.
class Recorder {
public:
    // Called from the thread that receives hand-overs, while the test thread reads; the mutex
    // serialises the two.
    void AddLine(std::string line)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mLines.push_back(std::move(line));
    }
    void AddProblem(std::string_view text)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mProblems += std::string(text) + "\n";
    }
    // Returns a copy made under the lock, so the caller can compare it while more lines arrive.
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mLines;
    }
    std::string Problems() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mProblems;
    }

private:
    // mutable so the const getters can lock it.
    mutable std::mutex mLock;
    std::vector<std::string> mLines;
    std::string mProblems;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    // Options point straight at the scratch folder as the chosen runtime folder, so no folder
    // choice takes place in these tests.
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // The class name sets the file names that SocketPath and LockPath expect: ProbeClass.sock
        // and ProbeClassPrevent.lock.
        mOptions.className = "ProbeClass";
        mOptions.runtime.folder = mScratch.Path();
        // Long default wait; tests that expect a timeout copy the options and shorten it.
        mOptions.answerWait = std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS);
        mPreviousSink = Platform::Diagnostics::SetProblemSink(
            [this](std::string_view text) { mRecorder.AddProblem(text); });
    }
    void TearDown() override { Platform::Diagnostics::SetProblemSink(mPreviousSink); }

    // Records every handed-over line; only a copy that becomes First needs one, so second copies
    // pass nullptr.
    SingleInstance::LineReceiver Receiver()
    {
        return [this](std::string line) { mRecorder.AddLine(std::move(line)); };
    }
    fs::path SocketPath() const { return mScratch / "ProbeClass.sock"; }
    fs::path LockPath() const { return mScratch / "ProbeClassPrevent.lock"; }

    // A raw client connection to the running copy's socket.
    int Connect() const
    {
        // Gives -1 when nobody listens, e.g. on a socket file left without a listener.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, SocketPath().c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    ZQTest::ScratchFolder mScratch;
    SingleInstanceOptions mOptions;
    Recorder mRecorder;
    Platform::Diagnostics::ProblemSink mPreviousSink;
};

// Message header: id then body length as two 32-bit fields in host byte order, 8 bytes in all;
// Header(0x465, 2) followed by "a\0" is a one-character line.
std::string Header(uint32_t id, uint32_t length)
{
    const uint32_t fields[2] = {id, length};
    return std::string(reinterpret_cast<const char*>(fields), 8);
}

// What the running copy answers to bytes: its acknowledgement byte, or "" when it closed the connection.
std::string AnswerTo(int fd, const std::string& bytes)
{
    // The copy may close before it read everything, so a short send is no failure here.
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char answer = 0;
    // recv gives 0 when the copy closed the connection, so no acknowledgement becomes "".
    const ssize_t got = ::recv(fd, &answer, 1, 0);
    ::close(fd);
    return got == 1 ? std::string(1, answer) : std::string();
}

TEST_F(SingleInstanceTest, SecondCopyHandsItsLineOverAndTheFirstRecordsIt)
{
    // Becoming First creates the socket and lock paths checked just below.
    SingleInstance first(mOptions, "orbel", Receiver());
    ASSERT_EQ(first.GetRole(), InstanceRole::First) << first.GetProblem();
    EXPECT_TRUE(fs::is_socket(SocketPath()));
    EXPECT_EQ(first.GetSocketPath(), SocketPath());
    EXPECT_EQ(first.GetLockPath(), LockPath());
    {
        // Quotes, a backslash, a space and bytes above 0x7F must all reach the first copy
        // unchanged.
        SingleInstance second(mOptions, "orbel -SILENT \"C:\\a b\" \xC3\xA9", nullptr);
        EXPECT_EQ(second.GetRole(), InstanceRole::Second);
        EXPECT_TRUE(second.WasDelivered()) << second.GetProblem();
        EXPECT_TRUE(second.GetProblem().empty());
    }
    // The first copy still listens after the second is destroyed.
    SingleInstance third(mOptions, "orbel -third", nullptr);
    EXPECT_EQ(third.GetRole(), InstanceRole::Second);
    EXPECT_TRUE(third.WasDelivered());
    // Lines are recorded on another thread, after delivery returns, so the test waits.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return mRecorder.Lines().size() == 2; }));
    EXPECT_EQ(mRecorder.Lines(),
              (std::vector<std::string>{"orbel -SILENT \"C:\\a b\" \xC3\xA9", "orbel -third"}));
}

TEST_F(SingleInstanceTest, FirstCopyRemovesItsSocketAndFreesTheLockWhenItEnds)
{
    {
        SingleInstance first(mOptions, "orbel", Receiver());
    }
    // Ending the first copy removes its socket and releases its lock, so the next copy is First
    // again.
    EXPECT_FALSE(fs::exists(SocketPath()));
    SingleInstance next(mOptions, "orbel", Receiver());
    EXPECT_EQ(next.GetRole(), InstanceRole::First) << next.GetProblem();
}

TEST_F(SingleInstanceTest, StaleSocketOfAnEndedCopyIsReplaced)
{
    // A socket file that nobody listens on any more, as a killed copy leaves it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    // bind creates the socket file; closing without listening leaves that file with nobody behind
    // it.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(fs::is_socket(SocketPath()));
    // Confirms the file is stale: a connection to it is refused.
    ASSERT_EQ(Connect(), -1);

    SingleInstance first(mOptions, "orbel", Receiver());
    ASSERT_EQ(first.GetRole(), InstanceRole::First) << first.GetProblem();
    SingleInstance second(mOptions, "orbel -again", nullptr);
    EXPECT_TRUE(second.WasDelivered()) << second.GetProblem();
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return mRecorder.Lines().size() == 1; }));
    EXPECT_EQ(mRecorder.Lines()[0], "orbel -again");
}

TEST_F(SingleInstanceTest, HostileMessagesAreRefusedAndTheCopyKeepsListening)
{
    SingleInstance first(mOptions, "orbel", Receiver());
    ASSERT_EQ(first.GetRole(), InstanceRole::First) << first.GetProblem();
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Each case is refused with a problem text of its own: a foreign id, a length over the limit,
    // an empty body, an invalid UTF-8 body, a body without a final NUL, and a NUL before the end.
    const Case cases[] = {
        {"other id", Header(0x466, 2) + std::string("a\0", 2), "id 0x466"},
        {"over 64 KiB", Header(0x465, 65537) + std::string(65537, 'a'), "length 65537"},
        {"empty body", Header(0x465, 0), "length 0"},
        {"not UTF-8", Header(0x465, 3) + std::string("\xC3\x28\0", 3), "not UTF-8"},
        {"no final NUL", Header(0x465, 3) + "abc", "not UTF-8"},
        {"NUL inside", Header(0x465, 4) + std::string("a\0b\0", 4), "not UTF-8"},
    };
    for (const Case& c : cases) {
        // A new connection for each case, since a refusal closes the connection.
        const int fd = Connect();
        ASSERT_GE(fd, 0) << c.name;
        EXPECT_EQ(AnswerTo(fd, c.bytes), "") << c.name;
        EXPECT_NE(mRecorder.Problems().find(c.problem), std::string::npos) << c.name << "\n"
                                                                           << mRecorder.Problems();
    }
    // The largest body, 64 KiB with its NUL, is taken.
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    // Length 65536, i.e. 65535 bytes plus the NUL, is the largest accepted; one more is refused
    // above. The acknowledgement is the single byte 0x01.
    EXPECT_EQ(AnswerTo(fd, Header(0x465, 65536) + std::string(65535, 'z') + std::string(1, '\0')), "\x01");
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return mRecorder.Lines().size() == 1; }));
    // The recorded line leaves out the final NUL.
    EXPECT_EQ(mRecorder.Lines()[0], std::string(65535, 'z'));
}

TEST_F(SingleInstanceTest, StalledSenderIsDroppedAndTheNextCopyStillHandsOver)
{
    SingleInstanceOptions quick = mOptions;
    // Short wait, after which the first copy drops a client that has sent too little.
    quick.answerWait = std::chrono::milliseconds(100);
    SingleInstance first(quick, "orbel", Receiver());
    ASSERT_EQ(first.GetRole(), InstanceRole::First) << first.GetProblem();
    const int stalled = Connect();
    ASSERT_GE(stalled, 0);
    // Two bytes of the eight-byte header, then silence.
    ASSERT_EQ(::send(stalled, "\x65\x04", 2, MSG_NOSIGNAL), 2);  // half a header, then nothing

    // The second copy waits the full time; it is still served after the stalled client has been
    // dropped.
    SingleInstance second(mOptions, "orbel -after", nullptr);
    EXPECT_TRUE(second.WasDelivered()) << second.GetProblem();
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return mRecorder.Lines().size() == 1; }));
    EXPECT_EQ(mRecorder.Lines()[0], "orbel -after");
    EXPECT_NE(mRecorder.Problems().find("before its header was complete"), std::string::npos);
    char answer = 0;
    // recv gives 0: the copy closed the connection without writing a byte.
    EXPECT_EQ(::recv(stalled, &answer, 1, 0), 0);  // closed without an answer
    ::close(stalled);
}

TEST_F(SingleInstanceTest, CopyThatNeverAnswersLeavesTheLineUndeliveredAfterTheWait)
{
    // A lock holder that listens but never reads.
    const int lock = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The held lock makes a new copy treat this test as the running copy.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // connect succeeds through the backlog even though nobody ever accepts, so the sender waits
    // for an acknowledgement that never comes.
    ASSERT_EQ(::listen(listener, 4), 0);

    SingleInstanceOptions quick = mOptions;
    quick.answerWait = std::chrono::milliseconds(50);
    SingleInstance second(quick, "orbel -x", nullptr);
    // Still Second, since the lock is held, but the line is not delivered.
    EXPECT_EQ(second.GetRole(), InstanceRole::Second);
    EXPECT_FALSE(second.WasDelivered());
    EXPECT_NE(second.GetProblem().find("did not acknowledge"), std::string::npos) << second.GetProblem();
    // The same problem is returned and also reported through the sink.
    EXPECT_NE(mRecorder.Problems().find("did not acknowledge"), std::string::npos);
    ::close(listener);
    ::close(lock);
}

TEST_F(SingleInstanceTest, CopyThatEndsDuringAHandOverLeavesTheNewCopyToRun)
{
    // A lock holder that is ending: it closes the one connection it gets unanswered, then lets go.
    const int lock = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // Plays a copy that is ending: it closes one connection unanswered, removes its socket, then
    // releases the lock.
    std::thread ending([&] {
        ::close(::accept(listener, nullptr, nullptr));
        ::close(listener);
        ::unlink(SocketPath().c_str());
        ::close(lock);
    });
    // After the unanswered hand-over, the copy must take the freed lock and become First.
    SingleInstance copy(mOptions, "orbel -new", Receiver());
    ending.join();
    EXPECT_EQ(copy.GetRole(), InstanceRole::First) << copy.GetProblem();
    // A later copy's delivery proves the new copy really listens.
    SingleInstance later(mOptions, "orbel -later", nullptr);
    EXPECT_TRUE(later.WasDelivered()) << later.GetProblem();
}

TEST_F(SingleInstanceTest, LockHolderWithoutSocketLeavesTheCopyUnguarded)
{
    const int lock = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    SingleInstanceOptions quick = mOptions;
    quick.answerWait = std::chrono::milliseconds(50);
    // Lock held but no socket: the copy can neither hand over nor take the lock.
    SingleInstance copy(quick, "orbel", Receiver());
    EXPECT_EQ(copy.GetRole(), InstanceRole::Unguarded);
    EXPECT_NE(copy.GetProblem().find("does not listen"), std::string::npos) << copy.GetProblem();
    ::close(lock);
}

TEST_F(SingleInstanceTest, RefusedFolderLeavesTheCopyUnguardedWithTheReason)
{
    // A refused folder choice: empty folder plus the reason.
    mOptions.runtime = {{}, "refusing folder /tmp/x: its mode is 0777, not 0700"};
    SingleInstance copy(mOptions, "orbel", Receiver());
    EXPECT_EQ(copy.GetRole(), InstanceRole::Unguarded);
    // The reason is kept word for word and also reported through the sink.
    EXPECT_EQ(copy.GetProblem(), mOptions.runtime.problem);
    EXPECT_NE(mRecorder.Problems().find(mOptions.runtime.problem), std::string::npos);
    // An unguarded copy creates nothing in the folder.
    EXPECT_TRUE(mScratch.Listing().empty());
}

TEST_F(SingleInstanceTest, CommandLineThatCannotBeHandedOverIsReportedAndNotSent)
{
    SingleInstance first(mOptions, "orbel", Receiver());
    ASSERT_EQ(first.GetRole(), InstanceRole::First);
    // A command line that is not valid UTF-8 would be refused by the first copy, so the second
    // copy never sends it.
    SingleInstance second(mOptions, "orbel \xFF", nullptr);
    EXPECT_EQ(second.GetRole(), InstanceRole::Second);
    EXPECT_FALSE(second.WasDelivered());
    EXPECT_NE(second.GetProblem().find("cannot be handed over"), std::string::npos) << second.GetProblem();
    EXPECT_TRUE(mRecorder.Lines().empty());
}

}  // namespace
