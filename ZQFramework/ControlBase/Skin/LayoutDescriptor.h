// ZQ::LLayoutDescriptor: where a control sits in its parent: orders, flags, and per axis position and sizes.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A shareable value: pointer assignment shares it, CreateCopy copies it. The control base
// interprets it; this class only keeps and compares the data.
class LLayoutDescriptor : public virtual LRefCountedObject {
public:
    enum PositionReference : int32_t { kPositionParent = 0, kPositionClient = 1, kPositionControl = 2 };
    enum SizeReference : int32_t { kSizeParent = 0, kSizeClient = 1, kSizeSelf = 2, kSizeControl = 3 };
    enum Axis : int32_t { kX = 0, kY = 1 };

    struct PositionSpec {
        float anchor = 0.0f;
        int32_t reference = kPositionClient;
        WString controlName;
        float relative = 0.0f;
        double absolute = 0.0;
        bool docked = false;
    };
    // For minimum and maximum sizes the reference is 0 (self) or 1 (the named control).
    struct SizeSpec {
        int32_t reference = kSizeSelf;
        WString controlName;
        float relative = 0.0f;
        double absolute = 0.0;
    };

    LLayoutDescriptor();

    void CreateCopy(RCPtr<LLayoutDescriptor>& out) const;
    // Every field in order (floats with ==, so a NaN makes two layouts unequal); false against null.
    bool IsEqual(const LLayoutDescriptor* other) const;

    // The reference of a skin file's word: "parent" and "client" (and "self" for sizes) are
    // theirs, any other word names a control.
    static void ParsePositionReference(const WString& word, PositionSpec& spec);
    static void ParseSizeReference(const WString& word, SizeSpec& spec);
    // For minimum and maximum sizes: "self"; "children" refers to the control named "Children";
    // any other word names a control.
    static void ParseLimitReference(const WString& word, SizeSpec& spec);

    int32_t GetLayoutOrder() const { return mLayoutOrder; }
    int32_t GetTabStop() const { return mTabStop; }
    int32_t GetZOrder() const { return mZOrder; }
    bool GetClip() const { return mClip; }
    bool GetVisible() const { return mVisible; }
    bool GetEnabled() const { return mEnabled; }
    void SetLayoutOrder(int32_t order) { mLayoutOrder = order; }
    void SetTabStop(int32_t tabStop) { mTabStop = tabStop; }
    void SetZOrder(int32_t order) { mZOrder = order; }
    void SetClip(bool clip) { mClip = clip; }
    void SetVisible(bool visible) { mVisible = visible; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

    PositionSpec GetPosition(Axis axis) const;
    void SetPosition(Axis axis, const PositionSpec& spec);
    SizeSpec GetSize(Axis axis) const;
    void SetSize(Axis axis, const SizeSpec& spec);
    SizeSpec GetMinSize(Axis axis) const;
    void SetMinSize(Axis axis, const SizeSpec& spec);
    SizeSpec GetMaxSize(Axis axis) const;
    void SetMaxSize(Axis axis, const SizeSpec& spec);

private:
    struct Position {
        float anchor = 0.0f;
        int32_t reference = kPositionClient;
        WString controlName;
        float relative = 0.0f;
        double absolute = 0.0;
        bool operator==(const Position& other) const;
    };
    struct Size {
        int32_t reference = kSizeSelf;
        WString controlName;
        float relative = 0.0f;
        double absolute = 0.0;
        bool operator==(const Size& other) const;
    };
    struct Limit {
        bool refersToControl = false;
        WString controlName;
        float relative = 0.0f;
        double absolute = 0.0;
        bool operator==(const Limit& other) const;
    };
    static SizeSpec ToSpec(const Limit& limit);
    static Limit FromSpec(const SizeSpec& spec);

    int32_t mLayoutOrder = 0;
    int32_t mTabStop = 0;
    int32_t mZOrder = 0;
    bool mClip = true;
    bool mVisible = true;
    bool mEnabled = true;
    bool mDocked[2] = {false, false};
    Position mPosition[2];
    Size mSize[2];
    Limit mMinSize[2];
    Limit mMaxSize[2];
};

}  // namespace ZQ
