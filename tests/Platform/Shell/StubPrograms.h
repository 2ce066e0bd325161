// Stub programs on a private PATH for the shell tests: each records its arguments and answers as told.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"

namespace ZQTest {

// PATH is this object's bin folder alone for its lifetime. A stub "<name>" writes its arguments,
// each followed by a NUL, to <name>.args; prints <name>.reply when it exists; waits while <name>.hold
// exists and "go" does not; and exits with the number in <name>.status (0 without it). Only the
// shell's own commands and absolute paths are used, since PATH holds the stubs alone.
class StubPrograms {
public:
    StubPrograms()
    {
        std::filesystem::create_directory(mScratch / "bin");
        if (const char* path = std::getenv("PATH"))
            mPreviousPath = path;
        ::setenv("PATH", (mScratch / "bin").c_str(), 1);
    }
    ~StubPrograms() { ::setenv("PATH", mPreviousPath.c_str(), 1); }
    StubPrograms(const StubPrograms&) = delete;
    StubPrograms& operator=(const StubPrograms&) = delete;

    void Add(const std::string& name)
    {
        const std::filesystem::path script = mScratch / "bin" / name;
        ScratchFolder::Write(
            script,
            "#!/bin/sh\n"
            "dir=\"${0%/*}/..\"\n"
            "name=\"${0##*/}\"\n"
            ": > \"$dir/$name.args.part\"\n"
            "for a in \"$@\"; do printf '%s\\000' \"$a\" >> \"$dir/$name.args.part\"; done\n"
            "/bin/mv \"$dir/$name.args.part\" \"$dir/$name.args\"\n"
            "if [ -f \"$dir/$name.hold\" ]; then\n"
            "  while [ ! -f \"$dir/go\" ]; do /bin/sleep 0.01; done\n"
            "fi\n"
            "if [ -f \"$dir/$name.reply\" ]; then /bin/cat \"$dir/$name.reply\"; fi\n"
            "if [ -f \"$dir/$name.status\" ]; then exit \"$(/bin/cat \"$dir/$name.status\")\"; fi\n"
            "exit 0\n");
        ::chmod(script.c_str(), 0755);
    }
    void Reply(const std::string& name, const std::string& text)
    {
        ScratchFolder::Write(mScratch / (name + ".reply"), text);
    }
    void Status(const std::string& name, int code)
    {
        ScratchFolder::Write(mScratch / (name + ".status"), std::to_string(code));
    }
    void Hold(const std::string& name) { ScratchFolder::Write(mScratch / (name + ".hold"), ""); }
    void Go() { ScratchFolder::Write(mScratch / "go", ""); }

    bool Ran(const std::string& name) const { return std::filesystem::exists(mScratch / (name + ".args")); }
    // The arguments the stub got, program name excluded.
    std::vector<std::string> Arguments(const std::string& name) const
    {
        const std::string bytes = ScratchFolder::Read(mScratch / (name + ".args"));
        std::vector<std::string> args;
        for (size_t start = 0; start < bytes.size();) {
            const size_t end = bytes.find('\0', start);
            args.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }
    const ScratchFolder& Scratch() const { return mScratch; }

private:
    ScratchFolder mScratch;
    std::string mPreviousPath;
};

}  // namespace ZQTest
