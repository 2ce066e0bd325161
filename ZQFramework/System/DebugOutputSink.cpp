// The process-wide debug output sink and its default, standard error when the environment asks for it.
#include "ZQFramework/System/DebugOutputSink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "ZQFramework/Utilities/Storage/UtfConversion.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// Read at every write, so a test (or a user) can switch it while the program runs.
bool StandardErrorEnabled()
{
    const char* value = std::getenv("ZQ_DEBUG_LOG");
    return value && *value && std::strcmp(value, "0") != 0 && WcsICmp(value, "off") != 0;
}

void WriteToStandardError(std::string_view text)
{
    if (text.empty() || !StandardErrorEnabled())
        return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

class StandardErrorSink final : public IDebugOutputSink {
public:
    void Output(std::string_view text) override { WriteToStandardError(text); }
    void Output(std::u16string_view text) override { WriteToStandardError(Utf16ToUtf8Text(text)); }
};

// Immortal, so text written late at exit still has somewhere to go.
struct SinkSlot {
    std::mutex lock;
    std::shared_ptr<IDebugOutputSink> installed;
    const std::shared_ptr<IDebugOutputSink> fallback = std::make_shared<StandardErrorSink>();
};

SinkSlot& Slot()
{
    static SinkSlot* const slot = new SinkSlot;
    return *slot;
}

std::shared_ptr<IDebugOutputSink> CurrentSink()
{
    SinkSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    return slot.installed ? slot.installed : slot.fallback;
}

}  // namespace

std::shared_ptr<IDebugOutputSink> SetDebugOutputSink(std::shared_ptr<IDebugOutputSink> sink)
{
    SinkSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    return std::exchange(slot.installed, std::move(sink));
}

void OutputDebugText(const char* text)
{
    CurrentSink()->Output(std::string_view(text ? text : ""));
}

void OutputDebugText(const char16_t* text)
{
    CurrentSink()->Output(std::u16string_view(text ? text : u""));
}

}  // namespace ZQ
