// ZQ::basic_debugbuf: pieces of at most 1023 characters per block write, every step under the buffer's lock.
#include "ZQFramework/System/DebugBuf.h"

#include <algorithm>

namespace ZQ {

template <class Char>
basic_debugbuf<Char>::~basic_debugbuf()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (!mPending.empty())
        FlushLocked();
}

template <class Char>
void basic_debugbuf<Char>::FlushLocked()
{
    // Taken out first: the text is delivered from a copy, and the buffer gives its storage back.
    std::basic_string<Char> text;
    text.swap(mPending);
    DeliverDebugText(mLog, text.c_str());
}

template <class Char>
std::streamsize basic_debugbuf<Char>::xsputn(const Char* text, std::streamsize count)
{
    if (count <= 0)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    std::streamsize written = 0;
    while (written < count) {
        const auto pending = static_cast<std::streamsize>(mPending.size());
        if (pending >= kPieceSize)
            FlushLocked();
        // Measured before the flush, as a full buffer writes nothing on this pass.
        const std::streamsize piece = std::min(count - written, kPieceSize - pending);
        if (piece > 0) {
            mPending.append(text + written, static_cast<size_t>(piece));
            written += piece;
        }
    }
    return written;
}

template <class Char>
typename basic_debugbuf<Char>::int_type basic_debugbuf<Char>::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mPending.push_back(traits_type::to_char_type(c));
    return c;
}

template <class Char>
int basic_debugbuf<Char>::sync()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    FlushLocked();
    return 0;
}

template <class Char>
void basic_debugbuf<Char>::WriteAndFlush(const Char* text, std::streamsize count)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    (void)xsputn(text, count);
    FlushLocked();
}

template <class Char>
std::streamsize basic_debugbuf<Char>::GetPendingCount() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return static_cast<std::streamsize>(mPending.size());
}

template class basic_debugbuf<char>;
template class basic_debugbuf<char16_t>;

}  // namespace ZQ
