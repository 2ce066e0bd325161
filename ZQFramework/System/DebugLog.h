// ZQ::DebugLog: the process-wide debug-log record (both debug streams, their outputs, the UDP destination).
#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "ZQFramework/System/DebugStream.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

class DebugLog {
public:
    // Both streams made, the outputs pointing at them, no host, port -1 (no UDP log).
    DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;
    ~DebugLog();

    // The process-wide record: made on first use, never destroyed, so late writers at exit stay
    // safe; its pending text is flushed at exit. Making it installs the platform layer's problem
    // sink, so that from then on every platform problem is one line on the narrow stream.
    static DebugLog& Get();

    dostream& GetNarrowStream() { return mNarrowStream; }
    wdostream& GetWideStream() { return mWideStream; }

    // Where narrow and wide diagnostics are written: the streams above unless redirected.
    std::ostream* GetNarrowOutput() const;
    std::basic_ostream<char16_t>* GetWideOutput() const;
    void SetNarrowOutput(std::ostream* output);
    void SetWideOutput(std::basic_ostream<char16_t>* output);

    // The UDP destination; a port of 0 or below means no UDP log.
    std::string GetHost() const;
    int32_t GetPort() const;
    void SetHost(const std::string& host);
    void SetPort(int32_t port);

    // A whole text written to the debug stream and flushed at once, safe from any thread.
    void WriteNarrow(std::string_view text);
    void WriteWide(std::u16string_view text);
    // A whole text printed by the framework's type-checked formatter (see Formatter.h) and written
    // as WriteNarrow writes it: a wrong or missing argument prints its conversion, never reads past.
    template <class... Args>
    void WriteFormatted(const char* format, const Args&... args)
    {
        WriteNarrow(FormatText(format, args...));
    }
    // Flushes whatever text both streams hold.
    void Flush();

    // A flushed text to its destination (the UDP log, else the debug output sink).
    void Deliver(const char* text) const;
    void Deliver(const char16_t* text) const;

private:
    dostream mNarrowStream;
    wdostream mWideStream;
    std::ostream* mNarrowOutput;
    std::basic_ostream<char16_t>* mWideOutput;
    std::string mHost;
    int32_t mPort = -1;
    mutable std::mutex mSettingsLock;
};

// The process-wide debug log.
inline DebugLog& gDebugLog = DebugLog::Get();

}  // namespace ZQ
