// The program's well-known folders over the XDG base directories and the user's folder list.
#include "ZQFramework/Application/ApplicationFolder.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/File.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

// Caps how much of user-dirs.dirs is read, so a huge or endless file cannot stall start-up; lines
// past the cap are not seen.
constexpr size_t kMaxUserDirsBytes = 64 * 1024;

std::string Environment(const char* name)
{
    // An unset variable and one set to an empty value both come back as "", and every caller
    // treats them alike.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The size check keeps a lone "/" as the root, so "/" stays "/" while "/home/u//" becomes
    // "/home/u".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An XDG base directory: the variable when it holds an absolute path (relative ones are ignored, as the
// XDG rules say), else the folder under HOME; empty without either.
std::string XdgBase(const char* variable, const char* underHome)
{
    const std::string value = Environment(variable);
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlashes(value);
    const std::string home = Environment("HOME");
    if (home.empty())
        return {};
    // HOME="/home/u/" with ".config" gives "/home/u/.config", since the trailing slash is dropped
    // before joining.
    return WithoutTrailingSlashes(home) + "/" + underHome;
}

std::string ReadBounded(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    // Reads at most kMaxUserDirsBytes in one call; gcount is the number of bytes actually read, so
    // a shorter file shrinks the string to its real length.
    std::string text(kMaxUserDirsBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string DocumentsFolder()
{
    // Home serves twice: it replaces "$HOME" in the file's value, and it is the answer when the
    // file gives no usable entry.
    const std::string home = WithoutTrailingSlashes(Environment("HOME"));
    const std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
    // The config folder is empty only without an absolute XDG_CONFIG_HOME and without HOME; the
    // file is then not looked for.
    if (!config.empty()) {
        const std::string documents = ParseDocumentsDir(ReadBounded(config + "/user-dirs.dirs"), home);
        if (!documents.empty())
            return documents;
    }
    // May be empty when HOME is unset, and GetFolder then leaves the folder empty.
    return home;
}

void MakeFolder(const WString& folder)
{
    // A folder that cannot be made shows when its files are written; the look-up still answers.
    if (File::CreateDirectoryPath(folder) < 0)
        DebugLog::Get().WriteNarrow(std::string("Folder ") + folder.ToUtf8().GetString() +
                                    " could not be made");
}

WString ToWide(const std::string& text)
{
    return WString(Utf8ToUtf16Text(text).c_str());
}

void ApplicationDataFolder(const char* variable, const char* underHome, WString& folder)
{
    // Returning here leaves the folder as the caller set it; GetFolder has already cleared it.
    const std::string base = XdgBase(variable, underHome);
    if (base.empty())
        return;
    WString company;
    WString product;
    GetApplicationCompanyName(company);
    GetApplicationProductName(product);
    company = File::MakeValidFileName(company);
    product = File::MakeValidFileName(product);
    // Without both names the settings of every product would share one folder.
    if (company.IsEmpty() || product.IsEmpty())
        return;
    // Each level is made in turn, base first, so that every parent exists before its child.
    WString path = ToWide(base);
    MakeFolder(path);
    path = path + u"/" + company;
    MakeFolder(path);
    path = path + u"/" + product;
    MakeFolder(path);
    folder = path;
}

}  // namespace

std::string ParseDocumentsDir(const std::string& text, const std::string& home)
{
    std::string found;
    std::string_view rest = text;
    while (!rest.empty()) {
        // Lines end at '\n'; a '\r' left by CRLF endings is trimmed from the value below.
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        line = line.substr(first);
        constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
        // The key must open the line exactly, with no blanks before '='; another key or a spaced
        // one is skipped.
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        std::string_view value = line.substr(kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.remove_suffix(1);
        // Quotes are stripped only when they stand at both ends of the value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string path;
        // "$HOME" counts only before '/' or at the end, so "$HOMEDIR/x" is skipped; "$HOME/Docs"
        // with home "/home/u" gives "/home/u/Docs".
        if (value.substr(0, 5) == "$HOME" && (value.size() == 5 || value[5] == '/')) {
            // Skipping here keeps any earlier entry that was found.
            if (home.empty())
                continue;
            path = home + std::string(value.substr(5));
        } else if (!value.empty() && value.front() == '/') {
            path = std::string(value);
        } else {
            continue;
        }
        // The last assignment wins, as when the file is sourced.
        found = WithoutTrailingSlashes(path);
    }
    return found;
}

void GetFolder(int32_t id, WString& folder)
{
    // Cleared first, so each case that finds nothing answers an empty folder.
    folder = WString();
    switch (id) {
    case kProgramFolder: {
        const std::string path = Platform::Resources::ResolveModule(gInstanceHandle).GetFileName();
        // Both separators are searched; "/prog" has its separator at 0 and gives "/", and a name
        // with no separator leaves the folder empty.
        const size_t separator = path.find_last_of("/\\");
        if (separator != std::string::npos)
            folder = ToWide(separator == 0 ? std::string("/") : path.substr(0, separator));
        break;
    }
    case kImagesLocation:
        folder = WString(u"::");
        break;
    case kSharedDataFolder:
        ApplicationDataFolder("XDG_DATA_HOME", ".local/share", folder);
        break;
    case kUserDataFolder:
        ApplicationDataFolder("XDG_CONFIG_HOME", ".config", folder);
        break;
    case kDocumentsFolder: {
        const std::string documents = DocumentsFolder();
        if (!documents.empty()) {
            folder = ToWide(documents);
            MakeFolder(folder);
        }
        break;
    }
    default:
        // Only ids 0 to 4 are handled; every other id throws instead of answering empty.
        ZQ_THROW_OUT_OF_RANGE("Unknown Path ID.");
    }
}

}  // namespace ZQ
