// The registry layer over hive files: opening, the two-step query, writes, errors and locations.
#include "Platform/Registry/HiveLocation.h"
#include "Platform/Registry/Registry.h"

#include "TempRegistryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Platform::Registry;
using Bytes = std::vector<uint8_t>;
using ZQTest::TempRegistryFolder;

// Every hive text in these tests starts with this header line and a blank line, so the header
// takes the first two lines of each file.
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

const std::string kMachine = kHeader +
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel\\Driver]\n"
                             "\"ProductCode\"=\"{1234-ABCD}\"\n"
                             "\"Flags\"=dword:0000002a\n"
                             "\"Blob\"=hex:de,ad,be,ef\n"
                             "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
                             "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
                             "\"Big\"=hex(b):01,00,00,00,00,00,00,80\n"
                             "@=\"default\"\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K\xC3\xA4"
                             "se]\n"
                             "\"Name\"=\"cheese\"\n";

// Builds the bytes a string value holds. A zero terminator is appended, then each code unit goes
// out low byte first. So u"ab" gives 61 00 62 00 00 00, and u"{1234-ABCD}" gives 12 units, 24
// bytes.
Bytes Utf16Le(std::u16string text)
{
    text.push_back(0);
    Bytes out;
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return out;
}

// Opens a key, failing the test when it cannot; closes it at the end of the scope.
class OpenedKey {
public:
    // The constructor only records what OpenKey returned; each test checks result itself, usually
    // with ASSERT_EQ before using handle.
    OpenedKey(KeyHandle parent, const char16_t* path, uint32_t access = KeyRead)
    {
        result = Registry::OpenKey(parent, path, 0, access, &handle);
    }
    // Only a successful open is closed, and the close itself is checked. Together with the
    // fixture's TearDown, every successful open must be balanced by this close before the test
    // ends.
    ~OpenedKey()
    {
        if (result == RegistrySuccess) {
            EXPECT_EQ(Registry::CloseKey(handle), RegistrySuccess);
        }
    }
    int32_t result;
    KeyHandle handle = KeyHandle::Null;
};

// The value read with the two-step pattern: size first, then the bytes.
int32_t ReadValue(KeyHandle key, const char16_t* name, uint32_t& type, Bytes& data)
{
    // The first call passes no buffer, so it reports only the size and the type. The second fills
    // a buffer of exactly that size and passes no type pointer, so the type from the first call
    // stays.
    uint32_t size = 0;
    // Sentinel: a query that never writes the type leaves 0xDEAD, which matches no expected type.
    type = 0xDEAD;
    // On failure the size query's code is returned and data is left as it was.
    if (const int32_t r = Registry::QueryValue(key, name, &type, nullptr, &size); r != RegistrySuccess)
        return r;
    // Filling with 0xCC makes any byte the second query does not write show up as a mismatch.
    data.assign(size, 0xCC);
    // data keeps the length from the first call, so a second call that writes fewer bytes leaves
    // 0xCC bytes that fail the comparison.
    return Registry::QueryValue(key, name, nullptr, data.data(), &size);
}

class RegistryTest : public testing::Test {
protected:
    // Each test must close every key it opened; OpenedKey destructors in the test body run before
    // TearDown.
    void TearDown() override { EXPECT_EQ(Registry::OpenKeyCount(), 0u); }
    // Each test gets its own folder, and WriteMachine and WriteUser put the hive texts there.
    TempRegistryFolder mFolder;
};

TEST_F(RegistryTest, QueriesEveryValueTypeWithTheTwoStepPattern)
{
    mFolder.WriteMachine(kMachine);
    OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver");
    ASSERT_EQ(key.result, RegistrySuccess);
    struct Expected {
        const char16_t* name;
        uint32_t type;
        Bytes data;
    };
    // Both a null name and an empty name reach the value written as @ in the file.
    const Expected table[] = {
        {u"ProductCode", RegSz, Utf16Le(u"{1234-ABCD}")},
        {u"Flags", RegDword, Bytes{42, 0, 0, 0}},
        {u"Blob", RegBinary, Bytes{0xde, 0xad, 0xbe, 0xef}},
        {u"Expand", RegExpandSz, Utf16Le(u"%A%")},
        {u"Multi", RegMultiSz, Bytes{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
        {u"Big", RegQword, Bytes{1, 0, 0, 0, 0, 0, 0, 0x80}},
        {nullptr, RegSz, Utf16Le(u"default")},
        {u"", RegSz, Utf16Le(u"default")},
    };
    for (const Expected& e : table) {
        uint32_t type = 0;
        Bytes data;
        ASSERT_EQ(ReadValue(key.handle, e.name, type, data), RegistrySuccess);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(data, e.data);
    }
}

TEST_F(RegistryTest, TooSmallBufferGivesMoreDataAndTheNeededSize)
{
    mFolder.WriteMachine(kMachine);
    OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver");
    ASSERT_EQ(key.result, RegistrySuccess);
    // Only 3 bytes are offered for a 24-byte value (11 characters plus terminator, two bytes
    // each).
    Bytes data(4, 0x55);
    uint32_t size = 3;
    EXPECT_EQ(Registry::QueryValue(key.handle, u"ProductCode", nullptr, data.data(), &size),
              RegistryMoreData);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(data, Bytes(4, 0x55));  // nothing copied
    // A larger buffer is fine and the size says how much was written.
    data.assign(100, 0x55);
    // With 100 bytes offered the call succeeds and lowers size to the 4 bytes written; data[4]
    // keeping 0x55 shows nothing past them was touched.
    size = 100;
    uint32_t type = 0;
    EXPECT_EQ(Registry::QueryValue(key.handle, u"Flags", &type, data.data(), &size), RegistrySuccess);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, static_cast<uint32_t>(RegDword));
    EXPECT_EQ(data[0], 42);
    EXPECT_EQ(data[4], 0x55);
    // Data without a size is refused.
    EXPECT_EQ(Registry::QueryValue(key.handle, u"Flags", &type, data.data(), nullptr),
              RegistryInvalidParameter);
    // Only the type is fine too.
    type = 0;
    EXPECT_EQ(Registry::QueryValue(key.handle, u"Blob", &type, nullptr, nullptr), RegistrySuccess);
    EXPECT_EQ(type, static_cast<uint32_t>(RegBinary));
}

TEST_F(RegistryTest, KeyPathsAndValueNamesMatchWithoutAsciiCase)
{
    mFolder.WriteMachine(kMachine);
    {
        // Folding applies to every segment of the path and to the value name.
        OpenedKey key(KeyHandle::LocalMachine, u"software\\ORBEL\\driver");
        ASSERT_EQ(key.result, RegistrySuccess);
        uint32_t type = 0;
        Bytes data;
        EXPECT_EQ(ReadValue(key.handle, u"PRODUCTCODE", type, data), RegistrySuccess);
        EXPECT_EQ(data, Utf16Le(u"{1234-ABCD}"));
    }
    {
        // The ASCII letters differ in case from the file, but the non-ASCII letter is given
        // exactly as stored.
        OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\K\u00E4SE");
        ASSERT_EQ(key.result, RegistrySuccess);
        uint32_t type = 0;
        Bytes data;
        EXPECT_EQ(ReadValue(key.handle, u"name", type, data), RegistrySuccess);
        EXPECT_EQ(data, Utf16Le(u"cheese"));
    }
    // Only ASCII letters fold.
    OpenedKey other(KeyHandle::LocalMachine, u"SOFTWARE\\K\u00C4se");
    EXPECT_EQ(other.result, RegistryFileNotFound);
}

TEST_F(RegistryTest, MissingKeysValuesAndFilesAreNotFound)
{
    {
        // No file at all.
        OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE");
        // Without a machine file the open reports not found rather than a database error, and the
        // hive's status says Missing.
        EXPECT_EQ(key.result, RegistryFileNotFound);
        EXPECT_EQ(Registry::ReadStatus(Hive::Machine).state, HiveStatus::Missing);
    }
    mFolder.WriteMachine(kMachine);
    {
        // The parent keys exist but the last segment does not.
        OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Missing");
        EXPECT_EQ(key.result, RegistryFileNotFound);
    }
    OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver");
    ASSERT_EQ(key.result, RegistrySuccess);
    uint32_t size = 0;
    // A missing value name gives the same code as a missing key.
    EXPECT_EQ(Registry::QueryValue(key.handle, u"Missing", nullptr, nullptr, &size), RegistryFileNotFound);
    // Roots without files, and the user hive without its file.
    for (KeyHandle root : {KeyHandle::ClassesRoot, KeyHandle::Users, KeyHandle::CurrentUser}) {
        OpenedKey absent(root, u"Software");
        EXPECT_EQ(absent.result, RegistryFileNotFound);
    }
}

TEST_F(RegistryTest, MalformedFileIsRefusedWholeAndReported)
{
    // The first key is fine; the bad line further down spoils the whole file.
    mFolder.WriteMachine(kMachine + "\"Broken\"=\"unterminated\n");
    OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver");
    // The open fails with BadDatabase even though the key it names parsed fine, because the file
    // is refused as a whole.
    EXPECT_EQ(key.result, RegistryBadDatabase);
    const HiveStatus status = Registry::ReadStatus(Hive::Machine);
    EXPECT_EQ(status.state, HiveStatus::Refused);
    EXPECT_EQ(status.report.line, 14u);
    EXPECT_EQ(status.path, mFolder.MachineFile());
}

TEST_F(RegistryTest, ParentKeysAreImpliedAndRelativeOpensWork)
{
    mFolder.WriteMachine(kMachine);
    // Leading and trailing backslashes are ignored and case folds. Software opens though the file
    // has no section for it, since the keys below it imply it.
    OpenedKey parent(KeyHandle::LocalMachine, u"\\Software\\");
    ASSERT_EQ(parent.result, RegistrySuccess);
    // A relative open resolves the path below the parent handle.
    OpenedKey child(parent.handle, u"Orbel\\Driver");
    ASSERT_EQ(child.result, RegistrySuccess);
    uint32_t type = 0;
    Bytes data;
    EXPECT_EQ(ReadValue(child.handle, u"Flags", type, data), RegistrySuccess);
    EXPECT_EQ(data, (Bytes{42, 0, 0, 0}));
    // An empty sub-path opens the key itself; a doubled backslash names nothing.
    OpenedKey same(child.handle, u"");
    EXPECT_EQ(same.result, RegistrySuccess);
    OpenedKey bad(KeyHandle::LocalMachine, u"SOFTWARE\\\\Orbel");
    EXPECT_EQ(bad.result, RegistryFileNotFound);
}

TEST_F(RegistryTest, ViewFlagsChangeNothing)
{
    mFolder.WriteMachine(kMachine);
    // uint32_t{KeyRead} keeps all three list elements of one type, as a braced list in a range-for
    // needs.
    for (uint32_t access : {uint32_t{KeyRead}, KeyRead | KeyWow64_64Key, KeyRead | KeyWow64_32Key}) {
        // The two view flags are accepted, and the same key and values come back as with plain
        // KeyRead.
        OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver", access);
        ASSERT_EQ(key.result, RegistrySuccess) << access;
        uint32_t type = 0;
        Bytes data;
        EXPECT_EQ(ReadValue(key.handle, u"ProductCode", type, data), RegistrySuccess);
        EXPECT_EQ(data, Utf16Le(u"{1234-ABCD}"));
    }
}

TEST_F(RegistryTest, BadHandlesAndArgumentsAreRefused)
{
    mFolder.WriteMachine(kMachine);
    KeyHandle handle = KeyHandle::Null;
    ASSERT_EQ(Registry::OpenKey(KeyHandle::LocalMachine, u"SOFTWARE", 0, KeyRead, &handle), RegistrySuccess);
    // After this close, handle holds a value the registry no longer knows.
    ASSERT_EQ(Registry::CloseKey(handle), RegistrySuccess);
    uint32_t size = 0;
    // A closed handle is never reused and stays invalid.
    EXPECT_EQ(Registry::CloseKey(handle), RegistryInvalidHandle);
    EXPECT_EQ(Registry::QueryValue(handle, u"x", nullptr, nullptr, &size), RegistryInvalidHandle);
    // The stale handle is refused as a parent too.
    EXPECT_EQ(Registry::OpenKey(handle, u"Orbel", 0, KeyRead, &handle), RegistryInvalidHandle);
    EXPECT_EQ(Registry::QueryValue(KeyHandle::Invalid, u"x", nullptr, nullptr, &size), RegistryInvalidHandle);
    EXPECT_EQ(Registry::OpenKey(KeyHandle::Invalid, u"SOFTWARE", 0, KeyRead, &handle), RegistryInvalidHandle);
    // A null output pointer is a parameter error even though the path exists.
    EXPECT_EQ(Registry::OpenKey(KeyHandle::LocalMachine, u"SOFTWARE", 0, KeyRead, nullptr),
              RegistryInvalidParameter);
    // An unpaired high surrogate cannot form a path, and the open reports not found rather than a
    // parameter error.
    const char16_t loneSurrogate[] = {u'A', 0xD800, 0};
    EXPECT_EQ(Registry::OpenKey(KeyHandle::LocalMachine, loneSurrogate, 0, KeyRead, &handle),
              RegistryFileNotFound);
}

TEST_F(RegistryTest, ValuesAreThoseOfTheOpenAndTheFileIsReadAtEachOpen)
{
    mFolder.WriteMachine(kMachine);
    OpenedKey before(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver");
    ASSERT_EQ(before.result, RegistrySuccess);
    std::string changed = kMachine;
    // 14 is the length of "dword:0000002a" (6 + 8 characters), so only the Flags data changes, to
    // 7.
    changed.replace(changed.find("dword:0000002a"), 14, "dword:00000007");
    mFolder.WriteMachine(changed);
    uint32_t type = 0;
    Bytes data;
    // The handle opened earlier still answers 42: a key keeps the values read when it was opened.
    EXPECT_EQ(ReadValue(before.handle, u"Flags", type, data), RegistrySuccess);
    EXPECT_EQ(data, (Bytes{42, 0, 0, 0}));
    // A new open rereads the file and sees 7.
    OpenedKey after(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver");
    ASSERT_EQ(after.result, RegistrySuccess);
    EXPECT_EQ(ReadValue(after.handle, u"Flags", type, data), RegistrySuccess);
    EXPECT_EQ(data, (Bytes{7, 0, 0, 0}));
}

TEST_F(RegistryTest, WriteAndReadBackKeepsOtherKeysAndEscapes)
{
    // In the file, Path holds C:\\dir\\\"quoted\" with backslash escapes, which decodes to the
    // text checked further down.
    const std::string user = kHeader +
                             "[HKEY_CURRENT_USER\\Software\\Other]\n"
                             "\"Path\"=\"C:\\\\dir\\\\\\\"quoted\\\"\"\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\Software\\Orbel\\Placement]\n"
                             "\"Left\"=dword:00000010\n"
                             "\"Keep\"=hex(7):61,00,00,00,00,00\n";
    mFolder.WriteUser(user);
    {
        // Write access must be asked for at open.
        OpenedKey key(KeyHandle::CurrentUser, u"Software\\Orbel\\Placement", KeyRead | KeyWrite);
        ASSERT_EQ(key.result, RegistrySuccess);
        const uint8_t left[] = {0x20, 0, 0, 0};
        // LEFT matches the stored Left without case, so the existing value is replaced and its
        // stored spelling is kept.
        EXPECT_EQ(Registry::SetValue(key.handle, u"LEFT", RegDword, left, 4), RegistrySuccess);
        // Title holds quotes, a backslash and a non-ASCII letter; the file must keep them escaped
        // and as UTF-8.
        const Bytes title = Utf16Le(u"Size \"big\" \\ \u00FCber");
        EXPECT_EQ(Registry::SetValue(key.handle, u"Title", RegSz, title.data(),
                                     static_cast<uint32_t>(title.size())),
                  RegistrySuccess);
        // The key's own view follows its writes.
        uint32_t type = 0;
        Bytes data;
        EXPECT_EQ(ReadValue(key.handle, u"Left", type, data), RegistrySuccess);
        EXPECT_EQ(data, (Bytes{0x20, 0, 0, 0}));
    }
    const std::string text = TempRegistryFolder::Read(mFolder.UserFile());
    // The key that was not written comes back with its escapes exactly as they were.
    EXPECT_NE(text.find("\"Path\"=\"C:\\\\dir\\\\\\\"quoted\\\"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Left\"=dword:00000020\n"), std::string::npos)
        << text;  // the stored spelling stays
    EXPECT_NE(text.find("\"Title\"=\"Size \\\"big\\\" \\\\ \xC3\xBC"
                        "ber\"\n"),
              std::string::npos)
        << text;

    OpenedKey other(KeyHandle::CurrentUser, u"Software\\Other");
    ASSERT_EQ(other.result, RegistrySuccess);
    uint32_t type = 0;
    Bytes data;
    EXPECT_EQ(ReadValue(other.handle, u"Path", type, data), RegistrySuccess);
    EXPECT_EQ(data, Utf16Le(u"C:\\dir\\\"quoted\""));
    OpenedKey again(KeyHandle::CurrentUser, u"Software\\Orbel\\Placement");
    ASSERT_EQ(again.result, RegistrySuccess);
    // Keep, which nothing here writes, survives the rewrite with its type.
    EXPECT_EQ(ReadValue(again.handle, u"Keep", type, data), RegistrySuccess);
    EXPECT_EQ(type, static_cast<uint32_t>(RegMultiSz));
    EXPECT_EQ(ReadValue(again.handle, u"Title", type, data), RegistrySuccess);
    EXPECT_EQ(data, Utf16Le(u"Size \"big\" \\ \u00FCber"));

    // Nothing but the two hives is left in the folder: the temporary file was renamed.
    size_t files = 0;
    // Only the user hive is ever written here, so exactly one file named user.reg may remain.
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path())) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "user.reg") << name;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(RegistryTest, CreateKeyMakesFolderFileAndKey)
{
    // With the folder gone, CreateKey must make the folder, the file and each key of the path.
    std::filesystem::remove_all(mFolder.Path());
    KeyHandle handle = KeyHandle::Null;
    ASSERT_EQ(Registry::CreateKey(KeyHandle::CurrentUser, u"Software\\Orbel\\Window", KeyAllAccess, &handle),
              RegistrySuccess);
    const uint8_t bytes[] = {1, 2, 3};
    // The full access given at CreateKey allows writing through the new handle.
    EXPECT_EQ(Registry::SetValue(handle, u"Placement", RegBinary, bytes, 3), RegistrySuccess);
    // Deleting a value that does not exist reports not found.
    EXPECT_EQ(Registry::DeleteValue(handle, u"Missing"), RegistryFileNotFound);
    EXPECT_EQ(Registry::CloseKey(handle), RegistrySuccess);

    // The file these calls wrote is read back as Accepted.
    EXPECT_EQ(Registry::ReadStatus(Hive::User).state, HiveStatus::Accepted);
    OpenedKey key(KeyHandle::CurrentUser, u"software\\orbel\\window", KeyAllAccess);
    ASSERT_EQ(key.result, RegistrySuccess);
    uint32_t type = 0;
    Bytes data;
    EXPECT_EQ(ReadValue(key.handle, u"Placement", type, data), RegistrySuccess);
    EXPECT_EQ(data, (Bytes{1, 2, 3}));
    // Deletion matches the name without case; afterwards the value is gone under its stored
    // spelling too.
    EXPECT_EQ(Registry::DeleteValue(key.handle, u"placement"), RegistrySuccess);
    uint32_t size = 0;
    EXPECT_EQ(Registry::QueryValue(key.handle, u"Placement", nullptr, nullptr, &size), RegistryFileNotFound);
    // The machine hive was never touched.
    EXPECT_FALSE(std::filesystem::exists(mFolder.MachineFile()));
}

TEST_F(RegistryTest, WritesThroughReadHandlesAreDenied)
{
    mFolder.WriteMachine(kMachine);
    OpenedKey key(KeyHandle::LocalMachine, u"SOFTWARE\\Orbel\\Driver", KeyRead);
    ASSERT_EQ(key.result, RegistrySuccess);
    const uint8_t bytes[] = {1};
    // Both writes are refused on a KeyRead handle, and the file keeps its exact bytes.
    EXPECT_EQ(Registry::SetValue(key.handle, u"X", RegBinary, bytes, 1), RegistryAccessDenied);
    EXPECT_EQ(Registry::DeleteValue(key.handle, u"Flags"), RegistryAccessDenied);
    EXPECT_EQ(TempRegistryFolder::Read(mFolder.MachineFile()), kMachine);
}

TEST_F(RegistryTest, MalformedFileIsNeverOverwritten)
{
    // The dword here has nine hex digits, one more than 32 bits hold.
    const std::string broken = kHeader + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789\n";
    mFolder.WriteUser(kHeader + "[HKEY_CURRENT_USER\\A]\n");
    // The key is opened while the file is still valid; the broken text replaces it afterwards.
    OpenedKey key(KeyHandle::CurrentUser, u"A", KeyAllAccess);
    ASSERT_EQ(key.result, RegistrySuccess);
    mFolder.WriteUser(broken);
    const uint8_t bytes[] = {1, 0, 0, 0};
    // The write sees the broken file and returns BadDatabase; CreateKey does the same, and the
    // broken text stays byte for byte.
    EXPECT_EQ(Registry::SetValue(key.handle, u"v", RegDword, bytes, 4), RegistryBadDatabase);
    KeyHandle created = KeyHandle::Null;
    EXPECT_EQ(Registry::CreateKey(KeyHandle::CurrentUser, u"B", KeyAllAccess, &created), RegistryBadDatabase);
    EXPECT_EQ(TempRegistryFolder::Read(mFolder.UserFile()), broken);
}

TEST_F(RegistryTest, UnwritableFolderGivesAccessDeniedAndKeepsTheFile)
{
    // Permission bits do not stop the superuser, so the denial could not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes anywhere";
    const std::string user = kHeader + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:1\n";
    mFolder.WriteUser(user);
    OpenedKey key(KeyHandle::CurrentUser, u"A", KeyAllAccess);
    ASSERT_EQ(key.result, RegistrySuccess);
    ::chmod(mFolder.Path().c_str(), 0555);
    const uint8_t bytes[] = {2, 0, 0, 0};
    // The failure comes back as AccessDenied and the old file is kept whole.
    EXPECT_EQ(Registry::SetValue(key.handle, u"v", RegDword, bytes, 4), RegistryAccessDenied);
    ::chmod(mFolder.Path().c_str(), 0755);
    EXPECT_EQ(TempRegistryFolder::Read(mFolder.UserFile()), user);
}

TEST_F(RegistryTest, SetValueRefusesNamesThatCannotBeStored)
{
    mFolder.WriteUser(kHeader + "[HKEY_CURRENT_USER\\A]\n");
    OpenedKey key(KeyHandle::CurrentUser, u"A", KeyAllAccess);
    ASSERT_EQ(key.result, RegistrySuccess);
    const uint8_t bytes[] = {1};
    // A newline in the name could not be kept on one line of the file.
    EXPECT_EQ(Registry::SetValue(key.handle, u"two\nlines", RegBinary, bytes, 1), RegistryInvalidParameter);
    // Null data with a non-zero size is refused, while null data with size 0 is accepted.
    EXPECT_EQ(Registry::SetValue(key.handle, u"x", RegBinary, nullptr, 1), RegistryInvalidParameter);
    EXPECT_EQ(Registry::SetValue(key.handle, u"empty", RegBinary, nullptr, 0), RegistrySuccess);
}

// Puts an environment variable for one scope (or removes it when value is null).
class ScopedVariable {
public:
    // The getenv pointer is copied at once, because a later setenv or unsetenv may change what it
    // points to.
    ScopedVariable(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restores the earlier value, or removes the variable if it had none.
    ~ScopedVariable()
    {
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }

private:
    std::string mName;
    // Empty when the variable was not set before.
    std::optional<std::string> mOld;
};

TEST(HiveLocationTest, DefaultsFollowXdgAndTheOverrideTakesBoth)
{
    // The override is removed first so the default rules apply.
    ScopedVariable noOverride("ZQ_REGISTRY_DIR", nullptr);
    ScopedVariable home("HOME", "/home/someone");
    {
        // An absolute XDG_CONFIG_HOME is used as the config base.
        ScopedVariable xdg("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(HiveLocation::PathOf(Hive::User), "/tmp/cfg/orbel-updater/registry/user.reg");
    }
    {
        // A relative XDG_CONFIG_HOME is ignored and HOME/.config is used instead.
        ScopedVariable xdg("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(HiveLocation::PathOf(Hive::User), "/home/someone/.config/orbel-updater/registry/user.reg");
    }
    {
        ScopedVariable xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(HiveLocation::PathOf(Hive::User), "/home/someone/.config/orbel-updater/registry/user.reg");
        // With neither XDG_CONFIG_HOME nor HOME there is no user path, given as an empty string.
        ScopedVariable noHome("HOME", nullptr);
        EXPECT_TRUE(HiveLocation::PathOf(Hive::User).empty());
    }
    // The machine hive path does not depend on these variables.
    EXPECT_EQ(HiveLocation::PathOf(Hive::Machine), "/etc/orbel-updater/registry/machine.reg");
    // With the override set, both hives sit directly in that folder.
    ScopedVariable folder("ZQ_REGISTRY_DIR", "/tmp/hives");
    EXPECT_EQ(HiveLocation::PathOf(Hive::Machine), "/tmp/hives/machine.reg");
    EXPECT_EQ(HiveLocation::PathOf(Hive::User), "/tmp/hives/user.reg");
}

}  // namespace
