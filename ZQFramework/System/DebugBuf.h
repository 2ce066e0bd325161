// ZQ::basic_debugbuf: the debug streams' buffer; collects text and hands each flush to the debug log.
#pragma once

#include <cstdint>
#include <mutex>
#include <streambuf>
#include <string>

namespace ZQ {

class DebugLog;

// Where a flushed text goes: the log's UDP destination when it has one, else the debug output sink.
// A null log always uses the sink.
void DeliverDebugText(const DebugLog* log, const char* text);
void DeliverDebugText(const DebugLog* log, const char16_t* text);

template <class Char>
class basic_debugbuf : public std::basic_streambuf<Char> {
    using Base = std::basic_streambuf<Char>;

public:
    using int_type = typename Base::int_type;
    using traits_type = typename Base::traits_type;

    // A block write is flushed in pieces of at most this many characters.
    static constexpr std::streamsize kPieceSize = 1023;

    explicit basic_debugbuf(const DebugLog* log = nullptr) : mLog(log) {}
    basic_debugbuf(const basic_debugbuf&) = delete;
    basic_debugbuf& operator=(const basic_debugbuf&) = delete;
    // Delivers what is still pending.
    ~basic_debugbuf() override;

    // Writes the text and flushes it as one unit, so writers on other threads cannot come between.
    void WriteAndFlush(const Char* text, std::streamsize count);
    // Characters waiting for the next flush.
    std::streamsize GetPendingCount() const;

protected:
    std::streamsize xsputn(const Char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void FlushLocked();

    // The buffer keeps no put area of its own, so every write reaches xsputn or overflow and
    // takes the lock: the standard's inline put path would otherwise bypass it.
    mutable std::recursive_mutex mLock;
    std::basic_string<Char> mPending;
    const DebugLog* mLog;
};

extern template class basic_debugbuf<char>;
extern template class basic_debugbuf<char16_t>;

using debugbuf = basic_debugbuf<char>;
using wdebugbuf = basic_debugbuf<char16_t>;

}  // namespace ZQ
