// The skin project's folders and the choice of a control's skin file.
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"

#include <set>

#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ::SkinUtils {

namespace {

// With at most 31 bits, the full score (1<<31)-1 still fits a positive int32, above the starting
// bestScore of -1.
constexpr uint32_t kMaxWantedSuffixes = 31;

WString& Root()
{
    static WString* root = new WString();  // immortal: lookups may run late at exit
    return *root;
}

WString FolderUnderRoot(const char16_t* name)
{
    WString folder = GetSkinFolder();
    folder += WString(u"/");
    folder += WString(name);
    return folder;
}

// A class name becomes a folder name: refuse anything that could leave the skins folder.
bool IsPlainName(const WString& name)
{
    if (name.IsEmpty() || name == u"." || name == u"..")
        return false;
    return name.FindOneOf(WString(u"/\\")) < 0;
}

// Compares the first count units ignoring ASCII case.
bool StartsWithIgnoringCase(const WString& text, const WString& prefix)
{
    if (text.GetLength() < prefix.GetLength())
        return false;
    return text.Mid(0, static_cast<int32_t>(prefix.GetLength())).Compare(prefix, false) == 0;
}

}  // namespace

const WString& GetSkinFolder()
{
    return Root();
}

void SetSkinFolderForTesting(const WString& root)
{
    Root() = root;
}

bool HasSkinFolder()
{
    return !GetSkinFolder().IsEmpty();
}

WString GetAppSkinsFolder()
{
    return FolderUnderRoot(u"AppSkins");
}

WString GetGeneratedCodeFolder()
{
    return FolderUnderRoot(u"GeneratedCode");
}

WString GetSharedSkinsFolder()
{
    return FolderUnderRoot(u"SharedComponents/Skins");
}

WString FindSkinFiles(const WString& controlClass, const WString& skinName, WStringArray& suffixes)
{
    // The empty root would make "/AppSkins", a folder of the machine rather than of a project.
    if (!HasSkinFolder() || !IsPlainName(controlClass))
        return WString();
    WStringArray folders;
    // The app folder is added before the shared one. Only a strictly higher score replaces the
    // best, so on a tie the app file wins.
    WString appFolder = GetAppSkinsFolder() + WString(u"/") + controlClass;
    if (File::DirectoryExists(appFolder))
        folders.Add(appFolder);
    WString sharedFolder = GetSharedSkinsFolder() + WString(u"/") + controlClass;
    if (File::DirectoryExists(sharedFolder))
        folders.Add(sharedFolder);
    return SelectBestSkinFile(skinName, suffixes, folders);
}

WString SelectBestSkinFile(const WString& skinName, WStringArray& suffixes, const WStringArray& folders)
{
    // "--" separates the name from its suffixes, so a name containing it could never match.
    if (skinName.IsEmpty() || skinName.Find(WString(u"--")) >= 0)
        return WString();
    // Empty suffixes are removed from the caller's own array, walking backwards so that indices
    // stay valid.
    for (uint32_t i = suffixes.GetCount(); i-- > 0;) {
        if (suffixes.GetAt(i).IsEmpty()) {
            WString removed;
            suffixes.RemoveItem(i, removed);
        }
    }
    // Beyond 31 wanted suffixes the 32-bit score has no room; the rest are not wanted.
    const uint32_t wanted = suffixes.GetCount() < kMaxWantedSuffixes ? suffixes.GetCount()
                                                                     : kMaxWantedSuffixes;
    const int32_t fullScore = static_cast<int32_t>((uint32_t{1} << wanted) - 1);
    int32_t bestScore = -1;
    WString bestPath;
    const WString extension(u".skn");
    for (uint32_t f = 0; f < folders.GetCount(); ++f) {
        WStringArray files;
        // A folder is skipped only when listing failed and returned no files; partial listings are
        // still scored.
        if (FAILED(File::ListDirectory(folders.GetAt(f), WString(u"*.skn"), files)) && files.GetCount() == 0)
            continue;
        for (uint32_t i = 0; i < files.GetCount(); ++i) {
            const WString& path = files.GetAt(i);
            WString fileName = File::GetFileName(path);
            if (!StartsWithIgnoringCase(fileName, skinName))
                continue;
            WString rest = fileName.Mid(static_cast<int32_t>(skinName.GetLength()));
            // The rest must be exactly ".skn" or start with "--", so "Mainly.skn" is not taken for
            // "Main".
            if (!(rest == extension) && !rest.StartsWith(WString(u"--")))
                continue;
            WString foundName;
            WStringArray found;
            if (FAILED(ParseSkinFileName(path, foundName, found)))
                continue;
            // A file with more suffixes than are wanted can never score, so it is skipped.
            if (found.GetCount() > wanted)
                continue;
            int32_t score = 0;
            for (uint32_t s = 0; s < found.GetCount(); ++s) {
                int32_t index = -1;
                for (uint32_t w = 0; w < wanted; ++w) {
                    const WString& want = suffixes.GetAt(w);
                    if (want.SharesBufferWith(found.GetAt(s)) || want.Compare(found.GetAt(s), false) == 0) {
                        index = static_cast<int32_t>(w);
                        break;
                    }
                }
                if (index < 0) {
                    score = -1;
                    break;
                }
                // Wanted suffix w sets bit wanted-1-w, so earlier suffixes weigh more. With wanted
                // ["dark","large"], "Main.skn" scores 0, "--large" 1, "--dark" 2, and
                // "--dark_large" 3, which is full and returns at once. An unwanted suffix scores
                // -1 and is never picked.
                score |= static_cast<int32_t>(uint32_t{1} << (wanted - 1 - static_cast<uint32_t>(index)));
            }
            if (score > bestScore) {
                bestScore = score;
                bestPath = path;
                if (bestScore == fullScore)
                    return bestPath;
            }
        }
    }
    return bestPath;
}

ZQRESULT ParseSkinFileName(const WString& path, WString& skinName, WStringArray& suffixes)
{
    skinName = WString();
    suffixes.SetCount(0);
    WString fileName = File::GetFileName(path);
    const uint32_t length = fileName.GetLength();
    // ".skn" is matched case-sensitively. "Main--dark_large.skn" gives "Main" with
    // ["dark","large"], and "Main.skn" gives "Main" with no suffixes.
    if (length < 4 || !(fileName.Mid(static_cast<int32_t>(length - 4)) == u".skn"))
        return E_INVALIDARG;
    WString stem = fileName.Mid(0, static_cast<int32_t>(length - 4));
    if (stem.IsEmpty())
        return E_INVALIDARG;
    const int32_t separator = stem.Find(WString(u"--"));
    if (separator < 0) {
        skinName = stem;
        return S_OK;
    }
    // "--a.skn" has no name before the separator and is rejected.
    if (separator == 0)
        return E_INVALIDARG;
    WString rest = stem.Mid(separator + 2);
    // A "_" at the very start of the rest ends the splitting ("Main--_a.skn" has the suffix "_a").
    for (;;) {
        const int32_t joiner = rest.Find(WString(u"_"));
        if (joiner < 1)
            break;
        suffixes.Add(rest.Mid(0, joiner));
        rest = rest.Mid(joiner + 1);
    }
    // The last piece is always added, even when empty: "Main--a_.skn" gives ["a",""].
    suffixes.Add(rest);
    skinName = stem.Mid(0, separator);
    return S_OK;
}

int32_t GetSkinSuffixes(const WString& skinName, WStringArray& suffixes)
{
    std::set<WString> found;
    // Collects GetSkinName of each registered skin whose identifier's GetClassName equals
    // skinName. The std::set sorts them and drops repeats.
    for (const RCPtr<LSkinDescriptor>& skin : LSkinDescriptor::Registry::Snapshot()) {
        const ConstRCPtr<LSkinIdentifier>& identifier = skin->GetSkinIdentifier();
        if (identifier && identifier->GetClassName() == skinName)
            found.insert(identifier->GetSkinName());
    }
    suffixes.SetCount(0);
    for (const WString& suffix : found)
        suffixes.Add(suffix);
    return static_cast<int32_t>(suffixes.GetCount());
}

RCPtr<LSkinDescriptor> GetSkinDescriptor(const WString& skinName, const WString& suffixText)
{
    RCPtr<LSkinIdentifier> identifier;
    LSkinIdentifier::GetIdentifier(identifier, skinName, suffixText);
    for (const RCPtr<LSkinDescriptor>& skin : LSkinDescriptor::Registry::Snapshot()) {
        // Identifiers are matched by pointer. The first registered skin whose identifier matches
        // is branched and returned; null when none does.
        if (skin->GetSkinIdentifier().Get() == identifier.Get()) {
            RCPtr<LSkinDescriptor> branch;
            skin->BranchToSkin(branch, WString(), true);
            return branch;
        }
    }
    return nullptr;
}

}  // namespace ZQ::SkinUtils
