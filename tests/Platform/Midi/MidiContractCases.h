// The device layer's contract cases that hold on every backend; included by each backend's suite.
// The including file defines MIDI_CONTRACT_SUITE (its fixture, derived from ZQTest::MidiContractBase)
// and has the namespaces of MidiContractTest.cpp in scope.

// --- 1. callbacks on a backend thread, in order; header and caps calls inside a callback

TEST_F(MIDI_CONTRACT_SUITE, CallbacksRunOnABackendThreadInArrivalOrder)
{
    const DeviceId dev = AddInput("Keys");
    InputBuffer b1;
    // One buffer is queued, though short messages never use it.
    const MidiInHandle h = OpenStarted(0, {&b1});
    for (uint8_t note = 0x30; note < 0x40; ++note) {
        const uint8_t msg[] = {0x90, note, 0x7F};
        ASSERT_EQ(hub->Feed(dev, msg, sizeof msg), MidiOk);
    }
    // 17 calls means the open report plus 16 notes.
    ASSERT_TRUE(recorder.WaitForCount(17));
    const auto calls = recorder.Calls();
    EXPECT_EQ(calls[0].message, uint32_t{MidiInOpened});
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(calls[i + 1].message, uint32_t{MidiInData});
        // For example, i = 0 expects 0x7F3090: status 0x90, note 0x30, velocity 0x7F.
        EXPECT_EQ(calls[i + 1].param1, 0x7F0090u | ((0x30u + i) << 8));
    }
    for (const auto& c : calls) {
        // Every call runs off the test thread, and all of them run on the thread of the first
        // call.
        EXPECT_NE(c.thread, std::this_thread::get_id());
        EXPECT_EQ(c.thread, calls[0].thread);  // one thread per handle keeps them serialised
    }
    CloseInput(h);
    // Closing reports MidiInClosed as the last call.
    EXPECT_EQ(recorder.Calls().back().message, uint32_t{MidiInClosed});
}

TEST_F(MIDI_CONTRACT_SUITE, HeaderAndCapsCallsWorkInsideACallback)
{
    const DeviceId dev = AddInput("Keys");
    InputBuffer b1;
    const MidiInHandle h = OpenStarted(0, {&b1});
    std::atomic<int> requeued{0};
    std::atomic<int> capsOk{0};
    recorder.SetHook([&](const MidiCallbackRecorder::Call& c) {
        // Only returned buffers matter here; the open report and short data are skipped.
        if (c.message != MidiInLongData) {
            return;
        }
        MidiInCaps caps;
        // Caps are read by handle from the callback thread; each success with the name "Keys" adds
        // 1.
        capsOk += midi->InGetDevCaps(h, caps) == MidiOk && ProductName::ToUtf8(caps.productName) == "Keys";
        // Done is cleared before re-preparing and re-adding, in the same order RequeueInCallback
        // uses.
        c.header->flags &= ~MidiHeaderDone;
        requeued += midi->InPrepareHeader(h, c.header) == MidiOk && midi->InAddBuffer(h, c.header) == MidiOk;
    });
    // Three messages with a single buffer: each one needs the buffer re-queued by the callback.
    for (int i = 0; i < 3; ++i) {
        // The fixture's SysEx: F0, then eight 0x11 bytes, then F7. It fits the single buffer.
        const auto s = SysEx(10);
        ASSERT_EQ(hub->Feed(dev, s), MidiOk);
        // 2 + i calls means the open report plus i + 1 returned buffers.
        ASSERT_TRUE(recorder.WaitForCount(2 + i));
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        // WaitForCount can return once a call is recorded, before the hook has re-queued the
        // buffer. The next SysEx needs that buffer, so this spins for up to 2 s.
        while (requeued.load() < i + 1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();  // the hook runs right after recording
        }
        ASSERT_EQ(requeued.load(), i + 1);
    }
    EXPECT_EQ(recorder.Calls(MidiInLongData).size(), 3u);
    EXPECT_EQ(capsOk.load(), 3);
    CloseInput(h);
}

// --- 2. header rules

TEST_F(MIDI_CONTRACT_SUITE, InputHeaderRulesFollowWinmm)
{
    AddInput("Keys");
    MidiInHandle h{};
    // Opened without starting; only the header rules are exercised here.
    ASSERT_EQ(midi->InOpen(&h, 0, &MidiCallbackRecorder::InCallback, recorder.Instance(), kFlags), MidiOk);
    InputBuffer b;
    // An unprepared header is refused with MidiUnprepared, and a null header with
    // MidiInvalidParam.
    EXPECT_EQ(midi->InAddBuffer(h, &b.header), MidiUnprepared);
    EXPECT_EQ(midi->InAddBuffer(h, nullptr), MidiInvalidParam);
    ASSERT_EQ(midi->InPrepareHeader(h, &b.header), MidiOk);
    EXPECT_EQ(midi->InPrepareHeader(h, &b.header), MidiOk);  // preparing twice is harmless
    // Done is set by hand to show that InAddBuffer clears it and sets InQueue.
    b.header.flags |= MidiHeaderDone;
    ASSERT_EQ(midi->InAddBuffer(h, &b.header), MidiOk);
    EXPECT_EQ(b.header.flags & (MidiHeaderDone | MidiHeaderInQueue | MidiHeaderPrepared),
              uint32_t{MidiHeaderInQueue | MidiHeaderPrepared});
    // While the header is queued, adding it again, unpreparing it and closing the handle all give
    // MidiStillPlaying.
    EXPECT_EQ(midi->InAddBuffer(h, &b.header), MidiStillPlaying);
    EXPECT_EQ(midi->InUnprepareHeader(h, &b.header), MidiStillPlaying);
    EXPECT_EQ(midi->InClose(h), MidiStillPlaying);

    // Reset hands the buffer back, so unprepare and close succeed; after that the handle is
    // invalid for close and start.
    ASSERT_EQ(midi->InReset(h), MidiOk);
    EXPECT_EQ(b.header.flags & (MidiHeaderDone | MidiHeaderInQueue), uint32_t{MidiHeaderDone});
    EXPECT_EQ(midi->InUnprepareHeader(h, &b.header), MidiOk);
    EXPECT_EQ(b.header.flags & MidiHeaderPrepared, 0u);
    EXPECT_EQ(midi->InClose(h), MidiOk);
    EXPECT_EQ(midi->InClose(h), MidiInvalidHandle);
    EXPECT_EQ(midi->InStart(h), MidiInvalidHandle);
}

// --- 3. stop, reset, close

TEST_F(MIDI_CONTRACT_SUITE, NoCallbackRunsAfterCloseReturns)
{
    const DeviceId dev = AddInput("Keys");
    // No buffers are queued; only short data flows.
    const MidiInHandle h = OpenStarted(0, {});
    const uint8_t note[] = {0x90, 0x01, 0x7F};
    // The result is not checked; only the callbacks seen before close matter.
    hub->Feed(dev, note, sizeof note);
    ASSERT_EQ(midi->InClose(h), MidiOk);
    // Snapshot of the calls so far; the second feed must not add to it.
    const size_t atClose = recorder.Count();
    EXPECT_EQ(recorder.Calls().back().message, uint32_t{MidiInClosed});
    hub->Feed(dev, note, sizeof note);
    // A second handle's round trip shows the hub has carried the byte by now.
    MidiCallbackRecorder other;
    MidiInHandle h2{};
    // Opening and closing another handle on device 0 takes a round trip through the hub, so the
    // byte fed at 390 has been handled by the time it returns.
    ASSERT_EQ(midi->InOpen(&h2, 0, &MidiCallbackRecorder::InCallback, other.Instance(), kFlags), MidiOk);
    ASSERT_EQ(midi->InClose(h2), MidiOk);
    EXPECT_EQ(recorder.Count(), atClose);
}

TEST_F(MIDI_CONTRACT_SUITE, CloseFromInsideItsOwnCallbackDoesNotDeadlock)
{
    const DeviceId dev = AddInput("Keys");
    const MidiInHandle h = OpenStarted(0, {});
    std::promise<MidiResult> closed;
    recorder.SetHook([&](const MidiCallbackRecorder::Call& c) {
        if (c.message == MidiInData) {
            // InClose runs on the callback thread of the handle it closes; its result comes out
            // through the promise.
            closed.set_value(midi->InClose(h));
        }
    });
    const uint8_t clock = 0xF8;
    hub->Feed(dev, &clock, 1);
    auto result = closed.get_future();
    // The 2 s bound turns a deadlock into a failure instead of a hang.
    ASSERT_EQ(result.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(result.get(), MidiOk);
    recorder.SetHook(nullptr);                          // waits for the closing callback to return
    EXPECT_TRUE(recorder.Calls(MidiInClosed).empty());  // nothing is delivered after the close
}

// --- 4. input through the layer

TEST_F(MIDI_CONTRACT_SUITE, LongSysExSpansRequeuedBuffers)
{
    const DeviceId dev = AddInput("Keys");
    InputBuffer b1, b2, b3;
    const MidiInHandle h = OpenStarted(0, {&b1, &b2, &b3});
    RequeueInCallback(h);
    std::vector<uint8_t> s = SysEx(600);
    // Body bytes become i & 0x7F, so a misordered or lost chunk changes the joined result while
    // every byte stays below 0x80.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        s[i] = static_cast<uint8_t>(i & 0x7F);
    }
    ASSERT_EQ(hub->Feed(dev, s), MidiOk);
    // 600 bytes split 256 + 256 + 88 into three buffers; with the open report that makes 4 calls.
    ASSERT_TRUE(recorder.WaitForCount(4));
    std::vector<uint8_t> joined;
    for (const auto& c : recorder.Calls(MidiInLongData)) {
        joined.insert(joined.end(), c.bytes.begin(), c.bytes.end());
    }
    EXPECT_EQ(joined, s);
    EXPECT_EQ(recorder.Calls(MidiInLongData).size(), 3u);
    CloseInput(h);
}

// --- 5. output

TEST_F(MIDI_CONTRACT_SUITE, ShortMessagesSendTheBytesTheirStatusImplies)
{
    const DeviceId dev = AddOutput("Synth");
    MidiOutHandle h{};
    // No callback: output here is checked only on the hub side.
    ASSERT_EQ(midi->OutOpen(&h, 0, nullptr, 0, MidiCallbackNull), MidiOk);
    const struct {
        uint32_t packed;
        std::vector<uint8_t> sent;
    } table[] = {
        {0x7F3C90, {0x90, 0x3C, 0x7F}}, {0x557705C0, {0xC0, 0x05}},
        {0x2010F2, {0xF2, 0x10, 0x20}}, {0x1234F8, {0xF8}},
        {0x05F1, {0xF1, 0x05}},         {0x00F6, {0xF6}},
    };
    for (const auto& row : table) {
        ASSERT_EQ(midi->OutShortMsg(h, row.packed), MidiOk);
    }
    // Waits until the device side has seen all six sends before comparing them.
    ASSERT_TRUE(hub->WaitReceived(dev, std::size(table), 2s));
    const auto received = hub->TakeReceived(dev);
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(received[i], table[i].sent) << "row " << i;
    }
    // 0x3C is below 0x80 and has no status byte; 0xF0 begins a SysEx and cannot go as a short
    // message.
    EXPECT_EQ(midi->OutShortMsg(h, 0x3C), MidiInvalidParam);  // no status byte
    EXPECT_EQ(midi->OutShortMsg(h, 0xF0), MidiInvalidParam);
    ASSERT_EQ(midi->OutClose(h), MidiOk);
}

TEST_F(MIDI_CONTRACT_SUITE, LongMessageReturnsAtOnceAndIsDoneLaterOnTheBackendThread)
{
    const DeviceId dev = AddOutput("Synth");
    // On the hub the done report comes later still; elsewhere the setting only slows the device side.
    VirtualDeviceFaults faults;
    faults.doneDelay = 20ms;
    hub->SetFaults(dev, faults);
    MidiOutHandle h{};
    ASSERT_EQ(midi->OutOpen(&h, 0, &MidiCallbackRecorder::OutCallback, recorder.Instance(), kFlags), MidiOk);
    auto bytes = SysEx(300);
    MidiHeader header{bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0, 0};
    ASSERT_EQ(midi->OutPrepareHeader(h, &header), MidiOk);
    ASSERT_EQ(midi->OutLongMsg(h, &header), MidiOk);
    // Two calls, of which exactly one must be MidiOutDone for this header, marked Done and not
    // queued.
    ASSERT_TRUE(recorder.WaitForCount(2));
    const auto done = recorder.Calls(MidiOutDone);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].header, &header);
    EXPECT_EQ(done[0].flags & (MidiHeaderDone | MidiHeaderInQueue), uint32_t{MidiHeaderDone});
    // The done report comes on a backend thread, not the one that sent.
    EXPECT_NE(done[0].thread, std::this_thread::get_id());
    ASSERT_TRUE(hub->WaitReceived(dev, 1, 2s));
    // The 300 bytes arrive as one message, unchanged.
    EXPECT_EQ(hub->TakeReceived(dev), std::vector<std::vector<uint8_t>>{bytes});
    ASSERT_EQ(midi->OutUnprepareHeader(h, &header), MidiOk);
    ASSERT_EQ(midi->OutClose(h), MidiOk);
}

// --- the process's layer

TEST_F(MIDI_CONTRACT_SUITE, InstalledLayerIsTheCurrentOne)
{
    auto layer = std::make_shared<MidiSystem>(backend, timing);
    MidiSystem::Install(layer);
    EXPECT_EQ(MidiSystem::Current(), layer);
    // Uninstalls, so the layer does not outlive this test.
    MidiSystem::Install(nullptr);
}
