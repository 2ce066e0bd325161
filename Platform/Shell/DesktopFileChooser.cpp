// Platform::Shell::DesktopFileChooser: zenity or kdialog arguments, and their answers checked.
#include "Platform/Shell/DesktopFileChooser.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Shell/ChildProgram.h"
#include "Platform/Shell/FilterText.h"

namespace Platform::Shell {

namespace {

// One path per line: a line break is the one separator that a chooser's answer cannot confuse with
// the "|" or blank a file name may hold.
constexpr const char* kSeparator = "\n";

// The paths of an answer: one per line with multiple selection; otherwise the whole answer less its
// final line break, so a single name may even hold a line break.
std::vector<std::string> PathsOf(std::string answer, bool multiple)
{
    if (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    if (answer.empty())
        return {};
    if (!multiple)
        return {answer};
    std::vector<std::string> paths;
    for (size_t start = 0; start <= answer.size();) {
        const size_t end = std::min(answer.find('\n', start), answer.size());
        paths.push_back(answer.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

}  // namespace

std::vector<std::string> DesktopFileChooser::ZenityArguments(const FileChooserRequest& request)
{
    std::vector<std::string> args = {"zenity", "--file-selection"};
    if (!request.title.empty())
        args.push_back("--title=" + request.title);
    if (!request.folder.empty())
        args.push_back("--filename=" + request.folder + (request.folder.back() == '/' ? "" : "/"));
    for (const FileFilter& filter : FilterText::Split(request.filter))
        args.push_back("--file-filter=" + filter.description + " | " + filter.patterns);
    if (request.multiple) {
        args.push_back("--multiple");
        args.push_back(std::string("--separator=") + kSeparator);
    }
    return args;
}

std::vector<std::string> DesktopFileChooser::KdialogArguments(const FileChooserRequest& request)
{
    std::vector<std::string> args = {"kdialog"};
    if (!request.title.empty()) {
        args.push_back("--title");
        args.push_back(request.title);
    }
    args.push_back("--getopenfilename");
    args.push_back(request.folder.empty() ? "." : request.folder);
    // KDE's filter form: "patterns|description", one filter per line.
    std::string filters;
    for (const FileFilter& filter : FilterText::Split(request.filter))
        filters += (filters.empty() ? "" : "\n") + filter.patterns + "|" + filter.description;
    if (!filters.empty())
        args.push_back(filters);
    if (request.multiple) {
        args.push_back("--multiple");
        args.push_back("--separate-output");
    }
    return args;
}

FileChooserResult DesktopFileChooser::Choose(const FileChooserRequest& request)
{
    for (const auto& arguments : {ZenityArguments(request), KdialogArguments(request)}) {
        const ChildRun run = ChildProgram::Run(arguments, request.whileWaiting, kAnswerLimit);
        if (run.startError == ENOENT)
            continue;  // not installed: try the next one
        if (run.startError != 0) {
            Diagnostics::ReportProblemFormatted("file chooser: cannot start %s: %s", arguments[0].c_str(),
                                                std::strerror(run.startError));
            return {FileChooserStatus::Cancelled, {}};
        }
        if (run.exitCode != 0)
            return {FileChooserStatus::Cancelled, {}};  // the user cancelled (or the chooser failed)
        if (run.outputCut) {
            Diagnostics::ReportProblemFormatted(
                "file chooser: %s answered more than %zu bytes; taken as a cancel", arguments[0].c_str(),
                kAnswerLimit);
            return {FileChooserStatus::Cancelled, {}};
        }
        FileChooserResult result{FileChooserStatus::Chosen, PathsOf(run.output, request.multiple)};
        if (result.paths.empty())
            return {FileChooserStatus::Cancelled, {}};
        for (const std::string& path : result.paths) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error)) {
                Diagnostics::ReportProblemFormatted(
                    "file chooser: %s answered \"%s\", which is not an existing "
                    "file; taken as a cancel",
                    arguments[0].c_str(), path.c_str());
                return {FileChooserStatus::Cancelled, {}};
            }
        }
        return result;
    }
    return {FileChooserStatus::NotInstalled, {}};
}

}  // namespace Platform::Shell
