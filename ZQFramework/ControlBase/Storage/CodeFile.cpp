// Bounded reads of the skin project's inputs, generated files replaced through a temporary file, escaping.
#include "ZQFramework/ControlBase/Storage/CodeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "ZQFramework/ControlBase/Storage/ReplacementFile.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace ZQ::SkinUtils {

namespace {

// Returns the one process-wide hook that SetCodeFileFaultForTesting replaces and FaultAt consults;
// it is created on first use and never deleted.
CodeFileFault& Fault()
{
    static CodeFileFault* fault = new CodeFileFault();  // immortal, like every process-wide hook
    return *fault;
}

bool FaultAt(const std::string& path, CodeFileStep step)
{
    // An empty hook means no step fails; otherwise the hook alone decides whether this step fails
    // for this path.
    return Fault() && Fault()(path, step);
}

// A descriptor of a regular file opened for reading, or -1.
int OpenRegular(const std::string& path, off_t& size)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO, which fstat then rejects as not regular.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    // Directories, devices and FIFOs are closed and reported as -1, the same result as a file that
    // does not exist.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    size = status.st_size;
    return descriptor;
}

// Reads up to count bytes; false on a read error.
bool ReadUpTo(int descriptor, size_t count, std::string& bytes)
{
    // The buffer is sized to count and then trimmed to what was read, so a 4-byte file read with
    // count 11 leaves 4 bytes. EINTR is retried, and a read of 0 means end of file.
    bytes.assign(count, '\0');
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(descriptor, bytes.data() + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

}  // namespace

void SetCodeFileFaultForTesting(CodeFileFault fault)
{
    Fault() = std::move(fault);
}

std::string CodeFilePath(const WString& folder, const WString& name)
{
    return PathBytes::Encode(folder) + "/" + PathBytes::Encode(name);
}

CodeInput ReadCodeInput(const std::string& path, size_t limit, std::string& bytes)
{
    bytes.clear();
    off_t size = 0;
    const int descriptor = OpenRegular(path, size);
    if (descriptor < 0)
        return CodeInput::kMissing;
    CodeInput outcome = CodeInput::kRead;
    // The size from fstat is checked first, so an oversized file is never read. Reading limit + 1
    // bytes catches a file that grew after fstat: with limit 100, a file now 150 bytes long yields
    // 101 bytes and kTooLarge.
    if (static_cast<uint64_t>(size) > limit)
        outcome = CodeInput::kTooLarge;
    else if (!ReadUpTo(descriptor, limit + 1, bytes))
        outcome = CodeInput::kMissing;
    else if (bytes.size() > limit)
        outcome = CodeInput::kTooLarge;  // it grew since it was measured
    ::close(descriptor);
    // The caller gets bytes only with kRead; every other outcome leaves them empty.
    if (outcome != CodeInput::kRead)
        bytes.clear();
    return outcome;
}

bool CodeFileHolds(const std::string& path, const std::string& text)
{
    off_t size = 0;
    const int descriptor = OpenRegular(path, size);
    if (descriptor < 0)
        return false;
    std::string bytes;
    // One byte past text is read so a longer file is not taken as a match. For text "ab", a file
    // holding "abc" gives byte 2 = 'c' and returns false.
    const bool read = ReadUpTo(descriptor, text.size() + 1, bytes);
    ::close(descriptor);
    if (!read || bytes.size() < text.size() || bytes.compare(0, text.size(), text) != 0)
        return false;
    // The old content is compared as text: it ends at its first NUL byte.
    return bytes.size() == text.size() || bytes[text.size()] == '\0';
}

ZQRESULT ReplaceCodeFile(const std::string& path, const std::string& text)
{
    // A folder in the file's place cannot be opened as the file: nothing to replace.
    struct stat status {};
    const bool folder = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    ReplacementFile file;
    // A create failure leaves the target untouched and returns E_FAIL. A failed write or commit
    // throws instead.
    if (folder || FaultAt(path, CodeFileStep::kCreate) || file.Create(path) != 0) {
        LogCodeGeneration("cannot create a file beside " + path + "; it stays as it was");
        return E_FAIL;
    }
    // errno is cleared so that any errno seen after a failed fwrite comes from that write, not
    // from an earlier call.
    errno = 0;
    if (FaultAt(path, CodeFileStep::kWrite) ||
        std::fwrite(text.data(), 1, text.size(), file.GetStream()) != text.size())
        ZQ_THROW_RUNTIME_ERROR("write", path.c_str());  // the temporary file goes with the ReplacementFile
    // The fault hook can fail create, write and commit separately, so each path can be tested.
    if (FaultAt(path, CodeFileStep::kCommit) || file.Commit() != 0)
        ZQ_THROW_RUNTIME_ERROR("rename", path.c_str());
    return S_OK;
}

ZQRESULT WriteCodeFileIfChanged(const std::string& path, const std::string& text)
{
    // S_FALSE reports identical content and leaves the file untouched.
    if (CodeFileHolds(path, text))
        return S_FALSE;
    return ReplaceCodeFile(path, text);
}

void LogCodeGeneration(const std::string& text)
{
    DebugLog::Get().WriteNarrow("Code generator: " + text + "\n");
}

std::string EscapeCString(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            escaped += '\\';
            escaped += static_cast<char>('0' + (byte >> 6));
            escaped += static_cast<char>('0' + ((byte >> 3) & 7));
            escaped += static_cast<char>('0' + (byte & 7));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string EscapeJsonString(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            escaped += "\\\"";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        case '\b':
            escaped += "\\b";
            break;
        case '\f':
            escaped += "\\f";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            if (byte < 0x20) {
                escaped += "\\u00";
                escaped += kHex[byte >> 4];
                escaped += kHex[byte & 15];
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

// Only ASCII letters, digits and underscore count.
bool IsIdentifierByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsSkeletonClassName(std::string_view name)
{
    // The name needs a leading 'L' followed only by identifier bytes, so "L" alone is accepted.
    if (name.empty() || name[0] != 'L')
        return false;
    for (size_t i = 1; i < name.size(); ++i) {
        if (!IsIdentifierByte(name[i]))
            return false;
    }
    return true;
}

bool IsTypeName(std::string_view name)
{
    // identifier records whether any identifier byte was seen, so "" and "<>" are rejected. Colons
    // must come in pairs: "std::vector<int>" passes, while "a:b" and "a:::b" fail at the lone
    // colon.
    bool identifier = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsIdentifierByte(c)) {
            identifier = true;
        } else if (c == ':') {
            if (i + 1 >= name.size() || name[i + 1] != ':')
                return false;
            ++i;
        } else if (c != '<' && c != '>' && c != ',' && c != ' ' && c != '\t') {
            return false;
        }
    }
    return identifier;
}

}  // namespace ZQ::SkinUtils
