// The application module's process-wide values.
#include "ZQFramework/Application/ModuleValues.h"

#include "ZQFramework/Application/Version.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Midi/MidiCommInterface.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"

namespace ZQ {

Platform::Resources::ModuleHandle gInstanceHandle = nullptr;
const char16_t* gWindowClassName = nullptr;
int32_t gExitCode = 0;

// Default-constructed and const, so each holds no object; look-ups return a reference to one of
// these when they find nothing, not a temporary.
const RCPtr<LMidiCommInterface> gNullMidiCommInterface;
const RCPtr<LIBuffer> gNullBuffer;
const RCPtr<LNotification> gNullNotification;
const RCPtr<LAppSkin> gNullAppSkin;
const RCPtr<LControl> gNullControl;
const RCPtr<LMeasurementRenderer> gNullMeasurementRenderer;
const RCPtr<LRootWindow> gNullRootWindow;

// The name is joined from its parts once, on the first call, by a function-local static that C++
// initialises exactly once even with concurrent callers; every later call returns the same
// pointer.
const char16_t* GetApplicationWindowClassName()
{
    // Immortal, so the pointer stays valid for windows that outlive static destruction.
    static const WString* const name = new WString(WString(u"VONEK") + u"_" + u"DEVICE_FAMILY_NAME_String" +
                                                   u"_FirmwareUpdater");
    return name->GetString();
}

const char16_t* GetApplicationMutexName()
{
    // Built from the window class name, so the two change together; like that name it is allocated
    // once and never freed.
    static const WString* const name = new WString(WString(GetApplicationWindowClassName()) + u"Prevent");
    return name->GetString();
}

void GetApplicationCompanyName(WString& text)
{
    // A fresh Version is made on every call, so the module's version information is read again
    // each time and its errors reach the caller.
    Version(gInstanceHandle).GetString(text, "CompanyName");
}

void GetApplicationProductName(WString& text)
{
    Version(gInstanceHandle).GetString(text, "ProductName");
}

ModuleFileNames::ModuleFileNames()
    : appSkinFileExtension(WString(u".") + u"appskin"),
      applicationDescriptorFileName(WString(u"Application") + u"." + u"dsc"),
      imagesFolderName(u"Images"),
      appSkinsFolderName(u"AppSkins"),
      applicationClassesFileName(u"Application.classes"),
      controlClassRegistrationsFileName(u"ControlClassRegistrations.h"),
      generatedCodeFolderName(u"GeneratedCode"),
      lookFileExtension(WString(u".") + u"lkd"),
      nonClientListFileExtension(WString(u".") + u"ncl")
{
}

const ModuleFileNames& ModuleFileNames::Get()
{
    // The first caller builds the names, and that caller may be one of the header's inline globals
    // during another file's static initialisation; the object is never deleted.
    static const ModuleFileNames* const names = new ModuleFileNames();
    return *names;
}

}  // namespace ZQ
