// LUpdateProcessor: option matching, the image path, the device definition, discovery and the unattended modes.
#include "Panel/Engine/UpdateProcessor.h"

#include <string>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/Array.h"

namespace {

using Engine = LUpdateEngineInterface;

// Converts an EngineTiming limit to the plain millisecond count that WaitForUpdateCompletion
// takes.
uint32_t ToMs(EngineTiming::Ms limit)
{
    return static_cast<uint32_t>(limit.count());
}

// Gives the word for the debug-log line written after a silent update; "unknown" covers a value
// outside the five enumerators.
const char* UpdateStateName(Engine::UpdateState state)
{
    switch (state) {
    case Engine::Idle:
        return "idle";
    case Engine::Running:
        return "still running";
    case Engine::Failed:
        return "failed";
    case Engine::Aborted:
        return "aborted";
    case Engine::Succeeded:
        return "succeeded";
    }
    return "unknown";
}

}  // namespace

// Creates its own engine with the same timing the processor keeps for its silent-mode waits. A
// null engine raises an exception, so later members can dereference mEngineRCPtr without a check.
LUpdateProcessor::LUpdateProcessor(const ZQ::WString& programFolder, const EngineTiming& timing)
    : mProgramFolder(programFolder), mTiming(timing)
{
    (void)LUpdateEngineInterface::Create(mEngineRCPtr, timing);
    THROW_IF_NULL(mEngineRCPtr, "the update engine");
}

// Shares an engine made elsewhere through its reference count; the null check gives the same
// guarantee as the other constructor.
LUpdateProcessor::LUpdateProcessor(const ZQ::RCPtr<LUpdateEngineInterface>& engine,
                                   const ZQ::WString& programFolder, const EngineTiming& timing)
    : mEngineRCPtr(engine), mProgramFolder(programFolder), mTiming(timing)
{
    THROW_IF_NULL(mEngineRCPtr, "the update engine");
}

LUpdateProcessor::~LUpdateProcessor() = default;

// --- options -------------------------------------------------------------------------------------

int32_t LUpdateProcessor::FindCharacter(const ZQ::WString& line, char16_t character, int32_t start)
{
    const int32_t length = static_cast<int32_t>(line.GetLength());
    const char16_t* units = line.GetString();
    // A negative start is clamped to 0; a start at or past the length finds nothing and yields -1.
    for (int32_t i = start < 0 ? 0 : start; i < length; ++i)
        if (units[i] == character)
            return i;
    return -1;
}

bool LUpdateProcessor::FindOption(const ZQ::WString& commandLine, const ZQ::WString& option,
                                  ZQ::WString& value)
{
    // value is cleared first, so a failed or flag-only match never leaves an earlier result
    // behind.
    value.Clear();
    const int32_t optionLength = static_cast<int32_t>(option.GetLength());
    // An empty option or a bare "-" returns false at once.
    if (optionLength < 2 || option.GetString()[0] != u'-')
        return false;
    // Matching runs on upper-case copies, but values are cut from the original line, so their case
    // is kept; indices found in upperLine are used on commandLine.
    const ZQ::WString upperLine = commandLine.ToUpper();
    const ZQ::WString upperOption = option.ToUpper();
    const bool valueOption = option.GetString()[optionLength - 1] == u'=';
    const char16_t* upper = upperLine.GetString();
    const char16_t* line = commandLine.GetString();
    const int32_t length = static_cast<int32_t>(commandLine.GetLength());

    bool quoted = false;
    for (int32_t i = 0; i < length; ++i) {
        // Each double quote flips the quoted state and is skipped itself, so a quoted path
        // containing " -SILENT" never matches.
        if (upper[i] == u'"') {
            quoted = !quoted;
            continue;
        }
        // Only a whole word outside quotes counts: a path or a longer option never matches.
        if (quoted || (i > 0 && upper[i - 1] != u' ') || i + optionLength > length ||
            upperLine.Mid(i, optionLength).DiffersFrom(upperOption))
            continue;
        const int32_t end = i + optionLength;
        if (!valueOption) {
            // A flag must end at the line's end or at a space: "-SILENT" at the start of
            // "-SILENT_IF_UPDATE_NOT_NEEDED" fails here, and the scan moves on.
            if (end == length || line[end] == u' ')
                return true;
            continue;
        }
        // An empty value before further options counts as absent; a later occurrence may still count.
        if (end < length && line[end] == u' ')
            continue;
        if (end < length && line[end] == u'"') {
            // Inside the quotes '""' stands for one '"' (see CommandLine); an unclosed quote runs to the end.
            std::u16string text;
            for (int32_t k = end + 1; k < length; ++k) {
                if (line[k] == u'"') {
                    // A lone quote closes the value; a doubled one adds a single quote and skips
                    // its partner. For example, -FIRMWARE_IMAGE_NAME="a""b c" yields a"b c.
                    if (k + 1 >= length || line[k + 1] != u'"')
                        break;
                    ++k;
                }
                text += line[k];
            }
            value = ZQ::WString(text.c_str());
        } else {
            // An unquoted value runs to the next space: "-FIRMWARE_IMAGE_NAME=X.vbin -SILENT"
            // yields X.vbin.
            const int32_t space = FindCharacter(commandLine, u' ', end);
            value = space < 0 ? commandLine.Mid(end) : commandLine.Mid(end, space - end);
        }
        return true;
    }
    return false;
}

// Searches the stored line, so before Initialize stores one it searches an empty string and
// returns false.
bool LUpdateProcessor::HasOption(const char16_t* option) const
{
    ZQ::WString ignored;
    return FindOption(mCommandLine, ZQ::WString(option), ignored);
}

// --- settings for the engine -----------------------------------------------------------------------

void LUpdateProcessor::DefineDevices()
{
    // A single definition, with the same port name for both modes and both directions.
    // SetDeviceDefinitions' refusal while scanning, entering update mode or updating is ignored.
    Engine::DeviceDefinition definition;
    definition.normalModeInputName = ZQ::WString(kPortName);
    definition.updateModeInputName = ZQ::WString(kPortName);
    definition.normalModeOutputName = ZQ::WString(kPortName);
    definition.updateModeOutputName = ZQ::WString(kPortName);
    ZQ::Array<Engine::DeviceDefinition> definitions;
    (void)definitions.AddItem(definition);
    (void)mEngineRCPtr->SetDeviceDefinitions(definitions);
}

void LUpdateProcessor::SetFirmwareImagePath()
{
    ZQ::WString value;
    ZQ::WString path;
    // An absolute path wins over an image name, which is joined to the program folder with "/".
    // With neither option, the default image in that folder is used.
    if (FindOption(mCommandLine, ZQ::WString(kAbsoluteFirmwareFilePath), value))
        path = value;
    else if (FindOption(mCommandLine, ZQ::WString(kFirmwareImageName), value))
        path = mProgramFolder + ZQ::WString(u"/") + value;
    else
        path = mProgramFolder + ZQ::WString(u"/") + ZQ::WString(kDefaultImageName);
    // A missing file is no failure here: the engine records it as the file state.
    if (!path.IsEmpty())
        (void)mEngineRCPtr->SetFirmwareFilePath(path);
}

int32_t LUpdateProcessor::StatusExitCode() const
{
    // 1 means no usable device; 2 or 3 means update mode without or with an update needed; 4 or 5
    // means the same in normal mode. For example, state 6 with IsUpdateNeeded true gives 5.
    switch (mEngineRCPtr->GetDeviceState()) {
    case Engine::NoDeviceFound:
    case Engine::DeviceCannotBeUpdated:
        return 1;
    case Engine::DeviceInUpdateMode:
        return mEngineRCPtr->IsUpdateNeeded() ? 3 : 2;
    case Engine::DeviceNotInUpdateMode:
        return mEngineRCPtr->IsUpdateNeeded() ? 5 : 4;
    default:
        return -1;
    }
}

// --- start-up --------------------------------------------------------------------------------------

ZQRESULT LUpdateProcessor::Initialize(const ZQ::WString& commandLine)
{
    // The command line and the always-update option are taken only once, so Reinitialize does not
    // undo a later SetAlwaysUpdate call.
    if (mCommandLine.IsEmpty()) {
        mCommandLine = commandLine;
        if (HasOption(kAlwaysUpdate))
            mAlwaysUpdate = true;
    }

    // A negative engine result raises FailedResultException. A non-negative one is returned only
    // on the early path for a device that cannot be updated.
    const ZQRESULT initialized = mEngineRCPtr->Initialize(mCommandLine);
    if (initialized < 0)
        ZQ::ThrowFailedResult(
            ZQ::ErrorText("Failed Result", {ZQ::FailedResultException::ResultToString(initialized)},
                          "LUpdateProcessor::Initialize", "Panel/Engine/UpdateProcessor", 53));
    (void)mEngineRCPtr->GetUpdateState(true);

    const bool statusRequested = HasOption(kReturnUpdateModeStatus);
    // A device that cannot be updated skips the image and discovery; with the status option the
    // program ends at once with exit code 1.
    if (mEngineRCPtr->GetDeviceState() == Engine::DeviceCannotBeUpdated) {
        if (!statusRequested)
            return initialized;
        ZQ::gExitCode = 1;
        return kEndWithoutWindow;
    }

    // Set before the checks below read the file state.
    SetFirmwareImagePath();
    // Devices are defined only while none are, and scanned only in state 2, so a Reinitialize
    // after a device was found does not rescan.
    if (mEngineRCPtr->GetDeviceState() == Engine::NoDeviceDefined)
        DefineDevices();
    if (mEngineRCPtr->GetDeviceState() == Engine::NoDeviceFound)
        (void)mEngineRCPtr->FindDevices();

    // Status mode ends without a window after discovery; -1 from StatusExitCode leaves gExitCode
    // as it was.
    if (statusRequested) {
        const int32_t code = StatusExitCode();
        if (code >= 0)
            ZQ::gExitCode = code;
        return kEndWithoutWindow;
    }

    // Only a device in state 6 or above with a file of known version goes on to the unattended
    // options; otherwise the window opens normally.
    if (mEngineRCPtr->GetDeviceState() < Engine::DeviceNotInUpdateMode ||
        mEngineRCPtr->GetFirmwareFileState() != Engine::FileFoundVersionKnown)
        return S_OK;

    const bool needed = mEngineRCPtr->IsUpdateNeeded();
    // The always-update flag overrides skipping the window when no update is needed.
    if (!needed && !mAlwaysUpdate && HasOption(kSilentIfUpdateNotNeeded))
        return kEndWithoutWindow;

    const bool silent = HasOption(kSilent);
    const bool automatic = HasOption(kStartUpdateAutomatically);
    if (needed || mAlwaysUpdate) {
        // Without -SILENT or -START_UPDATE_AUTOMATICALLY, the update is left to the user in the
        // window.
        if (!silent && !automatic)
            return S_OK;
        bool inUpdateMode = true;
        // The update starts only if the state reads 8 after the request, whatever result the
        // request returned.
        if (mEngineRCPtr->GetDeviceState() == Engine::DeviceNotInUpdateMode) {
            const ZQRESULT entered = mEngineRCPtr->StartEnterUpdateMode();
            inUpdateMode = mEngineRCPtr->GetDeviceState() == Engine::DeviceInUpdateMode;
            if (entered < 0)
                ZQ::gDebugLog.WriteNarrow("LUpdateProcessor: the enter-update-mode request failed with " +
                                          ZQ::FailedResultException::ResultToString(entered) + "\n");
        }
        if (inUpdateMode) {
            const ZQRESULT started = mEngineRCPtr->StartFirmwareUpdate();
            if (started < 0)
                ZQ::gDebugLog.WriteNarrow("LUpdateProcessor: the firmware update did not start: " +
                                          ZQ::FailedResultException::ResultToString(started) + "\n");
        }
    }

    // An automatic start lets the main window open and follow the update.
    if (!silent)
        return S_OK;
    // With -SILENT, the user-interface thread blocks here until the update ends or is stopped.
    WaitForSilentUpdate();
    return kEndWithoutWindow;
}

void LUpdateProcessor::WaitForSilentUpdate()
{
    // The first wait is bounded by engineUpdateCompletion. On time-out an abort is requested, and
    // a second wait bounded by engineWorkerStop lets the task end.
    if (mEngineRCPtr->WaitForUpdateCompletion(ToMs(mTiming.engineUpdateCompletion)) < 0) {
        // The device stays in its bootloader; the next run finds it in update mode.
        ZQ::gDebugLog.WriteNarrow("LUpdateProcessor: the silent update did not end in time; stopping it\n");
        (void)mEngineRCPtr->AbortUpdate();
        if (mEngineRCPtr->WaitForUpdateCompletion(ToMs(mTiming.engineWorkerStop)) < 0)
            ZQ::gDebugLog.WriteNarrow("LUpdateProcessor: the update task did not stop in time\n");
    }
    // Installers rely on exit code 0 whatever the outcome: the outcome goes to the debug log only.
    const Engine::UpdateState outcome = mEngineRCPtr->GetUpdateState(false);
    // Reads without acknowledging, so the finished state is not reset to idle for later readers.
    ZQ::gDebugLog.WriteNarrow(std::string("LUpdateProcessor: silent update ") + UpdateStateName(outcome) +
                              "\n");
}

ZQRESULT LUpdateProcessor::Reinitialize()
{
    // Because mCommandLine is already set, Initialize keeps the current always-update flag instead
    // of reading it from the line again.
    return Initialize(mCommandLine);
}

ZQRESULT LUpdateProcessor::SetAlwaysUpdate(bool alwaysUpdate)
{
    // Returns 1 rather than S_OK when nothing changes, so a caller can tell the two cases apart.
    if (mAlwaysUpdate == alwaysUpdate)
        return 1;
    mAlwaysUpdate = alwaysUpdate;
    return S_OK;
}

bool LUpdateProcessor::IsNotUpdating() const
{
    // Only state 9 counts as updating; entering update mode (state 7) is reported as not updating.
    return mEngineRCPtr->GetDeviceState() != Engine::UpdateInProgress;
}
