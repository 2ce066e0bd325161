// Turns the raw byte stream of one input device into short messages and filled input buffers.
#include "Platform/Midi/InputAssembler.h"

#include <algorithm>

namespace Platform::Midi {

void InputAssembler::AddBuffer(MidiHeader* header, std::vector<Event>& out)
{
    header->flags = (header->flags & ~MidiHeaderDone) | MidiHeaderInQueue;
    header->bytesRecorded = 0;
    queue_.push_back(header);
    if (lossPending_ && queue_.size() == 1) {
        lossPending_ = false;
        ReturnFront(EventKind::LongError, out);
    }
}

void InputAssembler::Feed(const uint8_t* bytes, size_t count, uint32_t time, std::vector<Event>& out)
{
    time_ = time;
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
    if (inSysEx_) {
        if (byte < 0x80 || byte == 0xF7) {
            StoreSysEx(byte, out);
            return;
        }
        CutSysEx(out);
    }
    if (byte == 0xF0) {
        ForgetMessage();
        inSysEx_ = true;
        dropping_ = false;
        StoreSysEx(byte, out);
        return;
    }
    if (byte >= 0x80) {
        ForgetMessage();
        const uint32_t length = ShortMessageLength(byte);
        if (byte == 0xF7) {
            return;  // an end without a start
        }
        if (length == 1) {
            out.push_back({EventKind::Data, byte, time, nullptr});
            return;
        }
        status_ = byte;
        needed_ = length - 1;
        return;
    }
    if (status_ == 0) {
        return;  // data without a status byte to run on
    }
    data_[collected_++] = byte;
    if (collected_ < needed_) {
        return;
    }
    const uint32_t packed = status_ | (uint32_t{data_[0]} << 8) | (needed_ > 1 ? uint32_t{data_[1]} << 16 : 0);
    out.push_back({EventKind::Data, packed, time, nullptr});
    collected_ = 0;
    if (status_ >= 0xF0) {
        ForgetMessage();  // system common messages do not run on
    }
}

void InputAssembler::StoreSysEx(uint8_t byte, std::vector<Event>& out)
{
    const bool end = byte == 0xF7;
    if (dropping_ || queue_.empty()) {
        if (!dropping_) {
            dropping_ = true;
            lossPending_ = true;
        }
        if (end) {
            inSysEx_ = false;
            dropping_ = false;
        }
        return;
    }
    MidiHeader* header = queue_.front();
    header->data[header->bytesRecorded++] = byte;
    if (end) {
        inSysEx_ = false;
    }
    if (end || header->bytesRecorded >= header->bufferLength) {
        ReturnFront(EventKind::LongData, out);
    }
}

void InputAssembler::CutSysEx(std::vector<Event>& out)
{
    inSysEx_ = false;
    if (dropping_) {
        dropping_ = false;  // the loss is already waiting to be reported
        return;
    }
    if (queue_.empty()) {
        lossPending_ = true;
        return;
    }
    ReturnFront(EventKind::LongError, out);
}

void InputAssembler::ReturnFront(EventKind kind, std::vector<Event>& out)
{
    MidiHeader* header = queue_.front();
    queue_.pop_front();
    header->flags = (header->flags & ~MidiHeaderInQueue) | MidiHeaderDone;
    out.push_back({kind, 0, time_, header});
}

void InputAssembler::ForgetMessage()
{
    status_ = 0;
    needed_ = 0;
    collected_ = 0;
}

void InputAssembler::Stop(std::vector<Event>& out)
{
    if (!queue_.empty() && queue_.front()->bytesRecorded > 0) {
        ReturnFront(EventKind::LongData, out);
    }
    ForgetMessage();
    inSysEx_ = false;
    dropping_ = false;
    lossPending_ = false;
}

void InputAssembler::Reset(std::vector<Event>& out)
{
    Stop(out);
    while (!queue_.empty()) {
        ReturnFront(EventKind::LongData, out);
    }
}

void InputAssembler::Abort(std::vector<Event>& out)
{
    if (inSysEx_ && !dropping_ && !queue_.empty() && queue_.front()->bytesRecorded > 0) {
        ReturnFront(EventKind::LongError, out);
    }
    ForgetMessage();
    inSysEx_ = false;
    dropping_ = false;
    lossPending_ = false;
}

bool InputAssembler::IsQueued(const MidiHeader* header) const
{
    return std::find(queue_.begin(), queue_.end(), header) != queue_.end();
}

}  // namespace Platform::Midi
