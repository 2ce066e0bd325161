// The process-wide source of the application descriptor for the descriptor look-ups.
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptorSource.h"

#include <utility>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"

namespace ZQ {

namespace {

// Immortal, so look-ups late at exit find an empty source rather than a destroyed one.
ApplicationDescriptorSource& Source()
{
    static auto* const source = new ApplicationDescriptorSource;
    return *source;
}

}  // namespace

void SetApplicationDescriptorSource(ApplicationDescriptorSource source)
{
    Source() = std::move(source);
}

ConstRCPtr<LApplicationDescriptor> GetApplicationDescriptorFromSource()
{
    const ApplicationDescriptorSource& source = Source();
    return source ? source() : ConstRCPtr<LApplicationDescriptor>();
}

}  // namespace ZQ
