// The application module's process-wide values: instance, window class name, shared null references, file names.
#pragma once

#include <cstdint>

#include "Platform/Resources/Module.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LAppSkin;
class LControl;
class LIBuffer;
class LMeasurementRenderer;
class LMidiCommInterface;
class LNotification;
class LRootWindow;

// The application object's module; null (the program itself) until the application sets it.
extern Platform::Resources::ModuleHandle gInstanceHandle;
// The window class name of the framework's windows, once the application has set it.
extern const char16_t* gWindowClassName;
// The process's exit code: 0 at start; the program's processor sets it, the entry returns it.
extern int32_t gExitCode;

// "VONEK_DEVICE_FAMILY_NAME_String_FirmwareUpdater", made on the first call; the same text every time.
const char16_t* GetApplicationWindowClassName();
// The single-instance mutex name: the window class name followed by "Prevent".
const char16_t* GetApplicationMutexName();

// "CompanyName" and "ProductName" of the version resource of gInstanceHandle's module. Raise what
// ZQ::Version raises.
void GetApplicationCompanyName(WString& text);
void GetApplicationProductName(WString& text);

// What look-ups hand out when they find nothing.
extern const RCPtr<LMidiCommInterface> gNullMidiCommInterface;
extern const RCPtr<LIBuffer> gNullBuffer;
extern const RCPtr<LNotification> gNullNotification;
extern const RCPtr<LAppSkin> gNullAppSkin;
extern const RCPtr<LControl> gNullControl;
extern const RCPtr<LMeasurementRenderer> gNullMeasurementRenderer;
extern const RCPtr<LRootWindow> gNullRootWindow;

// The file and folder names of skin storage and the code generator.
struct ModuleFileNames {
    WString appSkinFileExtension;               // ".appskin"
    WString applicationDescriptorFileName;      // "Application.dsc"
    WString imagesFolderName;                   // "Images"
    WString appSkinsFolderName;                 // "AppSkins"
    WString applicationClassesFileName;         // "Application.classes"
    WString controlClassRegistrationsFileName;  // "ControlClassRegistrations.h"
    WString generatedCodeFolderName;            // "GeneratedCode"
    WString lookFileExtension;                  // ".lkd"
    WString nonClientListFileExtension;         // ".ncl"

    // Made on first use and never destroyed, so the globals below read their values even during
    // another file's static initialisation and late at exit.
    static const ModuleFileNames& Get();

private:
    ModuleFileNames();
};

inline const WString& gAppSkinFileExtension = ModuleFileNames::Get().appSkinFileExtension;
inline const WString& gApplicationDescriptorFileName = ModuleFileNames::Get().applicationDescriptorFileName;
inline const WString& gImagesFolderName = ModuleFileNames::Get().imagesFolderName;
inline const WString& gAppSkinsFolderName = ModuleFileNames::Get().appSkinsFolderName;
inline const WString& gApplicationClassesFileName = ModuleFileNames::Get().applicationClassesFileName;
inline const WString& gControlClassRegistrationsFileName =
    ModuleFileNames::Get().controlClassRegistrationsFileName;
inline const WString& gGeneratedCodeFolderName = ModuleFileNames::Get().generatedCodeFolderName;
inline const WString& gLookFileExtension = ModuleFileNames::Get().lookFileExtension;
inline const WString& gNonClientListFileExtension = ModuleFileNames::Get().nonClientListFileExtension;

}  // namespace ZQ
