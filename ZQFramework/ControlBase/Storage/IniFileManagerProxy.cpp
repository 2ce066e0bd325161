// The settings-file manager's work: opening, saving and closing files, and typed access to their keys.
#include "ZQFramework/ControlBase/Storage/IniFileManagerProxy.h"

#include <climits>
#include <cmath>

#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// Built from the NUL-terminated buffer, so the result ends at the first NUL of the UTF-8 text.
std::string Utf8(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

WString Wide(std::string_view text)
{
    WString wide;
    // Assign takes a uint32_t length, so a longer view is cut to UINT32_MAX bytes rather than
    // wrapping.
    wide.Assign(text.data(), static_cast<uint32_t>(std::min<size_t>(text.size(), UINT32_MAX)));
    return wide;
}

// A real read as an integer: truncated toward zero, saturated at the 32-bit range, NaN as 0.
int32_t RealToInteger(float value)
{
    // NaN has no integer value, so it maps to 0 before the range checks.
    if (std::isnan(value))
        return 0;
    // 2147483648.0f is exactly 2^31, and casting a float at or beyond the int32 range is
    // undefined, so both ends saturate first; for example, 3.9 gives 3, -3.9 gives -3 and 5e9
    // gives INT32_MAX.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A node with entries needs one level below it.
constexpr int32_t kLevelsForEntries = XNode::kMaxLevels - 1;

}  // namespace

CIniFileManagerProxy::CIniFileManagerProxy() : mData(std::make_unique<MemberData>())
{
    mData->proxy = this;
}

CIniFileManagerProxy::~CIniFileManagerProxy()
{
    // Files still open are deleted without being written; only CloseAllFiles, SaveFile and
    // CloseFile with save write them.
    for (uint32_t i = 0; i < mData->files.GetCount(); ++i)
        delete mData->files.GetAt(i);
}

CIniFileManagerProxy::IniFileInfo* CIniFileManagerProxy::FindFile(IniFileHandle handle) const
{
    // A handle is used only after it is found by pointer in the open list, so a closed or foreign
    // handle yields null, and the callers return -3 instead of dereferencing it.
    const int32_t index = IndexOf(static_cast<const IniFileInfo*>(handle));
    return index < 0 ? nullptr : mData->files.GetAt(static_cast<uint32_t>(index));
}

int32_t CIniFileManagerProxy::IndexOf(const IniFileInfo* file) const
{
    if (!file)
        return -1;
    // Searches from the newest file back; null never matches.
    for (uint32_t i = mData->files.GetCount(); i-- > 0;) {
        if (mData->files.GetAt(i) == file)
            return static_cast<int32_t>(i);
    }
    return -1;
}

XNode* CIniFileManagerProxy::Lookup(IniFileInfo& file, const WString& key, bool create,
                                    int32_t maxLevels) const
{
    // The key is appended to the section prefix: prefix "My_App." and key "Window.Size" give the
    // path "My_App.Window.Size".
    const std::string path = file.keyPrefix + Utf8(key);
    return file.document->FindPath(path.c_str(), create, maxLevels);
}

std::unique_ptr<XNode> CIniFileManagerProxy::MakeDefaultDocument(const std::string& applicationName)
{
    // The Application string node is created with the document as its parent, and the document is
    // marked clean after it is added.
    auto document = std::make_unique<XNode>(nullptr, XNode::kDict);
    XNode* application = new XNode(document.get(), XNode::kString);
    application->SetName("Application");
    application->SetString(applicationName);
    document->SetDirty(false);
    return document;
}

int32_t CIniFileManagerProxy::Save(IniFileInfo& file)
{
    // A clean file is never written; after a failed write, isDirty stays true, so a later save
    // tries again.
    if (!file.isDirty)
        return 0;
    if (file.document->WriteFile(file.path.c_str(), 0) != 0)
        return -1;
    file.isDirty = false;
    return 0;
}

int32_t CIniFileManagerProxy::Initialize(int32_t)
{
    return 0;
}

int32_t CIniFileManagerProxy::CloseAllFiles()
{
    while (mData->files.GetCount() > 0) {
        IniFileInfo* file = nullptr;
        (void)mData->files.RemoveItem(mData->files.GetCount() - 1, file);
        if (file->isDirty) {
            const int32_t error = file->document->WriteFile(file->path.c_str(), 0);
            // A failed write is logged and the loop goes on; the file is deleted anyway, and the
            // result stays 0.
            if (error != 0) {
                DebugLog::Get().WriteNarrow("Settings file " + file->path + " could not be written (error " +
                                            std::to_string(error) + "); its changes are lost\n");
            }
        }
        delete file;
    }
    return 0;
}

int32_t CIniFileManagerProxy::OpenFile(const WString& path, const WString& sectionName,
                                       const WString& applicationName, IniFileHandle& handle)
{
    // The handle is nulled first, so every failing return leaves it null.
    handle = nullptr;
    const std::string narrowPath = Utf8(path);
    // An already-open path returns 1 without reloading the file.
    for (uint32_t i = mData->files.GetCount(); i-- > 0;) {
        if (mData->files.GetAt(i)->path == narrowPath) {
            handle = mData->files.GetAt(i);
            return 1;
        }
    }
    auto file = std::make_unique<IniFileInfo>();
    file->path = narrowPath;
    WString section = sectionName;
    // Dots in the section name become "_", so the section stays one path component: "My.App" gives
    // the prefix "My_App.".
    section.ReplaceChars(u".", u'_');
    file->keyPrefix = Utf8(section) + ".";
    file->document.reset(XNode::LoadFile(narrowPath.c_str(), nullptr));
    // A missing or unparsable file is replaced by the default document; nothing reaches the disk
    // until a setter marks the file dirty and it is saved.
    if (!file->document)
        file->document = MakeDefaultDocument(Utf8(applicationName));
    if (!file->document)
        return -1;
    // Ownership moves from the unique_ptr into the list; the destructor, CloseFile and
    // CloseAllFiles delete what it holds.
    IniFileInfo* opened = file.release();
    (void)mData->files.AddItem(opened);
    handle = opened;
    return 0;
}

int32_t CIniFileManagerProxy::SaveFile(IniFileHandle handle)
{
    IniFileInfo* file = FindFile(handle);
    return file ? Save(*file) : -3;
}

bool CIniFileManagerProxy::HasKey(IniFileHandle handle, const WString& key)
{
    IniFileInfo* file = FindFile(handle);
    // Looks up without creating, so asking never adds a key.
    return file && Lookup(*file, key, false);
}

int32_t CIniFileManagerProxy::CloseFile(IniFileHandle handle, bool save)
{
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    // The save result is returned, but the file is removed and deleted even when the save failed.
    const int32_t result = save ? Save(*file) : 0;
    (void)mData->files.RemoveItems(static_cast<uint32_t>(IndexOf(file)), 1);
    delete file;
    return result;
}

int32_t CIniFileManagerProxy::GetInteger(IniFileHandle handle, const WString& key, int32_t defaultValue,
                                         int32_t& value)
{
    // value holds defaultValue first, so -3 and a missing key both leave it; a found key of any
    // other type sets 0, not the default.
    value = defaultValue;
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    if (const XNode* node = Lookup(*file, key, false)) {
        switch (node->GetType()) {
        case XNode::kBoolean:
            value = node->GetBoolean() ? 1 : 0;
            break;
        case XNode::kInteger:
            value = node->GetInteger();
            break;
        case XNode::kReal:
            value = RealToInteger(node->GetReal());
            break;
        default:
            value = 0;
            break;
        }
    }
    return 0;
}

int32_t CIniFileManagerProxy::SetInteger(IniFileHandle handle, const WString& key, int32_t value)
{
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    XNode* node = Lookup(*file, key, true);
    // A key that cannot be made gives -1 and leaves the file's dirty flag as it was.
    if (!node)
        return -1;
    node->SetInteger(value);
    file->isDirty = true;
    return 0;
}

int32_t CIniFileManagerProxy::GetString(IniFileHandle handle, const WString& key, WString defaultValue,
                                        WString& value)
{
    value = defaultValue;
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    // Any node type found is read through GetText; a missing key keeps the default.
    if (const XNode* node = Lookup(*file, key, false))
        value = Wide(node->GetText());
    return 0;
}

int32_t CIniFileManagerProxy::SetString(IniFileHandle handle, const WString& key, WString value)
{
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    XNode* node = Lookup(*file, key, true);
    if (!node)
        return -1;
    node->SetString(Utf8(value));
    file->isDirty = true;
    return 0;
}

int32_t CIniFileManagerProxy::GetChildCount(IniFileHandle handle, const WString& key, int32_t& count)
{
    count = 0;
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    const XNode* node = Lookup(*file, key, false);
    if (!node)
        return -1;
    count = node->GetChildCount(true);
    return 0;
}

int32_t CIniFileManagerProxy::GetChildKey(IniFileHandle handle, const WString& key, int32_t index,
                                          WString& name)
{
    name = WString();
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    const XNode* node = Lookup(*file, key, false);
    // A missing key and an index with no child both give a null entry and -1, with name left
    // empty.
    const XNode* entry = node ? node->GetChildAt(index) : nullptr;
    if (!entry)
        return -1;
    name = Wide(entry->GetName());
    return 0;
}

int32_t CIniFileManagerProxy::GetArrayCount(IniFileHandle handle, const WString& key, int32_t& count)
{
    count = 0;
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    const XNode* node = Lookup(*file, key, false);
    // Only an array counts; a key of another type gives -1 with count 0.
    if (!node || node->GetType() != XNode::kArray)
        return -1;
    count = node->GetChildCount(true);
    return 0;
}

int32_t CIniFileManagerProxy::SetArrayCount(IniFileHandle handle, const WString& key, int32_t count)
{
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    // A negative count is refused before any node is made.
    if (count < 0)
        return -1;
    // A count of zero adds no entries, so the full level limit applies; otherwise the path gets
    // one level fewer to leave room for the entries.
    XNode* node = Lookup(*file, key, true, count > 0 ? kLevelsForEntries : XNode::kMaxLevels);
    if (!node)
        return -1;
    (void)node->SetType(XNode::kArray);
    (void)node->SetArrayCount(count);
    // Every index below count gets a node, with new slots as empty strings, so GetChildAt finds
    // each index afterwards, as SetArrayString relies on.
    for (int32_t i = 0; i < count; ++i) {
        if (!node->GetChildAt(i))
            (void)node->SetArrayItem(i, new XNode(nullptr, XNode::kString));
    }
    file->isDirty = true;
    return 0;
}

int32_t CIniFileManagerProxy::GetArrayString(IniFileHandle handle, const WString& key, int32_t index,
                                             WString& value)
{
    value = WString();
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    const XNode* node = Lookup(*file, key, false);
    const XNode* entry = (node && node->GetType() == XNode::kArray) ? node->GetChildAt(index) : nullptr;
    if (!entry)
        return -1;
    value = Wide(entry->GetText());
    return 0;
}

int32_t CIniFileManagerProxy::SetArrayString(IniFileHandle handle, const WString& key, int32_t index,
                                             WString value)
{
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    // INT32_MAX is refused because index + 1 below would overflow.
    if (index < 0 || index == INT32_MAX)
        return -1;
    XNode* node = Lookup(*file, key, true, kLevelsForEntries);
    if (!node)
        return -1;
    (void)node->SetType(XNode::kArray);
    // Grows the array to index + 1 through SetArrayCount, which repeats the lookup and fills the
    // gap; for example, index 3 on a two-entry array adds entries 2 and 3.
    if (node->GetChildCount(true) <= index) {
        const int32_t result = SetArrayCount(handle, key, index + 1);
        if (result != 0)
            return result;
    }
    XNode* entry = node->GetChildAt(index);
    if (!entry)
        return -1;
    entry->SetString(Utf8(value));
    file->isDirty = true;
    return 0;
}

int32_t CIniFileManagerProxy::RemoveArrayItem(IniFileHandle handle, const WString& key, int32_t index)
{
    IniFileInfo* file = FindFile(handle);
    if (!file)
        return -3;
    XNode* node = Lookup(*file, key, false);
    // Gives -1, with the dirty flag unchanged, when there is no array at key or RemoveChildAt
    // removes nothing at index.
    if (!node || node->GetType() != XNode::kArray || !node->RemoveChildAt(index))
        return -1;
    file->isDirty = true;
    return 0;
}

}  // namespace ZQ
