// The rebuilt command line: every argv reads back exactly (quotes, spaces, '=', bytes that are no UTF-8).
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Panel/Engine/UpdateProcessor.h"
#include "ZQFramework/Application/CommandLine.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace {

// The pointers point into args, so the vector must outlive the Build call.
ZQ::WString BuildLine(const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return ZQ::CommandLine::Build(static_cast<int>(argv.size()), argv.data());
}

std::string Upper(std::string text)
{
    // The unsigned char cast keeps std::toupper defined for the bytes 0x80 and 0xFF among the test
    // pieces.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What the option finder must answer for argv, read argument by argument.
bool ExpectSilent(const std::vector<std::string>& args)
{
    // The whole argument must equal the option, ignoring case: "-silent" matches, but
    // "-SILENT-silent" does not.
    for (const std::string& arg : args)
        if (Upper(arg) == "-SILENT")
            return true;
    return false;
}

// The first non-empty value; an empty one counts only as the last argument (it stands at the line's end).
std::optional<std::string> ExpectPath(const std::vector<std::string>& args)
{
    // The prefix is matched ignoring case, while the value is kept as given. For
    // {"-ABSOLUTE_FIRMWARE_FILE_PATH=", "-ABSOLUTE_FIRMWARE_FILE_PATH=x"} the answer is "x", and a
    // lone empty value last in the list gives "".
    const std::string prefix = "-ABSOLUTE_FIRMWARE_FILE_PATH=";
    for (size_t i = 0; i < args.size(); ++i) {
        if (Upper(args[i].substr(0, prefix.size())) != prefix)
            continue;
        const std::string value = args[i].substr(prefix.size());
        if (!value.empty() || i + 1 == args.size())
            return value;
    }
    return std::nullopt;
}

TEST(CommandLine, EveryArgvReadsBackExactlyAndOptionsAreFoundAsGiven)
{
    // The pieces cover quotes, spaces, backslashes, '=', valid UTF-8 and stray bytes, and both
    // spellings of each option.
    const std::vector<std::string> pieces = {
        "a",  "\"",       " ",    "  ",   "=",       "-",       "/d x",
        "\\", "\xC3\xA9", "\xFF", "\x80", "-SILENT", "-silent", "-ABSOLUTE_FIRMWARE_FILE_PATH="};
    // A fixed seed makes any failing argv repeat on every run.
    std::mt19937 random(20);
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<std::string> args;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int a = 0; a < count; ++a) {
            std::string arg;
            // A length of zero makes empty arguments, which the split must still return in their
            // place.
            const int length = static_cast<int>(random() % 5);
            for (int p = 0; p < length; ++p)
                arg += pieces[random() % pieces.size()];
            args.push_back(arg);
        }
        const ZQ::WString line = BuildLine(args);
        SCOPED_TRACE(ZQ::PathBytes::Encode(line));

        const std::vector<ZQ::WString> back = ZQ::CommandLine::Split(line);
        // An equal count shows that empty and space-only arguments survive the quoting.
        ASSERT_EQ(back.size(), args.size());
        for (size_t i = 0; i < args.size(); ++i)
            ASSERT_EQ(ZQ::PathBytes::Encode(back[i]), args[i]) << "argument " << i;

        ZQ::WString value;
        ASSERT_EQ(LUpdateProcessor::FindOption(line, ZQ::WString(LUpdateProcessor::kSilent), value),
                  ExpectSilent(args));
        const std::optional<std::string> path = ExpectPath(args);
        ASSERT_EQ(LUpdateProcessor::FindOption(line, ZQ::WString(LUpdateProcessor::kAbsoluteFirmwareFilePath),
                                               value),
                  path.has_value());
        // The value is compared only when the model expects a path; otherwise the finder must
        // report none.
        if (path) {
            ASSERT_EQ(ZQ::PathBytes::Encode(value), *path);
        }
    }
}

TEST(CommandLine, QuoteInTheProgramPathOrAQuotedValueWithASpaceKeepsEveryOption)
{
    struct Case {
        const char* scenario;
        std::vector<std::string> args;
        std::string path;
    };
    // Program paths and earlier arguments holding a quote must not hide later options. A value
    // that itself contains quotes keeps them.
    const Case cases[] = {
        {"quote in the program folder",
         {"/opt/a\"b/FirmwareUpdater", "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=/x/i.vbin"},
         "/x/i.vbin"},
        {"quote in an earlier argument",
         {"prog", "x\"y", "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=/x/i.vbin"},
         "/x/i.vbin"},
        {"value in literal quotes with a space",
         {"prog", "-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=\"/x/d x/i.vbin\""},
         "\"/x/d x/i.vbin\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const ZQ::WString line = BuildLine(c.args);
        ZQ::WString value;
        EXPECT_TRUE(LUpdateProcessor::FindOption(line, ZQ::WString(LUpdateProcessor::kSilent), value));
        ASSERT_TRUE(LUpdateProcessor::FindOption(
            line, ZQ::WString(LUpdateProcessor::kAbsoluteFirmwareFilePath), value));
        EXPECT_EQ(ZQ::PathBytes::Encode(value), c.path);
    }
}

}  // namespace
