// ZQ::basic_dostream: an output stream that owns a debug buffer; the narrow and wide debug streams.
#pragma once

#include <ostream>

#include "ZQFramework/System/DebugBuf.h"

namespace ZQ {

// The wide stream (char16_t) has no locale facets on Linux: insert text (u"..." or a wide
// string's GetString()) and end lines with u'\n' and std::flush; numbers are formatted first.
template <class Char>
class basic_dostream : public std::basic_ostream<Char> {
public:
    explicit basic_dostream(const DebugLog* log = nullptr)
        : std::basic_ostream<Char>(nullptr), mBuffer(new basic_debugbuf<Char>(log))
    {
        this->init(mBuffer);
    }
    basic_dostream(const basic_dostream&) = delete;
    basic_dostream& operator=(const basic_dostream&) = delete;
    // Deleting the buffer delivers what it still holds.
    ~basic_dostream() override
    {
        this->rdbuf(nullptr);
        delete mBuffer;
    }

    basic_debugbuf<Char>* GetDebugBuffer() const { return mBuffer; }

private:
    basic_debugbuf<Char>* mBuffer;
};

using dostream = basic_dostream<char>;
using wdostream = basic_dostream<char16_t>;

}  // namespace ZQ
