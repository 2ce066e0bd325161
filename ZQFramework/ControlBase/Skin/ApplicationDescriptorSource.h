// ZQ::SetApplicationDescriptorSource: where the descriptor look-ups find the application's descriptor.
#pragma once

#include <functional>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LApplicationDescriptor;

// Answers the application's current descriptor (null when none is loaded).
using ApplicationDescriptorSource = std::function<ConstRCPtr<LApplicationDescriptor>()>;

// The application's control factory installs itself here while it lives (tests install their own);
// an empty function uninstalls. Without a source the look-ups answer as with no descriptor.
// User-interface thread only.
void SetApplicationDescriptorSource(ApplicationDescriptorSource source);
// What the installed source answers; null without one.
ConstRCPtr<LApplicationDescriptor> GetApplicationDescriptorFromSource();

}  // namespace ZQ
