// ZQ::LRegistryKey from several threads: IsOpen takes the key's lock, so it may be asked while a
// query on another thread opens and closes the key (the thread sanitizer build checks the access).
#include "ZQFramework/System/RegistryKey.h"

#include "Platform/Registry/Registry.h"
#include "TempRegistryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using ZQ::ConstRCPtr;
using ZQ::LRegistryKey;
using ZQ::WString;

const std::string kMachine =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel\\Values]\n"
    "\"Dword\"=dword:0000002a\n";

TEST(RegistryKeyThreads, IsOpenMayBeAskedWhileAnotherThreadQueries)
{
    ZQTest::TempRegistryFolder folder;
    folder.WriteMachine(kMachine);
    const ConstRCPtr<LRegistryKey> key(
        new LRegistryKey(LRegistryKey::kLocalMachine, WString(u"SOFTWARE\\Orbel\\Values"), false));
    constexpr int kQueries = 300;
    std::atomic<bool> done{false};
    std::atomic<int> read{0};
    std::thread querier([&] {
        for (int i = 0; i < kQueries; ++i) {
            uint32_t value = 0;
            if (key->QueryValue(WString(u"Dword"), value) == S_OK && value == 42)
                ++read;
        }
        done = true;
    });
    // The answers are used (recorded), so the reads cannot be optimised away.
    int seenOpen = 0;
    do {
        seenOpen += key->IsOpen() ? 1 : 0;
    } while (!done.load());
    querier.join();
    RecordProperty("SeenOpen", seenOpen);
    EXPECT_EQ(read.load(), kQueries);
    EXPECT_FALSE(key->IsOpen());
    EXPECT_EQ(Platform::Registry::Registry::OpenKeyCount(), 0u);
}

}  // namespace
