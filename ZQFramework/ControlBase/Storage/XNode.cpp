// XNode: the tree, its values, key paths and the dirty mark; reading and writing live in their own files.
#include "ZQFramework/ControlBase/Storage/XNode.h"

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ZQFramework/ControlBase/Storage/RegularFile.h"
#include "ZQFramework/ControlBase/Storage/ReplacementFile.h"
#include "ZQFramework/ControlBase/Storage/XNodeReader.h"
#include "ZQFramework/ControlBase/Storage/XNodeWriter.h"

namespace {

// Nodes constructed minus nodes destroyed, shared by every document in the process and read by
// GetLiveCount; atomic because documents on different threads change it.
std::atomic<int64_t> gLiveNodes{0};

char FoldAscii(char c)
{
    // Lowers only A to Z; every other byte is left unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Numbers in settings files are C-locale numbers whatever the program's locale is.
locale_t CLocale()
{
    // Made once on the first call and kept for the life of the process.
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int32_t ParseInteger(const std::string& text)
{
    // Base 0 reads "0x1F" as 31, "017" as octal 15 and "12abc" as 12; text that is not a number
    // gives 0. "5000000000" is clamped to INT32_MAX.
    const long long value = std::strtoll(text.c_str(), nullptr, 0);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// One step of a key path: a name, or an index (which may not fit 32 bits).
struct PathStep {
    bool isIndex = false;
    // Points into the path text, so it is valid only while that text lives.
    std::string_view name;
    uint64_t index = 0;
};

// Reads the next step at at, skipping the dots before it; false at the end of the path.
bool NextStep(const char*& at, PathStep& step)
{
    // Leading dots are skipped, so ".a" and "a..b" walk the same steps as "a" and "a.b".
    while (*at == '.')
        ++at;
    if (*at == 0)
        return false;
    step = PathStep();
    if (*at == '[') {
        ++at;
        step.isIndex = true;
        while (*at >= '0' && *at <= '9') {
            // The cap keeps index * 10 + 9 from wrapping. A huge index stays above INT32_MAX and
            // is refused by FindPath; "[]" gives index 0.
            step.index = std::min<uint64_t>(step.index * 10 + static_cast<uint64_t>(*at - '0'),
                                            UINT64_MAX / 20);
            ++at;
        }
        // A missing "]" is tolerated: "[3" is read as index 3.
        if (*at == ']')
            ++at;
        return true;
    }
    const char* start = at;
    // A name ends at a dot, a "[" or the end, so "a[1]" gives the name "a" and then the index 1.
    while (*at != 0 && *at != '.' && *at != '[')
        ++at;
    step.name = std::string_view(start, static_cast<size_t>(at - start));
    return true;
}

}  // namespace

XNode::XNode(XNode* parent, Type type) : mFlags(type & kTypeMask)
{
    ++gLiveNodes;
    // Appending marks the parent dirty, because a new node is never volatile. When the parent is
    // not a container, the node stays without any holder.
    if (parent && parent->IsContainer())
        (void)parent->AppendChild(this);
}

XNode::~XNode()
{
    // Lets go of every entry, so children whose last holder this was are destroyed with it.
    ClearValue();
    --gLiveNodes;
}

void XNode::SetFlag(uint32_t flag, bool on)
{
    // Masked so that the type bits and kDirty cannot be changed through this call.
    flag &= kVisible | kLocked | kVolatile;
    mFlags = on ? (mFlags | flag) : (mFlags & ~flag);
}

void XNode::SetName(const char* text, size_t length)
{
    if (!text) {
        mName.clear();
    } else {
        mName.assign(text, length ? length : std::strlen(text));
    }
    // Recomputed on each change so that FindEntry's hash test stays in step with the name.
    mNameHash = HashName(mName);
}

std::string_view XNode::GetText() const
{
    return (GetType() == kString || GetType() == kData) ? std::string_view(mText) : std::string_view();
}

void XNode::ClearValue()
{
    mText.clear();
    mText.shrink_to_fit();
    // The entries are moved out before they are released, so this node's list never holds a node
    // that the loop has already deleted.
    std::vector<XNode*> entries;
    entries.swap(mEntries);
    for (XNode* entry : entries) {
        if (entry)
            Release(entry);
    }
    mInteger = 0;
    mReal = 0.0f;
    mBoolean = false;
    // Only the type bits are cleared; the dirty, volatile, visible and locked marks stay.
    mFlags &= ~kTypeMask;
}

bool XNode::SetType(Type type)
{
    // The same type keeps the value, so making a dict a dict keeps its entries.
    if (GetType() == type)
        return false;
    ClearValue();
    mFlags = (mFlags & ~kTypeMask) | (type & kTypeMask);
    return true;
}

void XNode::SetInteger(int32_t value)
{
    // When the type changes, the comparison is skipped. An integer node holding 5 that gets
    // SetInteger(5) is not marked dirty.
    const bool changed = SetType(kInteger) || mInteger != value;
    mInteger = value;
    if (changed)
        SetDirty(true);
}

void XNode::SetString(std::string_view text)
{
    // Unlike SetInteger, this marks the node dirty even when the text is the same.
    ClearValue();
    mFlags = (mFlags & ~kTypeMask) | kString;
    mText.assign(text.data(), text.size());
    SetDirty(true);
}

void XNode::SetValueFromText(const char* text, size_t length)
{
    const std::string piece = text ? std::string(text, length ? length : std::strlen(text)) : std::string();
    switch (GetType()) {
    case kString:
        // Appended, so several calls build one string; only SetString or ClearValue replaces it.
        mText += piece;
        break;
    case kBoolean:
        // "TRUE" and "True!" give true; "yes" and "1" give false.
        mBoolean = piece.size() >= 4 && FoldAscii(piece[0]) == 't' && FoldAscii(piece[1]) == 'r' &&
                   FoldAscii(piece[2]) == 'u' && FoldAscii(piece[3]) == 'e';
        break;
    case kInteger:
        mInteger = ParseInteger(piece);
        break;
    case kReal: {
        char* end = nullptr;
        const float value = ::strtof_l(piece.c_str(), &end, CLocale());
        // When nothing parses, end stays at the start, so "abc" leaves the old value.
        if (end != piece.c_str())
            mReal = value;
        break;
    }
    case kData:
        mText = piece;
        break;
    default:
        break;
    }
    // The node is marked dirty even for the types that the switch leaves unchanged.
    SetDirty(true);
}

void XNode::Hold(XNode* child)
{
    // A child appended twice to one container is counted twice and lists that container twice.
    ++child->mHolderCount;
    child->mParents.push_back(this);
}

void XNode::Release(XNode* child)
{
    // Only one link is removed, which matches the one count taken off by this call.
    const auto link = std::find(child->mParents.begin(), child->mParents.end(), this);
    if (link != child->mParents.end())
        child->mParents.erase(link);
    // Read before the count drops, because the child may be deleted on the next line.
    const bool isVolatile = child->IsVolatile();
    if (--child->mHolderCount <= 0)
        delete child;
    if (!isVolatile)
        SetDirty(true);
}

bool XNode::IsSelfOrAbove(const XNode* node) const
{
    // Walks every path upward without a visited set, so a node reachable twice is visited twice.
    // The walk ends because AppendChild keeps the graph free of cycles.
    std::vector<const XNode*> pending{this};
    while (!pending.empty()) {
        const XNode* at = pending.back();
        pending.pop_back();
        if (at == node)
            return true;
        pending.insert(pending.end(), at->mParents.begin(), at->mParents.end());
    }
    return false;
}

bool XNode::AppendChild(XNode* child)
{
    // A cycle would let nodes hold each other alive forever and make IsSelfOrAbove walk without
    // end.
    if (!child || !IsContainer() || IsSelfOrAbove(child))
        return false;
    mEntries.push_back(child);
    Hold(child);
    if (!child->IsVolatile())
        SetDirty(true);
    return true;
}

bool XNode::RemoveChild(XNode* child)
{
    if (!child || !IsContainer())
        return false;
    // Only the first occurrence is removed when the child was appended more than once.
    const auto entry = std::find(mEntries.begin(), mEntries.end(), child);
    if (entry == mEntries.end())
        return false;
    mEntries.erase(entry);
    Release(child);
    return true;
}

bool XNode::RemoveChildAt(int32_t index)
{
    if (!IsContainer() || index < 0 || static_cast<size_t>(index) >= mEntries.size())
        return false;
    XNode* entry = mEntries[static_cast<size_t>(index)];
    mEntries.erase(mEntries.begin() + index);
    if (entry)
        Release(entry);
    else
        SetDirty(true);
    return true;
}

bool XNode::SetArrayCount(int32_t count)
{
    if (GetType() != kArray || count < 0)
        return false;
    const size_t wanted = static_cast<size_t>(count);
    if (wanted == mEntries.size())
        return true;
    while (mEntries.size() > wanted) {
        XNode* last = mEntries.back();
        mEntries.pop_back();
        if (last)
            Release(last);
    }
    if (mEntries.size() < wanted) {
        // Going from 2 entries to 5 adds three null slots; GetChildAt returns null for them.
        mEntries.resize(wanted, nullptr);
        SetDirty(true);
    }
    return true;
}

bool XNode::SetArrayItem(int32_t index, XNode* child)
{
    if (GetType() != kArray || index < 0 || !child || IsSelfOrAbove(child))
        return false;
    const size_t at = static_cast<size_t>(index);
    if (mEntries.size() <= at)
        mEntries.resize(at + 1, nullptr);
    // Held before the old entry goes, so storing an entry in its own place keeps it alive.
    Hold(child);
    // Placing a child in its own slot takes its count from 2 back to 1 instead of deleting it.
    if (XNode* old = std::exchange(mEntries[at], child))
        Release(old);
    if (!child->IsVolatile())
        SetDirty(true);
    return true;
}

XNode* XNode::GetChildAt(int32_t index) const
{
    if (!IsContainer() || index < 0 || static_cast<size_t>(index) >= mEntries.size())
        return nullptr;
    return mEntries[static_cast<size_t>(index)];
}

int32_t XNode::GetChildCount(bool includeVolatile) const
{
    if (!IsContainer())
        return 0;
    size_t count = 0;
    for (const XNode* entry : mEntries) {
        // Null slots count as entries that are not volatile.
        if (includeVolatile || !entry || !entry->IsVolatile())
            ++count;
    }
    return static_cast<int32_t>(std::min<size_t>(count, INT32_MAX));
}

XNode* XNode::FindEntry(std::string_view name) const
{
    if (!IsContainer())
        return nullptr;
    // The hash is a quick filter and NamesMatch confirms the match; both ignore bit 0x20, so names
    // that differ only in ASCII case still match. Only the first matching entry is ever found.
    const uint32_t hash = HashName(name);
    for (XNode* entry : mEntries) {
        if (entry && entry->mNameHash == hash && NamesMatch(entry->mName, name))
            return entry;
    }
    return nullptr;
}

XNode* XNode::StepToName(std::string_view name, bool create)
{
    if (XNode* found = FindEntry(name))
        return found;
    if (!create)
        return nullptr;
    // A name under anything but a dict makes it a dict, discarding an array's entries or a value.
    (void)SetType(kDict);
    // The constructor appends the entry to this dict, and the name is set afterwards.
    XNode* entry = new XNode(this, kNone);
    entry->SetName(name.data(), name.size());
    return entry;
}

XNode* XNode::StepToIndex(uint32_t index, bool create)
{
    if (IsContainer() && index < mEntries.size() && mEntries[index])
        return mEntries[index];
    if (!create)
        return nullptr;
    // A value, or a dict without entries, becomes an array. A dict that has entries stays a dict,
    // and the new nameless dicts are appended to it.
    if (!IsContainer() || (GetType() == kDict && mEntries.empty()))
        (void)SetType(kArray);
    if (index < mEntries.size()) {
        // An empty slot of an array gets a dict of its own.
        XNode* entry = new XNode(nullptr, kDict);
        (void)SetArrayItem(static_cast<int32_t>(index), entry);
        return entry;
    }
    XNode* last = nullptr;
    // With 2 entries and index 4, three dicts are appended at indices 2, 3 and 4, and the one at
    // index 4 is returned.
    while (mEntries.size() <= index)
        last = new XNode(this, kDict);
    return last;
}

XNode* XNode::FindPath(const char* path, bool create, int32_t maxLevels)
{
    if (!path || *path == 0)
        return this;
    PathStep step;
    if (create) {
        // Every step goes one level down; refuse before anything is made.
        int64_t levels = 1;
        // Counts one level per step, starting from this node: "a.b[2]" gives 4 levels. The walk
        // checks the whole path before anything is created, so a refused path leaves no partial
        // nodes. Lookups without create skip the depth check.
        for (const char* at = path; NextStep(at, step);) {
            if (step.isIndex && step.index > INT32_MAX)
                return nullptr;
            ++levels;
        }
        if (levels > maxLevels)
            return nullptr;
    }
    XNode* node = this;
    // A missing step makes node null, which ends the loop and returns null.
    for (const char* at = path; node && NextStep(at, step);) {
        if (step.isIndex) {
            if (step.index > INT32_MAX)
                return nullptr;
            node = node->StepToIndex(static_cast<uint32_t>(step.index), create);
        } else {
            node = node->StepToName(step.name, create);
        }
    }
    return node;
}

void XNode::SetDirty(bool set)
{
    std::vector<XNode*> pending{this};
    while (!pending.empty()) {
        XNode* node = pending.back();
        pending.pop_back();
        if (set) {
            // A node that is already dirty is taken to have dirty containers, so the walk stops
            // there. A volatile node marks neither itself nor anything above it.
            if (node->IsDirty() || node->IsVolatile())
                continue;
            node->mFlags |= kDirty;
            pending.insert(pending.end(), node->mParents.begin(), node->mParents.end());
        } else {
            // Clearing walks down through the entries; a node shared with another container is
            // cleared even when that container stays dirty.
            node->mFlags &= ~kDirty;
            for (XNode* entry : node->mEntries) {
                if (entry)
                    pending.push_back(entry);
            }
        }
    }
}

int32_t XNode::Write(Output& output, uint16_t options) const
{
    return ZQ::XNodeWriter(output, options).Write(*this);
}

int32_t XNode::WriteFile(const char* path, uint16_t options) const
{
    ZQ::ReplacementFile file;
    const int32_t created = file.Create(path ? path : "");
    if (created != 0)
        return created;
    OutputFile output(file.GetStream());
    // The header is always written to files, whatever the options ask for.
    const int32_t written = Write(output, static_cast<uint16_t>(options | kWriteHeader));
    if (written != 0)
        return written;  // the temporary file goes with the ReplacementFile
    return file.Commit();
}

void XNode::OutputFile::Write(const char* bytes, size_t length)
{
    // Once an error is set, later writes are dropped, so the first error is the one returned.
    if (error != 0 || length == 0)
        return;
    // Reset so that a stale errno from an earlier call is not reported for this write.
    errno = 0;
    if (std::fwrite(bytes, 1, length, mStream) != length)
        error = errno != 0 ? errno : 5;
}

XNode* XNode::Load(const char* buffer, size_t length, const char* fileName, XNode* errorNode)
{
    // A null buffer becomes an empty text, which the reader treats as a parse error.
    if (!buffer)
        return LoadText(std::string_view(), fileName, errorNode);
    return LoadText(std::string_view(buffer, length ? length : std::strlen(buffer)), fileName, errorNode);
}

XNode* XNode::LoadText(std::string_view text, const char* fileName, XNode* errorNode)
{
    return ZQ::XNodeReader(fileName, errorNode).Parse(text);
}

XNode* XNode::LoadFile(const char* path, XNode* errorNode)
{
    ZQ::RegularFile file;
    if (!path || !file.Open(path))
        return nullptr;
    // Sized from the file's size; a failed read or close both give null.
    std::string text(file.GetSize(), '\0');
    if (!file.ReadAll(text.data()) || !file.Close())
        return nullptr;
    // The path is used as the file name in error messages.
    return LoadText(text, path, errorNode);
}

uint32_t XNode::HashName(std::string_view name)
{
    uint32_t hash = 0;
    uint32_t previous = 1;  // b[-1] + 1
    for (const char byte : name) {
        // Example: "Ab": 'A' becomes 97, so current is 98 and the hash is 98; 'b' gives 99, so the
        // hash becomes 98 + 99 * 98 = 9800, the same as for "ab". Bytes of 0x80 and above widen to
        // negative values, so current wraps modulo 2^32.
        const int32_t folded = static_cast<int32_t>(static_cast<signed char>(byte)) | 0x20;
        const uint32_t current = static_cast<uint32_t>(folded + 1);
        hash += current * previous;
        previous = current;
    }
    return hash;
}

bool XNode::NamesMatch(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        // Setting bit 0x20 also pairs some bytes that are not letters, such as "@" with "`" and
        // "[" with "{".
        if ((left[i] | 0x20) != (right[i] | 0x20))
            return false;
    }
    return true;
}

int64_t XNode::GetLiveCount()
{
    return gLiveNodes.load();
}
