// The simulated device's transcript: recording, queries and waits.
#include "tools/OrbelSimulator/SimulatorTranscript.h"

#include "Platform/Bytes/ByteReader.h"

uint32_t TranscriptEntry::Argument(uint32_t k) const
{
    // Reads up to four bytes starting at body offset 9 + k; the widening to uint64_t keeps 9 + k
    // from wrapping for very large k.
    return static_cast<uint32_t>(Platform::Bytes::ByteReader(body).From(9 + uint64_t{k}).UIntUpTo(4));
}

void SimulatorTranscript::Add(TranscriptEntry entry)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mEntries.push_back(std::move(entry));
    }
    // Waiters are notified after the lock is released, so they do not wake only to block on it.
    mChanged.notify_all();
}

// Returns a copy, so the query helpers below filter without holding the lock.
std::vector<TranscriptEntry> SimulatorTranscript::Entries() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mEntries;
}

void SimulatorTranscript::Clear()
{
    // Clearing does not notify; WaitUntil sees the empty list only at its next wake-up.
    std::lock_guard<std::mutex> lock(mLock);
    mEntries.clear();
}

namespace {

std::vector<uint8_t> CodesOf(const std::vector<TranscriptEntry>& entries, TranscriptEntry::Kind kind)
{
    std::vector<uint8_t> codes;
    for (const TranscriptEntry& entry : entries) {
        // Entries without a code (-1) are left out, such as port changes, notes and messages other
        // than 's'.
        if (entry.kind == kind && entry.code >= 0)
            codes.push_back(static_cast<uint8_t>(entry.code));
    }
    return codes;
}

}  // namespace

std::vector<uint8_t> SimulatorTranscript::ReceivedCodes() const
{
    return CodesOf(Entries(), TranscriptEntry::Kind::kReceived);
}

std::vector<uint8_t> SimulatorTranscript::SentCodes() const
{
    return CodesOf(Entries(), TranscriptEntry::Kind::kSent);
}

std::vector<TranscriptEntry> SimulatorTranscript::Received(uint8_t code) const
{
    std::vector<TranscriptEntry> found;
    for (const TranscriptEntry& entry : Entries()) {
        if (entry.kind == TranscriptEntry::Kind::kReceived && entry.code == code)
            found.push_back(entry);
    }
    return found;
}

size_t SimulatorTranscript::Count(TranscriptEntry::Kind kind, int32_t code) const
{
    size_t count = 0;
    for (const TranscriptEntry& entry : Entries()) {
        // A negative code counts every entry of the kind.
        if (entry.kind == kind && (code < 0 || entry.code == code))
            ++count;
    }
    return count;
}

bool SimulatorTranscript::WaitUntil(const std::function<bool(const std::vector<TranscriptEntry>&)>& predicate,
                                    std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(mLock);
    // The predicate is checked under the lock before any wait, so a condition already true returns
    // at once; on timeout the result is the predicate's last value.
    return mChanged.wait_for(lock, limit, [&] { return predicate(mEntries); });
}
