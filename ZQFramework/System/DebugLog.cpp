// ZQ::DebugLog: delivery of flushed text to the UDP log or the debug output sink, and the process-wide record.
#include "ZQFramework/System/DebugLog.h"

#include <cstdlib>
#include <string>

#include "Platform/Diagnostics/Diagnostics.h"
#include "ZQFramework/System/DebugDatagramSender.h"
#include "ZQFramework/System/DebugOutputSink.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

void DeliverDebugText(const DebugLog* log, const char* text)
{
    if (log)
        log->Deliver(text);
    else
        OutputDebugText(text);
}

void DeliverDebugText(const DebugLog* log, const char16_t* text)
{
    if (log)
        log->Deliver(text);
    else
        OutputDebugText(text);
}

DebugLog::DebugLog()
    : mNarrowStream(this), mWideStream(this), mNarrowOutput(&mNarrowStream), mWideOutput(&mWideStream)
{
}

DebugLog::~DebugLog()
{
    // The streams deliver their pending text while the settings still exist.
    Flush();
}

DebugLog& DebugLog::Get()
{
    static DebugLog* const log = [] {
        auto* made = new DebugLog;
        std::atexit([] { Get().Flush(); });
        // From the moment the record exists, the platform layer's problems are debug-log lines.
        // The sink holds the immortal record itself rather than calling Get, which could wait on
        // this very initialisation while another thread reports.
        (void)Platform::Diagnostics::SetProblemSink(
            [made](std::string_view text) { made->WriteNarrow(std::string(text) + "\n"); });
        return made;
    }();
    return *log;
}

std::ostream* DebugLog::GetNarrowOutput() const
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    return mNarrowOutput;
}

std::basic_ostream<char16_t>* DebugLog::GetWideOutput() const
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    return mWideOutput;
}

void DebugLog::SetNarrowOutput(std::ostream* output)
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mNarrowOutput = output;
}

void DebugLog::SetWideOutput(std::basic_ostream<char16_t>* output)
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mWideOutput = output;
}

std::string DebugLog::GetHost() const
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    return mHost;
}

int32_t DebugLog::GetPort() const
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    return mPort;
}

void DebugLog::SetHost(const std::string& host)
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mHost = host;
}

void DebugLog::SetPort(int32_t port)
{
    std::lock_guard<std::mutex> guard(mSettingsLock);
    mPort = port;
}

void DebugLog::WriteNarrow(std::string_view text)
{
    mNarrowStream.GetDebugBuffer()->WriteAndFlush(text.data(), static_cast<std::streamsize>(text.size()));
}

void DebugLog::WriteWide(std::u16string_view text)
{
    mWideStream.GetDebugBuffer()->WriteAndFlush(text.data(), static_cast<std::streamsize>(text.size()));
}

void DebugLog::Flush()
{
    // Only pending text: an empty flush would still reach the sink as an empty text.
    if (mNarrowStream.GetDebugBuffer()->GetPendingCount() != 0)
        mNarrowStream.GetDebugBuffer()->pubsync();
    if (mWideStream.GetDebugBuffer()->GetPendingCount() != 0)
        mWideStream.GetDebugBuffer()->pubsync();
}

void DebugLog::Deliver(const char* text) const
{
    const std::string host = GetHost();
    const int32_t port = GetPort();
    if (port <= 0)
        OutputDebugText(text);
    else
        SendDebugDatagram(host.empty() ? nullptr : host.c_str(), port, text);
}

void DebugLog::Deliver(const char16_t* text) const
{
    const std::string host = GetHost();
    const int32_t port = GetPort();
    if (port <= 0) {
        OutputDebugText(text);
        return;
    }
    const std::string narrow = Utf16ToUtf8Text(text ? std::u16string_view(text) : std::u16string_view());
    SendDebugDatagram(host.empty() ? nullptr : host.c_str(), port, narrow.c_str());
}

}  // namespace ZQ
