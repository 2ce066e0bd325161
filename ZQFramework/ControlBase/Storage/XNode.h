// XNode: one value of a settings document (a property-list tree), with key paths, reading and writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A node is held by the containers (dicts and arrays) it was appended to and destroyed when the last
// of them lets it go; a document's root has no holder and is deleted by its owner. Every holder is
// also listed as a parent, so marking a node dirty marks every container above it. Names and texts
// are UTF-8 bytes. Documents have no lock: they belong to the thread that uses them.
class XNode {
public:
    enum Type : uint32_t {
        kNone = 0,
        kString = 1,
        kBoolean = 2,
        kInteger = 3,
        kReal = 4,
        kDict = 5,
        kArray = 6,
        kData = 7,
    };
    static constexpr uint32_t kTypeMask = 0x0F;
    static constexpr uint32_t kDirty = 0x10;
    static constexpr uint32_t kVolatile = 0x20;
    static constexpr uint32_t kVisible = 0x40;
    static constexpr uint32_t kLocked = 0x80;

    // Options of Write: the header and closing line, the "volatile" and "dirty" attributes, and
    // volatile nodes (left out otherwise).
    static constexpr uint16_t kWriteHeader = 1;
    static constexpr uint16_t kWriteStateAttributes = 2;
    static constexpr uint16_t kWriteVolatile = 4;

    // The deepest document, counting the root as the first level: the reader refuses deeper ones,
    // key paths refuse to create deeper nodes, and the writer stops (error kErrorTooDeep) at them.
    static constexpr int32_t kMaxLevels = 64;
    static constexpr int32_t kErrorTooDeep = 75;  // EOVERFLOW

    // The byte sink of the writer; the writer stops once error is not 0.
    class Output {
    public:
        virtual ~Output() = default;
        virtual void Write(const char* bytes, size_t length) = 0;

        uint16_t options = 0;
        const XNode* root = nullptr;
        int32_t error = 0;
    };

    // Writes through a C stream; a failed write sets error to the C library's errno (5 when it is 0).
    class OutputFile : public Output {
    public:
        explicit OutputFile(FILE* stream) : mStream(stream) {}
        void Write(const char* bytes, size_t length) override;

    private:
        FILE* mStream;
    };

    // A node of that type, appended to the parent when the parent is a dict or an array.
    explicit XNode(XNode* parent = nullptr, Type type = kNone);
    XNode(const XNode&) = delete;
    XNode& operator=(const XNode&) = delete;
    // Only for a node without holders (a root); held nodes are destroyed by their last holder.
    ~XNode();

    Type GetType() const { return static_cast<Type>(mFlags & kTypeMask); }
    uint32_t GetFlags() const { return mFlags; }
    bool IsDirty() const { return (mFlags & kDirty) != 0; }
    bool IsVolatile() const { return (mFlags & kVolatile) != 0; }
    bool IsContainer() const { return GetType() == kDict || GetType() == kArray; }
    // Sets or clears kVisible, kLocked or kVolatile (the dirty mark goes through SetDirty).
    void SetFlag(uint32_t flag, bool on);

    bool HasName() const { return !mName.empty(); }
    const std::string& GetName() const { return mName; }
    uint32_t GetNameHash() const { return mNameHash; }
    // An empty or null text removes the name; length 0 means up to the terminating zero.
    void SetName(const char* text, size_t length = 0);

    int32_t GetInteger() const { return mInteger; }
    float GetReal() const { return mReal; }
    bool GetBoolean() const { return mBoolean; }
    // The bytes of a string or data node; empty for every other type.
    std::string_view GetText() const;

    int32_t GetHolderCount() const { return mHolderCount; }
    int32_t GetParentCount() const { return static_cast<int32_t>(mParents.size()); }

    // Frees the text, or lets go of every entry of a dict or array (marking this node dirty for every
    // entry that is not volatile); the node is left of type none.
    void ClearValue();
    // Clears the value and takes the type; false when the node had that type already.
    bool SetType(Type type);
    // Makes the node an integer; marks it dirty when the type or the value changed.
    void SetInteger(int32_t value);
    // Makes the node a string holding the text; marks it dirty.
    void SetString(std::string_view text);
    // Parses the text into the node's current type (length 0: up to the terminating zero) and marks
    // it dirty. string: appended; boolean: true when it begins with "true" in any case; integer:
    // strtol rules with base 0, clamped to 32 bits; real: "%f" rules in the C locale (unchanged when
    // nothing parses); data: replaces the bytes; other types: unchanged.
    void SetValueFromText(const char* text, size_t length = 0);

    // Dicts and arrays only. A node that would hold itself, directly or below, is refused (false).
    bool AppendChild(XNode* child);
    bool RemoveChild(XNode* child);
    // Removes the entry at index (the later ones move down); false when out of range.
    bool RemoveChildAt(int32_t index);
    // Arrays only: lengthens with empty slots or removes entries from the end; false for a negative
    // count or another type.
    bool SetArrayCount(int32_t count);
    // Arrays only: lengthens to index + 1 when needed and puts child in place of the entry there.
    bool SetArrayItem(int32_t index, XNode* child);
    // The entry at index of a dict or array; null when out of range or not a container.
    XNode* GetChildAt(int32_t index) const;
    // The entries of a dict or array (0 for other types); volatile ones only with the flag.
    int32_t GetChildCount(bool includeVolatile) const;

    // The node named by a key path ("a.b[2].c", names matched without ASCII case), creating what is
    // missing when create is set; null when it is absent and not created, when an index does not fit
    // 32 bits, or when a node would be created deeper than maxLevels (this node counting as level 1).
    XNode* FindPath(const char* path, bool create, int32_t maxLevels = kMaxLevels);

    // Setting marks this node and every container above it (unless it is volatile or marked already);
    // clearing unmarks this node and everything below it.
    void SetDirty(bool set);

    // Writes the document from this node; returns the sink's error.
    int32_t Write(Output& output, uint16_t options) const;
    // Writes the document with the header to a temporary file beside path, then renames it over path.
    // 0, or the C library's errno (5 when it is 0); on failure path is untouched and the temporary
    // file is gone.
    int32_t WriteFile(const char* path, uint16_t options) const;

    // Parses a whole document (length 0: up to a zero byte). The new root, or null on a parse error,
    // which is reported on the error stream ("<file>:<line>: <text>") and, when errorNode is given,
    // appended to it as a string.
    static XNode* Load(const char* buffer, size_t length, const char* fileName, XNode* errorNode);
    // Load over the whole file; null when it is missing, not a regular file, over 64 MiB or empty.
    static XNode* LoadFile(const char* path, XNode* errorNode);
    // As Load over exactly these bytes (an empty text is a parse error).
    static XNode* LoadText(std::string_view text, const char* fileName, XNode* errorNode);

    // The hash of a name: each byte widened as signed and given bit 0x20, then the 32-bit sum of
    // (b[i] + 1) * (b[i-1] + 1) with b[-1] = 0.
    static uint32_t HashName(std::string_view name);
    // Equal length and equal bytes once each has bit 0x20 (so ASCII letters match in any case).
    static bool NamesMatch(std::string_view left, std::string_view right);

    // Nodes alive in the process, for leak checks in tests.
    static int64_t GetLiveCount();

private:
    XNode* FindEntry(std::string_view name) const;
    XNode* StepToName(std::string_view name, bool create);
    XNode* StepToIndex(uint32_t index, bool create);
    // Lets go of an entry taken out of this container: unlinks it and destroys it at its last holder.
    void Release(XNode* child);
    void Hold(XNode* child);
    // True when node is this node or lies above it.
    bool IsSelfOrAbove(const XNode* node) const;

    int32_t mHolderCount = 0;
    std::vector<XNode*> mParents;
    uint32_t mFlags = kNone;
    std::string mName;
    uint32_t mNameHash = 0;
    // The value by type: text of string and data, entries of dict and array (null slots allowed in
    // arrays), and the scalar values.
    std::string mText;
    std::vector<XNode*> mEntries;
    int32_t mInteger = 0;
    float mReal = 0.0f;
    bool mBoolean = false;
};
