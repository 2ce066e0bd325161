// Modules as the version functions see them: a file name and the version resource found by bare file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Resources/VersionInfo.h"

namespace Platform::Resources {

class Module {
public:
    virtual ~Module() = default;

    // The module's full file name; empty when it cannot be told.
    virtual std::string GetFileName() const = 0;
    // The size of the version information of the file with that bare name; 0 when it has none.
    virtual uint32_t GetVersionInfoSize(std::string_view fileName) const = 0;
    // The version information of the file with that bare name; false when it cannot be read.
    virtual bool GetVersionInfo(std::string_view fileName, VersionInfo& info) const = 0;
};

// A module handle; null stands for the running program.
using ModuleHandle = const Module*;

// The module that a null handle means: the running program (its file from /proc/self/exe) with the
// version resource its build registered; a program built without one has no version information.
const Module& GetProgramModule();
// The module of a handle: the handle's own, or the program's for null.
const Module& ResolveModule(ModuleHandle module);

// A module of a fixed file name and version resource (null: none), for tables the caller holds.
class ResourceModule : public Module {
public:
    ResourceModule(std::string fileName, const VersionResource* resource)
        : mFileName(std::move(fileName)), mResource(resource)
    {
    }

    std::string GetFileName() const override { return mFileName; }
    uint32_t GetVersionInfoSize(std::string_view fileName) const override;
    bool GetVersionInfo(std::string_view fileName, VersionInfo& info) const override;

private:
    std::string mFileName;
    const VersionResource* mResource;
};

// The text after the last '/' or '\' of a path; the whole text when there is none.
std::string_view BareFileName(std::string_view path);

// Registers the program's version resource while static objects are made (the build's generated
// source holds one); the first registration counts.
class ProgramVersionResource {
public:
    explicit ProgramVersionResource(const VersionResource& resource);
    ProgramVersionResource(const ProgramVersionResource&) = delete;
    ProgramVersionResource& operator=(const ProgramVersionResource&) = delete;

    // Null when the program registered none.
    static const VersionResource* Get();
};

}  // namespace Platform::Resources
