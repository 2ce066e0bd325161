// ZQ::LDockedPart: an interned visual part placed against the edges of a look's area.
#pragma once

#include "ZQFramework/ControlBase/Skin/DockingInfo.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// Immutable; the same part object with an equal docking is one docked part (the docked-part
// registry, whose references are internal). User-interface thread only.
class LDockedPart : public virtual LRefCountedObject {
public:
    LDockedPart(const ConstRCPtr<LVisualPartDescriptor>& part, const DockingInfo& docking);

    // The registered docked part of that part and docking. The part must not be null.
    static ConstRCPtr<LDockedPart> Create(const ConstRCPtr<LVisualPartDescriptor>& part,
                                          const DockingInfo& docking);

    // The same part object and an equal docking; false against null.
    bool IsEqual(const ConstRCPtr<LDockedPart>& other) const;
    // By part order, then (for one part) by docking order; false against null.
    bool IsLess(const ConstRCPtr<LDockedPart>& other) const;

    const ConstRCPtr<LVisualPartDescriptor>& GetPart() const { return mPart; }
    const DockingInfo& GetDocking() const { return mDocking; }

    // The docking text, ":" and the part's name.
    WString ToString() const override;
    // Leaves the registry.
    ZQRESULT ReleaseInternalReferences() override;

    // Registered docked parts (for tests and tools).
    static uint32_t GetRegisteredCount();

private:
    bool IsEqualTo(const LDockedPart& other) const;
    bool IsLessThan(const LDockedPart& other) const;

    ConstRCPtr<LVisualPartDescriptor> mPart;
    DockingInfo mDocking;
};

}  // namespace ZQ
