// The "-DEBUG_CONSOLE" options in any letter case, the remote log target they set, and the console on stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <locale>
#include <memory>

#include "ScratchFolder.h"
#include "ZQFramework/Application/DebugConsole.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/System/DebugOutputSink.h"

using ZQ::DebugConsoleOption;
using Kind = ZQ::DebugConsoleOption::Kind;

namespace {

// One expected parse result; the host is expected in upper case.
struct ParseCase {
    const char* line;
    Kind kind;
    int32_t port;
    const char* host;
};

// Standard error into a file while it lives.
class StandardErrorCapture {
public:
    // stderr is flushed first so earlier output reaches the real stream. After dup2, descriptor 2
    // keeps the file open, so closing the FILE only drops the original descriptor.
    StandardErrorCapture()
    {
        std::fflush(stderr);
        mSaved = ::dup(2);
        mFile = mScratch / "stderr.txt";
        std::FILE* file = std::fopen(mFile.c_str(), "w");
        ::dup2(::fileno(file), 2);
        std::fclose(file);
    }
    ~StandardErrorCapture() { Restore(); }
    // Restores first, so everything written is flushed into the file before it is read.
    std::string Text()
    {
        Restore();
        return ZQTest::ScratchFolder::Read(mFile);
    }

private:
    // mSaved set to -1 makes a second call a no-op, because both Text and the destructor restore.
    void Restore()
    {
        if (mSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(mSaved, 2);
        ::close(mSaved);
        mSaved = -1;
    }
    // Declared first, so it is destroyed last: stderr is restored before the scratch folder and
    // its file go away.
    ZQTest::ScratchFolder mScratch;
    std::filesystem::path mFile;
    int mSaved = -1;
};

}  // namespace

TEST(DebugConsoleTest, OptionsAreReadAsTheLineGivesThemInAnyLetterCase)
{
    // Only the first remote option counts. A port needs two or more characters and parses up to
    // its first non-digit. Values outside 0..65535 give 0, and hosts are upper-cased.
    const ParseCase cases[] = {
        {"prog", Kind::None, 0, ""},
        {"prog -SILENT", Kind::None, 0, ""},
        {"prog -DEBUG_CONSOLE", Kind::Console, 0, ""},
        {"prog -debug_console -silent", Kind::Console, 0, ""},
        {"prog -DeBuG_CoNsOlE", Kind::Console, 0, ""},
        {"prog -DEBUG_CONSOLE:4000:loghost", Kind::Remote, 4000, "LOGHOST"},
        {"prog -debug_console:4000:LogHost.example -silent", Kind::Remote, 4000, "LOGHOST.EXAMPLE"},
        // A port alone: the local machine's address.
        {"prog -DEBUG_CONSOLE:4000", Kind::Remote, 4000, ""},
        {"prog -DEBUG_CONSOLE:4000:", Kind::Remote, 4000, ""},
        // A 1-character port, or nothing after the colon: ignored.
        {"prog -DEBUG_CONSOLE:4:loghost", Kind::Ignored, 0, ""},
        {"prog -DEBUG_CONSOLE:", Kind::Ignored, 0, ""},
        {"prog -DEBUG_CONSOLE::loghost", Kind::Ignored, 0, ""},
        // A later option's colon (a drive letter): the port up to its first non-digit, no host.
        {"prog -DEBUG_CONSOLE:4000 -ABSOLUTE_FIRMWARE_FILE_PATH=C:\\fw.vbin", Kind::Remote, 4000, ""},
        // Host first: the port reads as 0 and the remote log stays off.
        {"prog -DEBUG_CONSOLE:loghost:4000", Kind::Remote, 0, "4000"},
        {"prog -DEBUG_CONSOLE:+12:h", Kind::Remote, 12, "H"},
        {"prog -DEBUG_CONSOLE:12ab:h", Kind::Remote, 12, "H"},
        {"prog -DEBUG_CONSOLE:-12:h", Kind::Remote, -12, "H"},
        // Numbers beyond a port, even far beyond 32 bits, leave the remote log off.
        {"prog -DEBUG_CONSOLE:65535:h", Kind::Remote, 65535, "H"},
        {"prog -DEBUG_CONSOLE:65536:h", Kind::Remote, 0, "H"},
        {"prog -DEBUG_CONSOLE:99999999999999999999999:h", Kind::Remote, 0, "H"},
        // The first remote option counts.
        {"prog -DEBUG_CONSOLE:5000:a -DEBUG_CONSOLE:6000:b", Kind::Remote, 5000, "A"},
    };
    for (const ParseCase& c : cases) {
        const DebugConsoleOption option = ZQ::ParseDebugConsoleOption(c.line);
        EXPECT_EQ(option.kind, c.kind) << c.line;
        EXPECT_EQ(option.port, c.port) << c.line;
        EXPECT_EQ(option.host, c.host) << c.line;
    }
}

TEST(DebugConsoleTest, PortIsReadTheSameUnderACommaDecimalLocale)
{
    std::locale previous;
    try {
        // std::locale throws std::runtime_error when the named locale is missing, and the test is
        // skipped then.
        previous = std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup.sh makes it)";
    }
    // Both the C++ global locale and the C locale use comma decimals, so port parsing is tested
    // under each of them.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const DebugConsoleOption option = ZQ::ParseDebugConsoleOption("prog -DEBUG_CONSOLE:4000:h");
    // Both locales are restored before the expectation, so a failure cannot leave them changed for
    // later tests.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(option.port, 4000);
}

TEST(DebugConsoleTest, RemoteOptionSetsTheLogTargetAndAnEmptyHostKeepsTheOldOne)
{
    ZQ::DebugLog log;
    // A remote option sets both the port and the host of the log.
    ZQ::ApplyDebugConsoleOption(ZQ::ParseDebugConsoleOption("p -DEBUG_CONSOLE:4000:loghost"), log);
    EXPECT_EQ(log.GetPort(), 4000);
    EXPECT_EQ(log.GetHost(), "LOGHOST");
    // A port with no host changes the port and keeps the host already set.
    ZQ::ApplyDebugConsoleOption(ZQ::ParseDebugConsoleOption("p -DEBUG_CONSOLE:4001"), log);
    EXPECT_EQ(log.GetPort(), 4001);
    EXPECT_EQ(log.GetHost(), "LOGHOST");
    // An ignored option (one-character port) leaves the log unchanged.
    ZQ::ApplyDebugConsoleOption(ZQ::ParseDebugConsoleOption("p -DEBUG_CONSOLE:4:x"), log);
    EXPECT_EQ(log.GetPort(), 4001);
}

TEST(DebugConsoleTest, ConsoleWritesTheDebugLogAndBothStreamsToStandardErrorAsUtf8)
{
    ZQ::DebugLog log;
    // The sink is replaced by none during the capture, and the previous one is put back
    // afterwards.
    const auto previousSink = ZQ::SetDebugOutputSink(nullptr);
    std::string text;
    {
        StandardErrorCapture capture;
        ZQ::ApplyDebugConsoleOption(ZQ::ParseDebugConsoleOption("p -debug_console"), log);
        log.WriteNarrow("narrow line\n");
        *log.GetNarrowOutput() << "narrow stream" << std::endl;
        *log.GetWideOutput() << u"wide \u00E9\U0001F3B9\n" << std::flush;
        // Read inside the block, so the capture's destructor restores stderr before the checks.
        text = capture.Text();
    }
    (void)ZQ::SetDebugOutputSink(previousSink);
    // find instead of equality, because stderr may carry other text around these lines.
    EXPECT_NE(text.find("narrow line\n"), std::string::npos) << text;
    EXPECT_NE(text.find("narrow stream\n"), std::string::npos) << text;
    EXPECT_NE(text.find("wide \xC3\xA9\xF0\x9F\x8E\xB9\n"), std::string::npos) << text;
}
