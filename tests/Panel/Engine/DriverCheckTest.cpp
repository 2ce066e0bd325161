// The driver check: the numeric version rule, and the registry entries read through hive files.
#include <cstdlib>

#include "UpdateEngineFixture.h"

namespace EngineTest {
namespace {

using Engine = LUpdateEngineInterface;

// One installed driver version text and whether the check accepts it; both the pure rule test and
// the hive test use the same table.
struct VersionCase {
    const char* installed;
    bool accepted;
};

// The boundary lies between 1.0.2 and 1.0.3. Parts compare as numbers, so 1.0.10 passes although
// as text it sorts before 1.0.3; leading zeros are allowed; 1.0 fails because its missing third
// part counts as 0. Any text that is not digits separated by single dots fails: suffixes, spaces,
// signs, empty parts. The oversized 99999999999 still passes.
const VersionCase kVersionCases[] = {
    {"1.0.3", true},
    {"1.0.4", true},
    {"1.1", true},
    {"2.0", true},
    {"10.0", true},
    {"1.0.10", true},
    {"1.0.3.0", true},
    {"01.00.03", true},
    {"6.1.0-generic", false},
    {"1.0.2", false},
    {"1.0", false},
    {"", false},
    {"1", false},
    {"0.9.99", false},
    {"abc", false},
    {"1.0.x", false},
    {" 1.0.3", false},
    {"1..3", false},
    {"1.0.3.", false},
    {".1.0.3", false},
    {"-1.0.3", false},
    {"99999999999.0", true},
};

TEST(DriverVersionRule, ComparesNumericallyComponentByComponent)
{
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(c.installed);
        EXPECT_EQ(IsDriverVersionAccepted(W(c.installed)), c.accepted);
    }
}

// CompareDriverVersions gives -1, 0 or 1, padding the shorter list with zeros (1.2.3 equals
// 1.2.3.0.0), and no value when either side fails to parse. A part beyond 32 bits saturates:
// 4294967296 becomes 0xFFFFFFFF.
TEST(DriverVersionRule, MissingComponentsCountAsZeroAndNonNumbersDoNotCompare)
{
    EXPECT_EQ(CompareDriverVersions(W("1.0"), W("1.0.0")), 0);
    EXPECT_EQ(CompareDriverVersions(W("1.0.10"), W("1.0.9")), 1);
    EXPECT_EQ(CompareDriverVersions(W("1.0.9"), W("1.0.10")), -1);
    EXPECT_EQ(CompareDriverVersions(W("1.2.3"), W("1.2.3.0.0")), 0);
    EXPECT_FALSE(CompareDriverVersions(W("1.x"), W("1.0")).has_value());
    EXPECT_FALSE(CompareDriverVersions(W("1.0"), W("")).has_value());
    const auto parsed = ParseDriverVersion(W("4294967296.7"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, (std::vector<uint32_t>{0xFFFFFFFFu, 7}));
}

// The product code key name is a braced name of at least three characters; the driver key path
// ends with it, and the uninstall path ends with whatever code is given.
TEST(DriverVersionRule, KeyPathsNameTheBuildsProductCodeKey)
{
    const std::string keyName = Narrow(GetDriverProductCodeKeyName());
    ASSERT_GE(keyName.size(), 3u);
    EXPECT_EQ(keyName.front(), '{');
    EXPECT_EQ(keyName.back(), '}');
    EXPECT_EQ(Narrow(GetDriverKeyPath()), "Software\\Velmora\\Audio\\Drivers\\" + keyName);
    EXPECT_EQ(Narrow(GetUninstallKeyPath(W("{PC}"))),
              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{PC}");
}

// The state is reset silently on each pass because a failed check moves it to
// DeviceCannotBeUpdated and a later passing one would leave it there.
TEST_F(UpdateEngineTest, InstalledDriverVersionDecidesTheCheckThroughTheHive)
{
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(c.installed);
        mRegistry->WriteMachine(DriverHive(c.installed));
        mEngine->SetDeviceState(Engine::NoDeviceDefined, true);
        EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
        EXPECT_EQ(mEngine->GetDriverCheckResult(), c.accepted);
        EXPECT_EQ(mEngine->GetDeviceState(),
                  c.accepted ? Engine::NoDeviceDefined : Engine::DeviceCannotBeUpdated);
    }
}

// The check follows a chain: the driver key must hold a text ProductCode, and the uninstall key
// named by that code must exist and hold DisplayVersion. Each case breaks one link, or the file
// itself, and Initialize still returns S_OK.
TEST_F(UpdateEngineTest, MissingDriverEntriesFailTheCheckButNotInitialize)
{
    const std::string keyName = Narrow(GetDriverProductCodeKeyName());
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    const std::string driverKey = "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\" + keyName +
                                  "]\n";
    const std::string uninstallKey = std::string(
                                         "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                                         "Uninstall\\") +
                                     kProductCode + "]\n";
    const std::string productCode = std::string("\"ProductCode\"=\"") + kProductCode + "\"\n\n";
    struct Case {
        const char* what;
        std::string hive;
        bool writeFile;
    };
    const Case cases[] = {
        {"no hive file", "", false},
        {"empty hive", header, true},
        {"driver key missing", header + uninstallKey + "\"DisplayVersion\"=\"6.1.0\"\n", true},
        {"product code missing",
         header + driverKey + "\"Other\"=\"x\"\n\n" + uninstallKey + "\"DisplayVersion\"=\"6.1.0\"\n", true},
        {"uninstall entry missing", header + driverKey + productCode, true},
        {"display version missing", header + driverKey + productCode + uninstallKey + "\"Publisher\"=\"V\"\n",
         true},
        {"product code not a text",
         header + driverKey + "\"ProductCode\"=dword:00000001\n\n" + uninstallKey +
             "\"DisplayVersion\"=\"6.1.0\"\n",
         true},
        {"another driver's key",
         header + "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\{other}]\n" + productCode +
             uninstallKey + "\"DisplayVersion\"=\"6.1.0\"\n",
         true},
        {"unreadable hive", header + driverKey + "\"ProductCode\"=\"unterminated\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Removing the file first makes the no-file case real and keeps one case's hive out of the
        // next.
        std::filesystem::remove(mRegistry->MachineFile(), ignored);
        if (c.writeFile)
            mRegistry->WriteMachine(c.hive);
        mEngine->SetDeviceState(Engine::NoDeviceDefined, true);
        EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
        EXPECT_FALSE(mEngine->GetDriverCheckResult());
        EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceCannotBeUpdated);
        // With the check failed, every index, including -1 and ones out of range, reports
        // DriverTooOld; starting from -5 shows the value is really written.
        for (const int32_t index : {-1, 0, 1, 99}) {
            int32_t code = -5;
            EXPECT_EQ(mEngine->GetDeviceErrorCode(index, code), S_OK);
            EXPECT_EQ(code, Engine::DriverTooOld);
        }
        int32_t code = -5;
        EXPECT_EQ(mEngine->GetCurrentDeviceErrorCode(code), S_OK);
        EXPECT_EQ(code, Engine::DriverTooOld);
    }
}

// The failed check posts (5, 0); the passing one afterwards sets the result true but leaves the
// state at 5.
TEST_F(UpdateEngineTest, FailedDriverCheckIsNotifiedAndAPassingOneDoesNotUndoIt)
{
    mRegistry->WriteMachine(DriverHive("1.0.2"));
    EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
    EXPECT_EQ(mRecorder->WaitForCount(1), true);
    EXPECT_EQ(mRecorder->DeviceStateChanges(), (std::vector<std::pair<int32_t, int32_t>>{{5, 0}}));

    mRegistry->WriteMachine(DriverHive("1.0.3"));
    EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
    EXPECT_TRUE(mEngine->GetDriverCheckResult());
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceCannotBeUpdated);
}

// Runs the install step's script against the test's hive folder; its exit status.
int RunDriverEntryScript(const ZQTest::TempRegistryFolder& folder, const std::string& arguments)
{
    // The script path, folder and key name are single-quoted while the extra arguments are
    // appended unquoted, and output is discarded; the raw std::system status is returned, so only
    // 0 means the script succeeded.
    const std::string script = std::string(ZQ_SOURCE_DIR) + "/scripts/install-driver-entry.sh";
    const std::string command = "bash '" + script + "' --registry-dir '" + folder.Path().string() +
                                "' --key-name '" + Narrow(GetDriverProductCodeKeyName()) + "' " + arguments +
                                " > /dev/null";
    return std::system(command.c_str());
}

TEST_F(UpdateEngineTest, InstallStepRecordsADriverThatPassesTheCheck)
{
    std::error_code ignored;
    std::filesystem::remove(mRegistry->MachineFile(), ignored);
    // The running kernel's version.
    ASSERT_EQ(RunDriverEntryScript(*mRegistry, ""), 0);
    EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
    EXPECT_TRUE(mEngine->GetDriverCheckResult());

    // Run again over the same hive: the entries are replaced, others stay.
    std::ofstream(mRegistry->MachineFile(), std::ios::app)
        << "\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Name\"=\"kept\"\n";
    // With 1.0.2 the check fails, and 1.0.10 then passes it again; afterwards the unrelated key is
    // still there and 1.0.2 is gone from the file.
    ASSERT_EQ(RunDriverEntryScript(*mRegistry, "--version 1.0.2"), 0);
    EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
    EXPECT_FALSE(mEngine->GetDriverCheckResult());
    ASSERT_EQ(RunDriverEntryScript(*mRegistry, "--version 1.0.10"), 0);
    EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
    EXPECT_TRUE(mEngine->GetDriverCheckResult());
    const std::string hive = ZQTest::TempRegistryFolder::Read(mRegistry->MachineFile());
    EXPECT_NE(hive.find("\"Name\"=\"kept\""), std::string::npos);
    EXPECT_EQ(hive.find("1.0.2"), std::string::npos);

    // A version that is no number is refused and leaves the hive as it was.
    EXPECT_NE(RunDriverEntryScript(*mRegistry, "--version 6.1.0-generic"), 0);
    // The refused run leaves the file byte for byte equal to the hive read before it.
    EXPECT_EQ(ZQTest::TempRegistryFolder::Read(mRegistry->MachineFile()), hive);
}

// Each Initialize makes a new MIDI object and moves the single registration to it: the engine
// still counts one, the old object none.
TEST_F(UpdateEngineTest, InitializeReplacesTheMidiObjectAndItsRegistration)
{
    ASSERT_EQ(mEngine->Initialize(W("")), S_OK);
    const ZQ::RCPtr<ZQ::LMidiCommInterface> first = mEngine->GetMidiComm();
    ASSERT_TRUE(first);
    EXPECT_EQ(mEngine->GetRegistrationCount(), 1);
    ASSERT_EQ(mEngine->Initialize(W("")), S_OK);
    const ZQ::RCPtr<ZQ::LMidiCommInterface> second = mEngine->GetMidiComm();
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(mEngine->GetRegistrationCount(), 1);
    EXPECT_EQ(first->GetRegistrationCount(), 0);
    EXPECT_EQ(second->GetRegistrationCount(), 1);
}

}  // namespace
}  // namespace EngineTest
