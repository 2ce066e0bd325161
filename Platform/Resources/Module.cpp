// The program's module and modules over a caller's version resource.
#include "Platform/Resources/Module.h"

#include <unistd.h>

#include <vector>

namespace Platform::Resources {

namespace {

// Set by the first ProgramVersionResource made and never cleared; while it is null, the program
// module reports no version information.
const VersionResource* gProgramVersionResource = nullptr;

class ProgramModule : public Module {
public:
    std::string GetFileName() const override
    {
        // readlink appends no terminator, so the length it returns is what marks the end of the
        // name.
        std::vector<char> buffer(4096);
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        // A result that fills the whole buffer may have been cut short, so it counts as unknown,
        // like a failure.
        if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
            return {};
        return std::string(buffer.data(), static_cast<size_t>(length));
    }

    uint32_t GetVersionInfoSize(std::string_view fileName) const override
    {
        return Own(fileName) ? GetVersionResourceSize(*gProgramVersionResource) : 0;
    }

    bool GetVersionInfo(std::string_view fileName, VersionInfo& info) const override
    {
        if (!Own(fileName))
            return false;
        info = VersionInfo(*gProgramVersionResource);
        return true;
    }

private:
    // Only the program's own file is known here: a bare name resolves to the program's folder first.
    bool Own(std::string_view fileName) const
    {
        // The empty check keeps an empty fileName from matching when readlink failed and
        // GetFileName gave an empty name.
        return gProgramVersionResource && !fileName.empty() && fileName == BareFileName(GetFileName());
    }
};

}  // namespace

const Module& GetProgramModule()
{
    // Created once and never deleted, so the reference stays valid even for callers running while
    // static objects are destroyed.
    static const ProgramModule* const module = new ProgramModule();
    return *module;
}

const Module& ResolveModule(ModuleHandle module)
{
    return module ? *module : GetProgramModule();
}

uint32_t ResourceModule::GetVersionInfoSize(std::string_view fileName) const
{
    // An exact, case-sensitive match against the bare name of mFileName; an empty name is not
    // rejected separately.
    if (!mResource || fileName != BareFileName(mFileName))
        return 0;
    return GetVersionResourceSize(*mResource);
}

bool ResourceModule::GetVersionInfo(std::string_view fileName, VersionInfo& info) const
{
    if (!mResource || fileName != BareFileName(mFileName))
        return false;
    info = VersionInfo(*mResource);
    return true;
}

std::string_view BareFileName(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

ProgramVersionResource::ProgramVersionResource(const VersionResource& resource)
{
    // Only the first registration is kept; later ones leave the pointer unchanged.
    if (!gProgramVersionResource)
        gProgramVersionResource = &resource;
}

const VersionResource* ProgramVersionResource::Get()
{
    return gProgramVersionResource;
}

}  // namespace Platform::Resources
