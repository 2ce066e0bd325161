// Layout descriptors: defaults, copies, equality and the reference words of skin files.
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"

namespace ZQ {

bool LLayoutDescriptor::Position::operator==(const Position& other) const
{
    // Floats and doubles are compared with ==, so a NaN field never matches.
    return anchor == other.anchor && reference == other.reference && controlName == other.controlName &&
           relative == other.relative && absolute == other.absolute;
}

bool LLayoutDescriptor::Size::operator==(const Size& other) const
{
    return reference == other.reference && controlName == other.controlName && relative == other.relative &&
           absolute == other.absolute;
}

bool LLayoutDescriptor::Limit::operator==(const Limit& other) const
{
    return refersToControl == other.refersToControl && controlName == other.controlName &&
           relative == other.relative && absolute == other.absolute;
}

LLayoutDescriptor::LLayoutDescriptor()
{
    // A new layout is 16 by 40 absolute on each axis, with the size reference defaulting to self.
    mSize[kX].absolute = 16.0;
    mSize[kY].absolute = 40.0;
}

void LLayoutDescriptor::CreateCopy(RCPtr<LLayoutDescriptor>& out) const
{
    // The member-wise copy constructor copies every field, including both axes' arrays.
    out = RCPtr<LLayoutDescriptor>(new LLayoutDescriptor(*this));
}

bool LLayoutDescriptor::IsEqual(const LLayoutDescriptor* other) const
{
    // The orders and tab stop are checked first, then the flags and docked bits, then position,
    // size, minimum and maximum size per axis.
    if (!other || mLayoutOrder != other->mLayoutOrder || mTabStop != other->mTabStop ||
        mZOrder != other->mZOrder)
        return false;
    if (mClip != other->mClip || mVisible != other->mVisible || mEnabled != other->mEnabled ||
        mDocked[kX] != other->mDocked[kX] || mDocked[kY] != other->mDocked[kY])
        return false;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(mPosition[axis] == other->mPosition[axis]))
            return false;
    }
    for (int axis = 0; axis < 2; ++axis) {
        if (!(mSize[axis] == other->mSize[axis]))
            return false;
    }
    for (int axis = 0; axis < 2; ++axis) {
        if (!(mMinSize[axis] == other->mMinSize[axis]))
            return false;
    }
    for (int axis = 0; axis < 2; ++axis) {
        if (!(mMaxSize[axis] == other->mMaxSize[axis]))
            return false;
    }
    return true;
}

void LLayoutDescriptor::ParsePositionReference(const WString& word, PositionSpec& spec)
{
    // The name is cleared first, so it is only set when the word names a control.
    spec.controlName = WString();
    // Matching is exact and case-sensitive, so "Parent" or an empty word are taken as control
    // names.
    if (word == WString(u"parent")) {
        spec.reference = kPositionParent;
    } else if (word == WString(u"client")) {
        spec.reference = kPositionClient;
    } else {
        spec.reference = kPositionControl;
        spec.controlName = word;
    }
}

void LLayoutDescriptor::ParseSizeReference(const WString& word, SizeSpec& spec)
{
    spec.controlName = WString();
    if (word == WString(u"parent")) {
        spec.reference = kSizeParent;
    } else if (word == WString(u"client")) {
        spec.reference = kSizeClient;
    } else if (word == WString(u"self")) {
        spec.reference = kSizeSelf;
    } else {
        spec.reference = kSizeControl;
        spec.controlName = word;
    }
}

void LLayoutDescriptor::ParseLimitReference(const WString& word, SizeSpec& spec)
{
    spec.controlName = WString();
    // Limits use 0 for self and 1 for a control, not the SizeReference values.
    if (word == WString(u"self")) {
        spec.reference = 0;
    } else {
        spec.reference = 1;
        // Only the lowercase word "children" is mapped; it becomes the control name "Children".
        spec.controlName = word == WString(u"children") ? WString(u"Children") : word;
    }
}

LLayoutDescriptor::PositionSpec LLayoutDescriptor::GetPosition(Axis axis) const
{
    const Position& position = mPosition[axis];
    // The docked bit lives in mDocked rather than in Position, and is merged into the spec here.
    return PositionSpec{position.anchor,   position.reference, position.controlName,
                        position.relative, position.absolute,  mDocked[axis]};
}

void LLayoutDescriptor::SetPosition(Axis axis, const PositionSpec& spec)
{
    mPosition[axis] = Position{spec.anchor, spec.reference, spec.controlName, spec.relative, spec.absolute};
    // The docked bit is split back out, so SetPosition followed by GetPosition gives back the same
    // spec.
    mDocked[axis] = spec.docked;
}

LLayoutDescriptor::SizeSpec LLayoutDescriptor::GetSize(Axis axis) const
{
    const Size& size = mSize[axis];
    return SizeSpec{size.reference, size.controlName, size.relative, size.absolute};
}

void LLayoutDescriptor::SetSize(Axis axis, const SizeSpec& spec)
{
    // Unlike limits, a size keeps its whole reference value, so all four SizeReference values
    // survive.
    mSize[axis] = Size{spec.reference, spec.controlName, spec.relative, spec.absolute};
}

LLayoutDescriptor::SizeSpec LLayoutDescriptor::ToSpec(const Limit& limit)
{
    // The stored bool becomes reference 0 or 1, so a limit read back never has 2 or 3.
    return SizeSpec{limit.refersToControl ? 1 : 0, limit.controlName, limit.relative, limit.absolute};
}

// Only the low byte of the reference is tested: 1 or 3 become a control reference, while 256
// becomes self. A reference of 3 set as a limit reads back as 1.
LLayoutDescriptor::Limit LLayoutDescriptor::FromSpec(const SizeSpec& spec)
{
    // A single byte holds the reference of a limit.
    return Limit{static_cast<uint8_t>(spec.reference) != 0, spec.controlName, spec.relative, spec.absolute};
}

LLayoutDescriptor::SizeSpec LLayoutDescriptor::GetMinSize(Axis axis) const
{
    // Minimum and maximum sizes share the same Limit conversion in both directions.
    return ToSpec(mMinSize[axis]);
}

void LLayoutDescriptor::SetMinSize(Axis axis, const SizeSpec& spec)
{
    mMinSize[axis] = FromSpec(spec);
}

LLayoutDescriptor::SizeSpec LLayoutDescriptor::GetMaxSize(Axis axis) const
{
    return ToSpec(mMaxSize[axis]);
}

void LLayoutDescriptor::SetMaxSize(Axis axis, const SizeSpec& spec)
{
    mMaxSize[axis] = FromSpec(spec);
}

}  // namespace ZQ
