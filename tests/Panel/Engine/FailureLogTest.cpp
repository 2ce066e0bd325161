// Failures name their step and values in the debug log: the update task, the restart request, the driver check, discovery and the transfer.
#include <cstdio>
#include <string>
#include <vector>

#include "DebugLogCapture.h"
#include "Panel/Engine/Crc32.h"
#include "UpdateTaskFixture.h"

namespace UpdateTaskTest {
namespace {

using Engine = LUpdateEngineInterface;

// Formats as 0x followed by eight zero-padded upper-case hex digits, for example 0x1A gives
// "0x0000001A"; the 16-byte buffer holds those 10 characters and the terminator.
std::string Hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Occurrence defaults to 1, the first matching message; the silent-device test below passes 0
// where every query is to go unanswered.
SimulatorFault Fault(FaultAction action, uint8_t message, uint32_t occurrence = 1, uint32_t value = 0)
{
    SimulatorFault fault;
    fault.action = action;
    fault.message = message;
    fault.occurrence = occurrence;
    fault.value = value;
    return fault;
}

class EngineFailureLog : public UpdateTaskTestBase {
protected:
    // Adds a bootloader-mode device and runs discovery so the device is found in update mode.
    // EXPECT is used because gtest's ASSERT macros need a void function, and this one returns a
    // reference.
    OrbelSimulator& FoundInBootloader()
    {
        OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kBootloader));
        EXPECT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceInUpdateMode);
        return device;
    }

    // The path whatever the file, with the file state of a usable file: the task must find the fault.
    void SetPath(const ZQ::WString& path)
    {
        (void)mEngine->SetFirmwareFilePath(path);
        // The file state is forced whatever SetFirmwareFilePath returned, so any refusal comes
        // from the update task reading the file.
        mEngine->SetFirmwareFileState(Engine::FileFoundVersionKnown);
    }

    // The lines of the update task's failure ending that contain every part.
    std::vector<std::string> FailureLines(std::vector<std::string> parts) const
    {
        // The prefix becomes the first part, so only lines from the task's failure ending match;
        // for example {"error 4"} is searched as {"LUpdateEngine: the update failed: ", "error
        // 4"}.
        parts.insert(parts.begin(), "LUpdateEngine: the update failed: ");
        return mLog.LinesWith(parts);
    }

    // The captured debug log that each test searches with LinesWith.
    ZQTest::DebugLogCapture mLog;
};

TEST_F(EngineFailureLog, RefusedImageLogsItsPathItsFaultAndErrorThree)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* fault;
    };
    std::vector<unsigned char> badMagic = ValidImage();
    // Flipping every bit of the first byte breaks the magic of region 0.
    badMagic[0] ^= 0xFF;
    std::vector<unsigned char> badData = ValidImage();
    badData.back() ^= 0x01;  // the last data byte of the second region's last section
    // Each case pairs its bytes with the fault text the validator reports, including the region it
    // was found in.
    const Case cases[] = {
        {"bad magic", badMagic, "bad magic at region 0"},
        {"bad data", badData, "section CRC mismatch at region 1"},
        {"empty", {}, "empty image at region 0"},
    };
    FoundInBootloader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a file of its own name, so the path in the log differs per case and
        // lines from earlier cases do not match this case's search.
        const ZQ::WString path = WriteImageFile(c.bytes, std::string("Refused ") + c.name + ".vbin");
        SetPath(path);
        ASSERT_EQ(RunUpdate(), Engine::Failed);
        EXPECT_EQ(CurrentErrorCode(), Engine::FileAccessFailure);
        // The size is the byte count of the case, for example "0 bytes" for the empty image.
        const std::string size = std::to_string(c.bytes.size()) + " bytes";
        // Error 3 is the FileAccessFailure checked just above, and 0x80004005 is the HRESULT value
        // of E_FAIL.
        EXPECT_EQ(FailureLines({"the firmware image \"" + EngineTest::Narrow(path) + "\" (" + size +
                                    ") was refused: " + c.fault,
                                "error 3, result 0x80004005"})
                      .size(),
                  1u);
        // The task sees its device in update mode again for the next case.
        mEngine->SetDeviceState(Engine::DeviceInUpdateMode, true);
    }
}

TEST_F(EngineFailureLog, MissingImageFileNamesThePathAndTheOpenResult)
{
    FoundInBootloader();
    // A path under the registry folder where no file is ever written, so opening it fails.
    const std::string path = (mRegistry->Path() / "Missing.vbin").string();
    SetPath(W(path.c_str()));
    ASSERT_EQ(RunUpdate(), Engine::Failed);
    // A file that cannot be opened ends with the same error 3 as a refused image.
    EXPECT_EQ(
        FailureLines({"cannot open the firmware file \"" + path + "\": result 0x80004005", "error 3"}).size(),
        1u);
}

TEST_F(EngineFailureLog, UpdateModePortThatDoesNotOpenIsNamedWithErrorFour)
{
    OrbelSimulator& device = FoundInBootloader();
    // Occupying the ports after discovery makes the task's open of the update-mode port fail; only
    // the "0x" prefix of its result is checked, not the digits.
    device.SetPortsOccupied(true);
    ASSERT_EQ(RunUpdate(), Engine::Failed);
    EXPECT_EQ(FailureLines(
                  {std::string("cannot open the update-mode capture port \"") + kPortName + "\": result 0x",
                   "error 4"})
                  .size(),
              1u);
}

TEST_F(EngineFailureLog, MissingReadyReplyNamesTheStartCommandAndItsLimit)
{
    OrbelSimulator& device = FoundInBootloader();
    // With the start command's reply dropped, the task waits the full engineStartReply limit; if
    // that limit were 500, the line would read "within 500 ms".
    device.AddFault(Fault(FaultAction::kDropReply, kCommandStart));
    ASSERT_EQ(RunUpdate(), Engine::Failed);
    const std::string limit = std::to_string(mTiming.engineStartReply.count()) + " ms";
    // The two words are printed in Hex32's format, so the expected text is built with the same
    // helper.
    EXPECT_EQ(FailureLines({"no ready reply (0x80) to the start command (C0) within " + limit,
                            "words " + Hex32(PerformerTest::kWordA) + " " + Hex32(PerformerTest::kWordB),
                            "error 0"})
                  .size(),
              1u);
}

TEST_F(EngineFailureLog, FailedTransferLogsTheWrongReplyThenTheEnding)
{
    OrbelSimulator& device = FoundInBootloader();
    // The region count request is answered with a wrong code, and two lines are expected: the
    // performer's line naming 0x81 against 0x84, then the task's ending naming the port.
    device.AddFault(Fault(FaultAction::kWrongCode, kCommandAskRegionCount, 1, kReplyValue));
    ASSERT_EQ(RunUpdate(), Engine::Failed);
    EXPECT_EQ(mLog.LinesWith({"LVonekMidiFirmwareUpdatePerformer: the region count request (C2) answered "
                              "with code 0x81, expected 0x84"})
                  .size(),
              1u);
    EXPECT_EQ(FailureLines({std::string("the transfer on \"") + kPortName + "\" failed", "error 4"}).size(),
              1u);
}

TEST_F(EngineFailureLog, RestartRequestThatCannotBeSentNamesThePort)
{
    OrbelSimulator& device = AddDevice();
    ASSERT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceNotInUpdateMode);
    // The ports are occupied after discovery, so the restart request cannot be sent.
    device.SetPortsOccupied(true);
    EXPECT_LT(mEngine->StartEnterUpdateMode(), 0);
    EXPECT_EQ(mLog.LinesWith({std::string("LUpdateEngine: the restart request ('r') was not sent on \"") +
                                  kPortName + "\"",
                              "error 4"})
                  .size(),
              1u);
}

TEST_F(EngineFailureLog, DriverCheckNamesTheMissingValueOrTheVersionsCompared)
{
    // The installed driver is version 1.0.2, one below the required 1.0.3; Initialize still
    // returns S_OK, and the failed check only shows in the log.
    mRegistry->WriteMachine(DriverHive("1.0.2"));
    EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
    EXPECT_EQ(mLog.LinesWith({"LUpdateEngine: driver check failed: version \"1.0.2\" installed, expected "
                              "\"1.0.3\" or later"})
                  .size(),
              1u);

    // A registry file with only its header line, so the ProductCode value is missing and the log
    // names the key and the failed read.
    mRegistry->WriteMachine("Windows Registry Editor Version 5.00\n\n");
    EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
    // The key path is narrowed so it can be compared with the narrow log text.
    const std::string driverKey = EngineTest::Narrow(GetDriverKeyPath());
    EXPECT_EQ(mLog.LinesWith({"LUpdateEngine: driver check failed: no \"ProductCode\" under \"" + driverKey +
                              "\": result 0x"})
                  .size(),
              1u);
}

TEST_F(EngineFailureLog, SilentDeviceIsReportedWithItsPortsAndTheQueryTries)
{
    // Present in firmware mode, but every query goes unanswered.
    OrbelSimulator& device = AddDevice();
    // An occurrence of 0 is used here so that every query goes unanswered, not only the first.
    device.AddFault(Fault(FaultAction::kDropReply, kMessageQuery, 0));
    EXPECT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::NoDeviceFound);
    // The expected text is built from the engine's own try count and reply limit, so it follows
    // any change to either.
    const std::string tries = std::to_string(LUpdateEngine::kQueryTries) + " tries of " +
                              std::to_string(mTiming.engineQueryReply.count()) + " ms";
    // "opened 0x00000000" shows the port opened with S_OK, so the log separates a silent device
    // from a port that would not open.
    EXPECT_EQ(mLog.LinesWith({std::string("LUpdateEngine: no answer to the query ('p') on \"") + kPortName +
                                  "\" after " + tries,
                              "opened 0x00000000"})
                  .size(),
              1u);
    // The summary line for the failed search must also name the port, in quotes.
    EXPECT_EQ(
        mLog.LinesWith({"LUpdateEngine: device not found", std::string("\"") + kPortName + "\""}).size(), 1u);
}

// --- the transfer performer on its own ----------------------------------------------------------------

class PerformerFailureLog : public PerformerTest::PerformerTestBase {
protected:
    // The captured debug log, searched in the performer's own prefix.
    ZQTest::DebugLogCapture mLog;
};

// Both the capture and the render port carry the same name; only the "0x" prefix of each result is
// checked.
TEST_F(PerformerFailureLog, PortsThatDoNotOpenAreNamedWithTheirResults)
{
    // No device: neither port exists.
    EXPECT_EQ(Transfer(WriteFirmwareImage(PerformerTest::TwoRegionImage())), E_FAIL);
    EXPECT_EQ(mLog.LinesWith({"LVonekMidiFirmwareUpdatePerformer: cannot open the device's ports: capture "
                              "\"Vonek ORBEL Control\" 0x",
                              "render \"Vonek ORBEL Control\" 0x"})
                  .size(),
              1u);
}

TEST_F(PerformerFailureLog, RefusedImageLogsItsSizeAndFault)
{
    StartDevice();
    std::vector<unsigned char> image = WriteFirmwareImage(PerformerTest::TwoRegionImage());
    // Corrupting the first byte makes the performer refuse the image before any transfer, and the
    // log gives the image's size.
    image[0] ^= 0xFF;
    EXPECT_EQ(Transfer(image), E_FAIL);
    EXPECT_EQ(mLog.LinesWith({"LVonekMidiFirmwareUpdatePerformer: firmware image of " +
                              std::to_string(image.size()) + " bytes refused: bad magic at region 0"})
                  .size(),
              1u);
}

TEST_F(PerformerFailureLog, WrongAcknowledgementLogsTheAddressAndBothCrcs)
{
    // A wrong CRC in the acknowledged data reply is logged, yet Transfer still returns S_OK.
    StartDevice().AddFault(Fault(FaultAction::kWrongCrc, kCommandSectionDataAcknowledged));
    EXPECT_EQ(Transfer(WriteFirmwareImage(PerformerTest::TwoRegionImage())), S_OK);
    // The first acknowledged packet is the 8th of region 1's first section (1920 bytes at 0x08010000).
    const std::vector<unsigned char> data = SeededBytes(1920, 3);
    const uint32_t crc = Crc32(std::span<const unsigned char>(data).subspan(7 * 240, 240));
    EXPECT_EQ(mLog.LinesWith({"LVonekMidiFirmwareUpdatePerformer: the acknowledged data (C6) of region 1 at "
                              "address 0x08010690: code 0x81, expected " +
                              Hex32(crc) + ", received " + Hex32(crc + 1)})
                  .size(),
              1u);
}

}  // namespace
}  // namespace UpdateTaskTest
