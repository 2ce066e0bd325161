// LUpdateProcessor: the command line turned into engine settings, device discovery at start-up, and the unattended modes.
#pragma once

#include <cstdint>

#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/UpdateEngineInterface.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

// Stands between the application and the one update engine. Initialize runs on the user-interface
// thread and blocks it for discovery and, with "-SILENT", for the whole update.
class LUpdateProcessor : public ZQ::LRefCountedObject {
public:
    // The start-up result that ends the program without its main window, with ZQ::gExitCode (written
    // only by Initialize).
    static constexpr ZQRESULT kEndWithoutWindow = static_cast<ZQRESULT>(0x8000A020u);
    static constexpr const char16_t* kDefaultImageName = u"UpdateImage.vbin";
    static constexpr const char16_t* kPortName = u"Vonek ORBEL Control";

    static constexpr const char16_t* kAlwaysUpdate = u"-ALWAYS_UPDATE";
    static constexpr const char16_t* kReturnUpdateModeStatus = u"-RETURN_UPDATE_MODE_STATUS";
    static constexpr const char16_t* kSilentIfUpdateNotNeeded = u"-SILENT_IF_UPDATE_NOT_NEEDED";
    static constexpr const char16_t* kSilent = u"-SILENT";
    static constexpr const char16_t* kStartUpdateAutomatically = u"-START_UPDATE_AUTOMATICALLY";
    static constexpr const char16_t* kAbsoluteFirmwareFilePath = u"-ABSOLUTE_FIRMWARE_FILE_PATH=";
    static constexpr const char16_t* kFirmwareImageName = u"-FIRMWARE_IMAGE_NAME=";

    // Makes the engine. programFolder is where the default image and a named image are looked
    // for; the program passes its executable's folder and the default timing, tests a scaled copy.
    explicit LUpdateProcessor(const ZQ::WString& programFolder, const EngineTiming& timing = EngineTiming());
    // Over an engine made elsewhere (the screen's tests hand in a scripted one).
    LUpdateProcessor(const ZQ::RCPtr<LUpdateEngineInterface>& engine, const ZQ::WString& programFolder,
                     const EngineTiming& timing = EngineTiming());

    // S_OK, kEndWithoutWindow, or the engine's non-negative Initialize result; raises
    // ZQ::FailedResultException ("Failed Result") when the engine's Initialize fails.
    ZQRESULT Initialize(const ZQ::WString& commandLine);
    // Initialize again with the stored command line.
    ZQRESULT Reinitialize();

    bool GetAlwaysUpdate() const { return mAlwaysUpdate; }
    // 1 when the value is unchanged, else S_OK.
    ZQRESULT SetAlwaysUpdate(bool alwaysUpdate);
    // True unless the engine's device state is 9.
    bool IsNotUpdating() const;

    const ZQ::RCPtr<LUpdateEngineInterface>& GetEngine() const { return mEngineRCPtr; }
    const ZQ::WString& GetCommandLine() const { return mCommandLine; }
    const ZQ::WString& GetProgramFolder() const { return mProgramFolder; }

    // Whether option occurs in commandLine as a whole word: at the start or after a space,
    // outside double quotes, compared without regard to case; every occurrence is looked at. A
    // value option (ending with "=") yields its value: up to the next space, or enclosed in
    // double quotes (to the end of the line without a closing quote); one followed directly by a
    // space counts as absent. The option must begin with "-" and have at least 2 characters.
    static bool FindOption(const ZQ::WString& commandLine, const ZQ::WString& option, ZQ::WString& value);
    // The index of the first character at or after start in line, or -1.
    static int32_t FindCharacter(const ZQ::WString& line, char16_t character, int32_t start);

protected:
    ~LUpdateProcessor() override;

private:
    bool HasOption(const char16_t* option) const;
    // The device definition of the ORBEL, handed to the engine.
    void DefineDevices();
    // The image path from the options, else the default image in the program's folder.
    void SetFirmwareImagePath();
    // The exit code of "-RETURN_UPDATE_MODE_STATUS" for the engine's state now; -1 leaves it unchanged.
    int32_t StatusExitCode() const;
    // "-SILENT": waits for the running update; on time-out asks it to stop and waits for the worker.
    void WaitForSilentUpdate();

    ZQ::WString mCommandLine;
    ZQ::RCPtr<LUpdateEngineInterface> mEngineRCPtr;
    bool mAlwaysUpdate = false;
    const ZQ::WString mProgramFolder;
    const EngineTiming mTiming;
};

using UpdateProcessorRCPtr = ZQ::RCPtr<LUpdateProcessor>;
