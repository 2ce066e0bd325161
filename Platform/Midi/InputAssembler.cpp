// Turns the raw byte stream of one input device into short messages and filled input buffers.
#include "Platform/Midi/InputAssembler.h"

#include <algorithm>

namespace Platform::Midi {

// Clearing bytesRecorded lets a returned buffer be queued again and fill from its start. A loss
// can only be pending while the queue is empty, so the buffer just added is the front one, and it
// comes straight back, empty, as LongError; the host must add another buffer for further data.
void InputAssembler::AddBuffer(MidiHeader* header, std::vector<Event>& out)
{
    header->flags = (header->flags & ~MidiHeaderDone) | MidiHeaderInQueue;
    header->bytesRecorded = 0;
    mQueue.push_back(header);
    if (mLossPending && mQueue.size() == 1) {
        mLossPending = false;
        ReturnFront(EventKind::LongError, out);
    }
}

void InputAssembler::Feed(const uint8_t* bytes, size_t count, uint32_t time, std::vector<Event>& out)
{
    // Kept for ReturnFront, which stamps each returned buffer with the time of the bytes that
    // finished it; AddBuffer's loss report reuses the time of the last feed.
    mTime = time;
    for (size_t i = 0; i < count; ++i) {
        FeedOne(bytes[i], time, out);
    }
}

void InputAssembler::FeedOne(uint8_t byte, uint32_t time, std::vector<Event>& out)
{
    // Realtime bytes may appear anywhere, even inside other messages, and change nothing.
    if (byte >= 0xF8) {
        out.push_back({EventKind::Data, byte, time, nullptr});
        return;
    }
    // Inside a system-exclusive message only data bytes and its end byte are stored. Any other
    // status byte cuts the message, so its buffer returns as LongError, and the byte is then
    // handled below as a new status.
    if (mInSysEx) {
        if (byte < 0x80 || byte == 0xF7) {
            StoreSysEx(byte, out);
            return;
        }
        CutSysEx(out);
    }
    // The start byte also drops running status, so data bytes after the message has ended are
    // ignored until a new status arrives.
    if (byte == 0xF0) {
        ForgetMessage();
        mInSysEx = true;
        mDropping = false;
        StoreSysEx(byte, out);
        return;
    }
    if (byte >= 0x80) {
        ForgetMessage();
        // The length counts the status byte: a three-byte status such as note-on waits for two
        // data bytes, and a length of 1 is a complete message that goes out at once.
        const uint32_t length = ShortMessageLength(byte);
        if (byte == 0xF7) {
            return;  // an end without a start
        }
        if (length == 1) {
            out.push_back({EventKind::Data, byte, time, nullptr});
            return;
        }
        mStatus = byte;
        mNeeded = length - 1;
        return;
    }
    if (mStatus == 0) {
        return;  // data without a status byte to run on
    }
    mData[mCollected++] = byte;
    if (mCollected < mNeeded) {
        return;
    }
    // Example: 0x90 0x3C 0x64 packs to 0x643C90, and a two-byte 0xC0 0x05 packs to 0x05C0.
    const uint32_t packed = mStatus | (uint32_t{mData[0]} << 8) |
                            (mNeeded > 1 ? uint32_t{mData[1]} << 16 : 0);
    out.push_back({EventKind::Data, packed, time, nullptr});
    // mStatus is kept, so under running status a further 0x3E 0x00 after the note-on above yields
    // 0x003E90 without a new status byte.
    mCollected = 0;
    if (mStatus >= 0xF0) {
        ForgetMessage();  // system common messages do not run on
    }
}

void InputAssembler::StoreSysEx(uint8_t byte, std::vector<Event>& out)
{
    const bool end = byte == 0xF7;
    // With no buffer queued the bytes are dropped and the loss is flagged once per message. The
    // end byte closes the dropped message, and the next AddBuffer reports the flagged loss.
    if (mDropping || mQueue.empty()) {
        if (!mDropping) {
            mDropping = true;
            mLossPending = true;
        }
        if (end) {
            mInSysEx = false;
            mDropping = false;
        }
        return;
    }
    MidiHeader* header = mQueue.front();
    // The byte is stored before the full check. A 4-byte buffer that receives F0 01 02 03 returns
    // as LongData, and the rest of the message continues in the next queued buffer.
    header->data[header->bytesRecorded++] = byte;
    if (end) {
        mInSysEx = false;
    }
    if (end || header->bytesRecorded >= header->bufferLength) {
        ReturnFront(EventKind::LongData, out);
    }
}

void InputAssembler::CutSysEx(std::vector<Event>& out)
{
    mInSysEx = false;
    if (mDropping) {
        mDropping = false;  // the loss is already waiting to be reported
        return;
    }
    if (mQueue.empty()) {
        mLossPending = true;
        return;
    }
    ReturnFront(EventKind::LongError, out);
}

// Returned buffers always carry mTime, not a time passed in by the caller.
void InputAssembler::ReturnFront(EventKind kind, std::vector<Event>& out)
{
    MidiHeader* header = mQueue.front();
    mQueue.pop_front();
    header->flags = (header->flags & ~MidiHeaderInQueue) | MidiHeaderDone;
    out.push_back({kind, 0, mTime, header});
}

void InputAssembler::ForgetMessage()
{
    mStatus = 0;
    mNeeded = 0;
    mCollected = 0;
}

void InputAssembler::Stop(std::vector<Event>& out)
{
    if (!mQueue.empty() && mQueue.front()->bytesRecorded > 0) {
        ReturnFront(EventKind::LongData, out);
    }
    ForgetMessage();
    mInSysEx = false;
    mDropping = false;
    mLossPending = false;
}

void InputAssembler::Reset(std::vector<Event>& out)
{
    Stop(out);
    while (!mQueue.empty()) {
        ReturnFront(EventKind::LongData, out);
    }
}

void InputAssembler::Abort(std::vector<Event>& out)
{
    // Only a buffer that really holds bytes of the interrupted message is returned; a message that
    // was already dropping has its loss cleared with the other state below.
    if (mInSysEx && !mDropping && !mQueue.empty() && mQueue.front()->bytesRecorded > 0) {
        ReturnFront(EventKind::LongError, out);
    }
    ForgetMessage();
    mInSysEx = false;
    mDropping = false;
    mLossPending = false;
}

bool InputAssembler::IsQueued(const MidiHeader* header) const
{
    return std::find(mQueue.begin(), mQueue.end(), header) != mQueue.end();
}

}  // namespace Platform::Midi
