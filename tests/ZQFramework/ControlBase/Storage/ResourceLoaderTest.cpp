// Resource references and file loading: names, types, the three loaders over hostile files, and global blocks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Platform/Resources/GlobalMemory.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"

namespace {

namespace Res = Platform::Resources;
using ZQTest::ScratchFolder;

// Builds a ZQ::WString from the text's C string, so an embedded NUL would end the text there;
// every reference, type and path in these tests goes through it.
ZQ::WString W(const std::string& text)
{
    return ZQ::WString(text.c_str());
}

// Converts back to a std::string so results can be compared with the narrow literals in the
// tables.
std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// Reads the source file kept under ZQ_RESOURCE_DATA, which the tests use as the expected bytes of
// the resource with the same name.
std::string ResourceSource(const std::string& name)
{
    return ScratchFolder::Read(std::filesystem::path(ZQ_RESOURCE_DATA) / name);
}

// Copies exactly block.size bytes while the block is locked, then unlocks so the lock count is
// back where it was; a failed lock gives "<no lock>" so the comparison fails instead of reading
// through null.
std::string BlockBytes(const ZQ::GlobalBlock& block)
{
    const void* bytes = Res::LockMovable(block.handle);
    std::string copy = bytes ? std::string(static_cast<const char*>(bytes), block.size)
                             : std::string("<no lock>");
    (void)Res::UnlockMovable(block.handle);
    return copy;
}

// A block holding "old", as a pair that a caller loaded before.
ZQ::GlobalBlock OldBlock()
{
    ZQ::GlobalBlock block;
    // Three bytes with no terminator; size 3 matches, so BlockBytes gives exactly "old".
    block.handle = Res::AllocateMovable(3);
    std::memcpy(Res::LockMovable(block.handle), "old", 3);
    (void)Res::UnlockMovable(block.handle);
    block.size = 3;
    return block;
}

void FreeBlock(ZQ::GlobalBlock& block)
{
    (void)Res::UnlockMovable(block.handle);
    (void)Res::FreeMovable(block.handle);
    // Resets the pair to its default so the caller no longer holds the freed handle.
    block = ZQ::GlobalBlock();
}

// ---- Resource names -------------------------------------------------------------------------------

struct NameCase {
    // The text passed to the API, including the leading "::".
    const char* reference;
    // The expected name, or "" when only "::" is given.
    const char* name;
};

class ResourceNames : public testing::TestWithParam<NameCase> {};

TEST_P(ResourceNames, UpperCasesAsciiAndTurnsDotsAndSpacesIntoUnderscores)
{
    EXPECT_TRUE(ZQ::IsResourceReference(W(GetParam().reference)));
    EXPECT_EQ(Utf8(ZQ::ResourceNameFromReference(W(GetParam().reference))), GetParam().name);
}

// Traced: "::My Skin.json" drops "::", upper-cases ASCII letters and turns the space and dot into
// '_', giving "MY_SKIN_JSON"; '/' and '-' are kept ("DIR/X-1_PNG"), the two non-ASCII leading
// bytes pass through unchanged while "ber" becomes "BER", and "::" alone gives an empty name.
INSTANTIATE_TEST_SUITE_P(References, ResourceNames,
                         testing::Values(NameCase{"::Application.dsc", "APPLICATION_DSC"},
                                         NameCase{"::application.dsc", "APPLICATION_DSC"},
                                         NameCase{"::UpdaterBackground.png", "UPDATERBACKGROUND_PNG"},
                                         NameCase{"::My Skin.json", "MY_SKIN_JSON"},
                                         NameCase{"::a.b.c d e", "A_B_C_D_E"},
                                         NameCase{"::Dir/x-1.png", "DIR/X-1_PNG"},
                                         NameCase{"::\xC3\xBC"
                                                  "ber.png",
                                                  "\xC3\xBC"
                                                  "BER_PNG"},
                                         NameCase{"::", ""}));

// A reference needs "::" at index 0: a single colon, a leading space, an inner "::" and the empty
// string are all rejected.
TEST(ResourceReference, OnlyALeadingDoubleColonMakesAReference)
{
    EXPECT_TRUE(ZQ::IsResourceReference(W("::x")));
    EXPECT_FALSE(ZQ::IsResourceReference(W("a::b")));
    EXPECT_FALSE(ZQ::IsResourceReference(W(":x")));
    EXPECT_FALSE(ZQ::IsResourceReference(W(" ::x")));
    EXPECT_FALSE(ZQ::IsResourceReference(W("")));
}

TEST(ResourceReference, PathHoldingDoubleColonInsideIsReadAsAFile)
{
    // The process-wide current directory is switched so that the relative path "a::b" resolves
    // inside the scratch folder, and it is restored before any check runs.
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ScratchFolder::Write(folder / "a::b", "file bytes");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    std::vector<char> bytes;
    // The type is passed but ignored here, because the path is not a reference and is read from
    // disk.
    const ZQRESULT result = ZQ::LoadFileOrResource(W("a::b"), W("ZQJSON"), bytes);
    std::filesystem::current_path(previous);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "file bytes");
}

// ---- Resources through the loaders --------------------------------------------------------------

struct ResourceCase {
    const char* label;
    const char* reference;
    const char* type;
    // Named without "::", as it sits under ZQ_RESOURCE_DATA.
    const char* file;  // the embedded file, or null when the load fails
};

class ResourceLoads : public testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceLoads, VectorLoaderGivesTheBytesOrLeavesTheOutput)
{
    const ResourceCase& c = GetParam();
    // The output is filled with "keep" so that a failing load that still touches the vector shows
    // up.
    std::vector<char> bytes{'k', 'e', 'e', 'p'};
    const ZQRESULT result = ZQ::LoadFileOrResource(W(c.reference), W(c.type), bytes);
    if (c.file) {
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ResourceSource(c.file));
    } else {
        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep");
    }
}

TEST_P(ResourceLoads, GlobalLoaderGivesABlockOrLeavesThePair)
{
    const ResourceCase& c = GetParam();
    ZQ::GlobalBlock block = OldBlock();
    const Res::MovableHandle old = block.handle;
    // Taken after OldBlock, so an equal count after the load means a success freed the old block
    // when it replaced it, and a failure allocated nothing.
    const size_t live = Res::LiveMovableCount();
    const ZQRESULT result = ZQ::LoadFileOrResourceToGlobal(W(c.reference), W(c.type), block);
    EXPECT_EQ(Res::LiveMovableCount(), live);
    if (c.file) {
        EXPECT_EQ(result, S_OK);
        EXPECT_NE(block.handle, old);
        EXPECT_EQ(BlockBytes(block), ResourceSource(c.file));
        // The new block must reach the caller with no lock held, so the caller's own lock and
        // unlock pair balances.
        EXPECT_EQ(Res::MovableLockCount(block.handle), 0u);  // handed over unlocked
    } else {
        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(block.handle, old);
        EXPECT_EQ(block.size, 3u);
        EXPECT_EQ(BlockBytes(block), "old");
    }
    FreeBlock(block);
}

TEST_P(ResourceLoads, RawLookupGivesTheBytesOrLeavesTheOutputs)
{
    const ResourceCase& c = GetParam();
    // data points at a local marker and size holds 12345 as sentinels; on failure both must come
    // back untouched, on success data points at the resource bytes and size counts them.
    const char marker = 0;
    const void* data = &marker;
    uint32_t size = 12345;
    // The raw lookup takes the derived name, not the "::" reference, so the name is built first.
    const ZQRESULT result = ZQ::LoadResourceData(ZQ::ResourceNameFromReference(W(c.reference)), W(c.type),
                                                 data, size);
    if (c.file) {
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(std::string(static_cast<const char*>(data), size), ResourceSource(c.file));
    } else {
        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(data, &marker);
        EXPECT_EQ(size, 12345u);
    }
}

// "SameNameOtherCase" passes a lower-case type and a differently cased name and still finds the
// resource; "WrongType" shows that an existing name under another type fails, and "ZeroSize" shows
// that an empty embedded file counts as a failure, unlike an empty file on disk in FileLoads. The
// label becomes the test name, so each label must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, ResourceLoads,
    testing::Values(ResourceCase{"Descriptor", "::Application.dsc", "ZQJSON", "Application.dsc"},
                    ResourceCase{"DescriptorInSmallLetters", "::application.dsc", "ZQJSON",
                                 "Application.dsc"},
                    ResourceCase{"NameWithSpaceAndDots", "::My Skin.json", "ZQJSON", "My Skin.json"},
                    ResourceCase{"SameNameOtherCase", "::my skin.JSON", "zqjson", "My Skin.json"},
                    ResourceCase{"Image", "::KW.png", "GDIPLUS", "KW.png"},
                    ResourceCase{"WrongType", "::KW.png", "ZQJSON", nullptr},
                    ResourceCase{"ZeroSize", "::Empty.json", "ZQJSON", nullptr},
                    ResourceCase{"Missing", "::Missing.png", "GDIPLUS", nullptr}),
    [](const testing::TestParamInfo<ResourceCase>& info) { return std::string(info.param.label); });

// ---- Files through the three loaders ------------------------------------------------------------

enum class FileKind { Regular, Missing, Empty, Directory, Fifo, Device, Sparse65MiB, Unreadable };

struct FileCase {
    const char* label;
    FileKind kind;
    bool succeeds;
    // For FileKind::Regular this is also what SetUp writes to disk.
    const char* contents;  // what a successful load gives
};

// The order must match kLoaders in CaseName, which is indexed by the enum value.
enum class Loader { Vector, Global, ReadFile };

// Runs the load on a thread of its own: without the capabilities that let root read any file (so an
// unreadable file is unreadable in CI too), and watched, so a load that blocks fails the test instead
// of hanging it.
bool RunLoad(const std::function<void()>& load, const std::filesystem::path& fifo)
{
    std::atomic<bool> done{false};
    std::thread thread([&] {
        // Version 3 of the header takes two data words (64 capability bits); pid 0 means the
        // calling thread, and capabilities belong to each thread, so only the worker loses them.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) == 0) {
            // capability / 32 picks the word and capability % 32 the bit; only the effective set
            // is cleared, and if capget fails the load runs with the thread's capabilities
            // unchanged.
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                data[capability / 32].effective &= ~(1u << (capability % 32));
            (void)::syscall(SYS_capset, &header, data);
        }
        load();
        done = true;
    });
    // finished is false when WaitUntil gives up before done is set.
    const bool finished = ZQTest::WaitUntil([&] { return done.load(); });
    if (!finished && !fifo.empty()) {
        // Give the blocked reader a writer, so the thread can end.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        thread.join();
        if (writer >= 0)
            ::close(writer);
    } else {
        // Joined even when the wait gave up, because the thread holds references to locals of this
        // frame.
        thread.join();
    }
    // false makes the caller's ASSERT report a blocked load.
    return finished;
}

using LoaderAndFile = std::tuple<Loader, FileCase>;

class FileLoads : public testing::TestWithParam<LoaderAndFile> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.IsValid());
        const FileCase& c = std::get<1>(GetParam());
        // Every kind except Device uses this one name inside the scratch folder; Missing simply
        // creates nothing there.
        mPath = mFolder / "source.bin";
        switch (c.kind) {
        case FileKind::Regular:
            ScratchFolder::Write(mPath, c.contents);
            break;
        case FileKind::Missing:
            break;
        case FileKind::Empty:
            ScratchFolder::Write(mPath, "");
            break;
        case FileKind::Directory:
            std::filesystem::create_directory(mPath);
            break;
        case FileKind::Fifo:
            // Only this case sets mFifo, so RunLoad opens a writer only for a FIFO.
            ASSERT_EQ(::mkfifo(mPath.c_str(), 0600), 0);
            mFifo = mPath;
            break;
        case FileKind::Device:
            // A character device in place of a scratch file, expected to fail for all three
            // loaders.
            mPath = "/dev/null";
            break;
        case FileKind::Sparse65MiB: {
            ScratchFolder::Write(mPath, "");
            // Growing an empty file gives 65 MiB of zero bytes without writing them; every loader
            // is expected to refuse it.
            std::filesystem::resize_file(mPath, 65u * 1024u * 1024u);
            break;
        }
        case FileKind::Unreadable:
            ScratchFolder::Write(mPath, "secret");
            // With no permission bits, and with RunLoad dropping the override capabilities,
            // opening fails even when the tests run as root.
            std::filesystem::permissions(mPath, std::filesystem::perms::none);
            break;
        }
    }

    ScratchFolder mFolder;
    std::filesystem::path mPath;
    // Empty unless the case is a FIFO.
    std::filesystem::path mFifo;
};

TEST_P(FileLoads, LoadsRegularFilesOnlyAndLeavesTheOutputOnFailure)
{
    const auto& [loader, c] = GetParam();
    const ZQ::WString path = W(mPath.string());
    switch (loader) {
    case Loader::Vector: {
        std::vector<char> bytes{'k', 'e', 'e', 'p'};
        ZQRESULT result = S_OK;
        ASSERT_TRUE(RunLoad([&] { result = ZQ::LoadFileOrResource(path, W("GDIPLUS"), bytes); }, mFifo))
            << "the load blocked";
        EXPECT_EQ(result, c.succeeds ? S_OK : E_FAIL);
        // On failure the preloaded "keep" must survive, so a loader may not clear the output
        // before it knows it succeeds.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.succeeds ? c.contents : "keep");
        break;
    }
    case Loader::Global: {
        ZQ::GlobalBlock block = OldBlock();
        const Res::MovableHandle old = block.handle;
        const size_t live = Res::LiveMovableCount();
        ZQRESULT result = S_OK;
        ASSERT_TRUE(
            RunLoad([&] { result = ZQ::LoadFileOrResourceToGlobal(path, W("GDIPLUS"), block); }, mFifo))
            << "the load blocked";
        EXPECT_EQ(result, c.succeeds ? S_OK : E_FAIL);
        EXPECT_EQ(Res::LiveMovableCount(), live);
        // The handle changes only on success; a failure keeps the caller's old pair.
        EXPECT_EQ(block.handle == old, !c.succeeds);
        // Empty succeeds too, with size 0 from strlen(""), so a zero-size block replaces the old
        // one.
        EXPECT_EQ(block.size, c.succeeds ? std::strlen(c.contents) : 3u);
        EXPECT_EQ(BlockBytes(block), c.succeeds ? c.contents : "old");
        FreeBlock(block);
        break;
    }
    case Loader::ReadFile: {
        std::vector<char> bytes;
        std::string error;
        ASSERT_TRUE(RunLoad(
            [&] {
                try {
                    // ReadFile returns the bytes and reports every failure by throwing
                    // std::runtime_error with "failed to read file".
                    bytes = ZQ::JsonSkinStorageBackend::ReadFile(path);
                } catch (const std::runtime_error& raised) {
                    error = raised.what();
                }
            },
            mFifo))
            << "the read blocked";
        EXPECT_EQ(error, c.succeeds ? "" : "failed to read file");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.succeeds ? c.contents : "");
        break;
    }
    }
}

std::string CaseName(const LoaderAndFile& param)
{
    static const char* const kLoaders[] = {"Vector", "Global", "ReadFile"};
    // Example: (Loader::Global, Sparse65MiB) gives "Global_Sparse65MiB".
    return std::string(kLoaders[static_cast<int>(std::get<0>(param))]) + "_" + std::get<1>(param).label;
}

// Combine gives 3 × 9 = 27 cases, each file kind run through every loader.
INSTANTIATE_TEST_SUITE_P(
    Table, FileLoads,
    testing::Combine(testing::Values(Loader::Vector, Loader::Global, Loader::ReadFile),
                     testing::Values(FileCase{"Regular", FileKind::Regular, true, "abc"},
                                     FileCase{"Binary", FileKind::Regular, true, "\x89PNG\r\n\x1a\n"},
                                     FileCase{"Missing", FileKind::Missing, false, ""},
                                     FileCase{"Empty", FileKind::Empty, true, ""},
                                     FileCase{"Directory", FileKind::Directory, false, ""},
                                     FileCase{"Fifo", FileKind::Fifo, false, ""},
                                     FileCase{"Device", FileKind::Device, false, ""},
                                     FileCase{"Sparse65MiB", FileKind::Sparse65MiB, false, ""},
                                     FileCase{"Unreadable", FileKind::Unreadable, false, ""})),
    [](const testing::TestParamInfo<LoaderAndFile>& info) { return CaseName(info.param); });

// ---- Global blocks --------------------------------------------------------------------------------

class GlobalLoads : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.IsValid());
        ScratchFolder::Write(mFolder / "first.bin", "first");
        ScratchFolder::Write(mFolder / "second.bin", "second!");
        // Counted after the files are written and before any block exists, so TearDown can check
        // that a test leaves no block behind.
        mLiveBefore = Res::LiveMovableCount();
    }
    void TearDown() override
    {
        // Cleared first, so a fault a test did not use up cannot reach the next test.
        Res::InjectMovableFaults({});
        EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore);
    }
    ZQ::WString PathOf(const char* name) { return W((mFolder / name).string()); }

    ScratchFolder mFolder;
    size_t mLiveBefore = 0;
};

TEST_F(GlobalLoads, SecondLoadIntoOnePairFreesTheFirstBlock)
{
    ZQ::GlobalBlock block;
    // An empty type is fine here, because the path is read as a file.
    ASSERT_EQ(ZQ::LoadFileOrResourceToGlobal(PathOf("first.bin"), W(""), block), S_OK);
    const Res::MovableHandle first = block.handle;
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore + 1);
    EXPECT_EQ(BlockBytes(block), "first");

    ASSERT_EQ(ZQ::LoadFileOrResourceToGlobal(PathOf("second.bin"), W(""), block), S_OK);
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore + 1);
    // A handle whose block was freed reports size 0, which the test takes as proof that the first
    // block is gone.
    EXPECT_EQ(Res::MovableSize(first), 0u);  // no live block any more
    EXPECT_EQ(block.size, 7u);
    EXPECT_EQ(BlockBytes(block), "second!");

    // A resource load into the same pair also frees the file block it replaces.
    ASSERT_EQ(ZQ::LoadFileOrResourceToGlobal(W("::KW.png"), W("GDIPLUS"), block), S_OK);
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore + 1);
    EXPECT_EQ(BlockBytes(block), ResourceSource("KW.png"));
    FreeBlock(block);
}

struct FaultCase {
    const char* label;
    // The labels pair {1, 0} with an allocation failure and {0, 1} with a lock failure.
    Res::MovableFaults faults;
    // A leading "::" makes it a resource reference; anything else is a file name in the scratch
    // folder.
    const char* source;
};

// Inherits SetUp and TearDown from GlobalLoads, so each fault case is also checked for leaked
// blocks.
class GlobalFaults : public GlobalLoads, public testing::WithParamInterface<FaultCase> {};

TEST_P(GlobalFaults, FailedAllocationOrLockLeavesThePairAndNoBlock)
{
    ZQ::GlobalBlock block;
    ASSERT_EQ(ZQ::LoadFileOrResourceToGlobal(PathOf("first.bin"), W(""), block), S_OK);
    // A copy of the pair after a good load, compared field by field once the faulted load has run.
    const ZQ::GlobalBlock before = block;

    // Injected only after the first load, so the setup load cannot use up the fault.
    Res::InjectMovableFaults(GetParam().faults);
    const std::string source = GetParam().source;
    // rfind with position 0 can only match at the start, so this tests for a "::" prefix.
    const ZQ::WString path = source.rfind("::", 0) == 0 ? W(source) : PathOf(GetParam().source);
    EXPECT_EQ(ZQ::LoadFileOrResourceToGlobal(path, W("GDIPLUS"), block), E_FAIL);
    EXPECT_EQ(block.handle, before.handle);
    EXPECT_EQ(block.size, before.size);
    // Still only the first block: a failed allocation or lock must free anything it made on the
    // way.
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore + 1);
    EXPECT_EQ(BlockBytes(block), "first");

    // The fault is used up: the same load now succeeds.
    EXPECT_EQ(ZQ::LoadFileOrResourceToGlobal(path, W("GDIPLUS"), block), S_OK);
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore + 1);
    FreeBlock(block);
}

INSTANTIATE_TEST_SUITE_P(Table, GlobalFaults,
                         testing::Values(FaultCase{"FileAllocation", {1, 0}, "second.bin"},
                                         FaultCase{"FileLock", {0, 1}, "second.bin"},
                                         FaultCase{"ResourceAllocation", {1, 0}, "::KW.png"},
                                         FaultCase{"ResourceLock", {0, 1}, "::KW.png"}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
