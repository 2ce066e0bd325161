// ZQ::LControl: building and rebuilding from a control descriptor, create parameters, deferred children and the string table.
#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlIdentifier.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

namespace ZQ {

namespace {

// Each coordinate taken from the root window's client rectangle is clamped to plus or minus this
// bound before it goes into the placement rectangle and is rounded back with std::lround.
constexpr double kCoordinateLimit = 4503599627370496.0;  // 2^52

// A Boolean create parameter: true only for "true" after trimming " \t\r\n" and lower-casing.
bool ParseBoolean(const WString& text)
{
    // Example: " True\n" gives true, while "yes" or "1" give false.
    return text.Trim().ToLower() == WString(u"true");
}

// A Real create parameter, read in the C locale: the leading number, 0 when there is none.
double ParseReal(const WString& text)
{
    // The result is passed on unclamped; SetValue then clamps it into 0 to 1.
    return text.ToDouble();
}

// Yields the descriptor's sub-control list, or a reference to an empty pointer when the descriptor
// or its skin is missing, so callers must test the pointer before iterating. The empty pointer is
// allocated once and never freed, so the returned reference stays valid for every caller.
const RCPtr<LControlDescriptor::SubControlList>& SubControlsOf(const RCPtr<LControlDescriptor>& descriptor)
{
    static const RCPtr<LControlDescriptor::SubControlList>* const none =
        new RCPtr<LControlDescriptor::SubControlList>();
    if (!descriptor || !descriptor->GetSkinDescriptor())
        return *none;
    return descriptor->GetSkinDescriptor()->GetSubControlList();
}

// False when the descriptor is null, without calling the lookup at all.
bool GetParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, WString& value)
{
    return descriptor && descriptor->FindCreateParam(id, value);
}

// With positionsAndSizes true, reports whether either axis positions or sizes itself against the
// parent or its client area; otherwise, whether either axis has a non-zero reference on its
// minimum or maximum size. ApplyDescriptor stores these results as mDependsOnParent and
// mDependsOnChildren.
bool HasReference(const LLayoutDescriptor& layout, bool positionsAndSizes)
{
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        if (positionsAndSizes) {
            const int32_t position = layout.GetPosition(axis).reference;
            const int32_t size = layout.GetSize(axis).reference;
            if (position == LLayoutDescriptor::kPositionParent ||
                position == LLayoutDescriptor::kPositionClient || size == LLayoutDescriptor::kSizeParent ||
                size == LLayoutDescriptor::kSizeClient)
                return true;
        } else if (layout.GetMinSize(axis).reference != 0 || layout.GetMaxSize(axis).reference != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The name that ApplyDescriptor and GetOrCreateChild compare with existing children; empty when
// the descriptor or its identifier is missing.
WString DescriptorControlName(const RCPtr<LControlDescriptor>& descriptor)
{
    if (!descriptor || !descriptor->GetIdentifier())
        return WString();
    return descriptor->GetIdentifier()->GetControlName();
}

// out is reset first, so a null descriptor, or no factory together with no create function,
// returns null. When the application has a factory, it takes precedence over the descriptor's own
// create function, and the result of either path is not checked here.
ControlRCPtr& LControl::CreateFromDescriptor(ControlRCPtr& out, const ControlRCPtr& parent,
                                             const RCPtr<LControlDescriptor>& descriptor)
{
    out = nullptr;
    if (!descriptor)
        return out;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (LControlFactory* factory = app ? app->GetControlFactory() : nullptr) {
        factory->CreateControl(out, descriptor, ConstRCPtr<LControl>(parent.Get()));
        return out;
    }
    // Without an application factory only a class resolved before can be made.
    const ControlCreateFunction create = descriptor->GetCreateFunction();
    if (create)
        (void)create(out, ConstRCPtr<LControl>(parent.Get()), descriptor);
    return out;
}

// CreateChildren skips sub-controls whose DEFER_CREATE is true; GetOrCreateChild builds them later
// by name, since it does not test this flag.
bool LControl::IsDeferredCreate(const RCPtr<LControlDescriptor>& descriptor)
{
    WString value;
    return GetParam(descriptor, u"DEFER_CREATE", value) && ParseBoolean(value);
}

// Builds a new table from the descriptor's entries and locale id instead of sharing the
// descriptor's table object. Without a descriptor or table, the current mStringTable is kept.
void LControl::SetStringTableFromDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    if (!descriptor || !descriptor->GetStringTable())
        return;
    const RCPtr<LStringTable>& source = descriptor->GetStringTable();
    RCPtr<LStringTable> copy(new LStringTable(source->GetEntries()));
    copy->SetLcid(source->GetLcid());
    mStringTable = copy;
}

// Returns an empty string when there is no table; otherwise it returns whatever the lookup leaves
// in text, because the lookup's answer is ignored.
WString LControl::GetString(const WString& id) const
{
    WString text;
    if (mStringTable)
        (void)mStringTable->GetString(id.GetString(), text);
    return text;
}

// Rebuilds every look from the skin's list in order, so look indices match list positions; an
// empty slot adds a null look rather than being skipped, keeping later indices aligned. Wrapping
// comes from mTextOverflow[0], which must be set before this runs, as ApplyDescriptor does.
// descriptor must not be null.
void LControl::RebuildLooks(const RCPtr<LControlDescriptor>& descriptor)
{
    mLooks.clear();
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    if (!skin || !skin->GetLookList())
        return;
    const LSkinDescriptor::LookList& list = *skin->GetLookList();
    const bool wrap = mTextOverflow[0] == LFontDescriptor::kOverflowWrap;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const RCPtr<LLookDescriptor>& slot = list.GetAt(i);
        (void)AddLook(slot ? LLook::Create(ConstRCPtr<LLookDescriptor>(slot.Get()), wrap) : RCPtr<LLook>());
    }
}

// Serves both the first build (mCreated false) and the rebuild of a built control. A rebuild keeps
// the current visible and enabled states, reattaches existing children by name to the new
// sub-control descriptors, creates the others, then lays out, repaints and calls PostInitialize.
// The first build stops after layout and condition seeding; its children come from CreateChildren.
ZQRESULT LControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    if (!descriptor)
        return E_INVALIDARG;
    // A holder is taken only while other references exist, so the control stays alive while the
    // steps below call out; with a zero count, lifetime stays with whoever owns the object.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    const bool built = mCreated;
    bool savedVisible = true;
    bool savedEnabled = true;
    // Read before mLayout is replaced below, so a change made by the new layout can be detected
    // and reapplied.
    if (built) {
        if (mLayout) {
            savedVisible = mLayout->GetVisible();
            savedEnabled = mLayout->GetEnabled();
        }
        (void)SetClipToParent(true);
    }
    mDescriptor = descriptor;
    if (descriptor->GetLayout())
        descriptor->GetLayout()->CreateCopy(mLayout);
    else
        mLayout = new LLayoutDescriptor();
    mDependsOnParent = HasReference(*mLayout, true);
    mDependsOnChildren = HasReference(*mLayout, false);

    // A control owning a root window is always made visible. On a rebuild, the window is placed at
    // the client rectangle's origin with the control's current width and height.
    if (mRootWindow) {
        mLayout->SetVisible(true);
        savedVisible = true;
        if (built) {
            const RectL& client = mRootWindow->GetClientRect();
            const RectD place{std::clamp<double>(client.x, -kCoordinateLimit, kCoordinateLimit),
                              std::clamp<double>(client.y, -kCoordinateLimit, kCoordinateLimit), mRect.width,
                              mRect.height};
            // Only an answer of 1 from QueryHook54 pushes the rounded rectangle to the window;
            // SetPlacement runs either way.
            if (QueryHook54(place) == 1)
                (void)mRootWindow->SetWindowRect({static_cast<int32_t>(std::lround(place.x)),
                                                  static_cast<int32_t>(std::lround(place.y)),
                                                  static_cast<int32_t>(std::lround(place.width)),
                                                  static_cast<int32_t>(std::lround(place.height))});
            SetPlacement(place, mLayout);
        }
    }

    // The new layout's flags are first set back to the saved values, so SetVisible and SetEnabled
    // see a real change and run their focus, repaint and condition steps; with the new value
    // already in the layout, both would return early.
    if (built) {
        const bool newVisible = mLayout->GetVisible();
        if (newVisible != savedVisible) {
            mLayout->SetVisible(savedVisible);
            (void)SetVisible(newVisible);
        }
        const bool newEnabled = mLayout->GetEnabled();
        if (newEnabled != savedEnabled) {
            mLayout->SetEnabled(savedEnabled);
            SetEnabled(newEnabled);
        }
        // An explicit NOT_FOCUSABLE parameter wins; otherwise a negative tab stop makes the
        // control not focusable, the same rule ReadCreateParams uses.
        WString notFocusable;
        if (GetParam(descriptor, u"NOT_FOCUSABLE", notFocusable))
            SetNotFocusable(ParseBoolean(notFocusable));
        else
            SetNotFocusable(mLayout->GetTabStop() < 0);
    }

    // Index 0 holds the horizontal and index 1 the vertical overflow; both are set before
    // RebuildLooks reads index 0.
    const RCPtr<LFontDescriptor>& font = descriptor->GetFont();
    mTextOverflow[0] = font ? font->GetXOverflow() : LFontDescriptor::kOverflowNotSet;
    mTextOverflow[1] = font ? font->GetYOverflow() : LFontDescriptor::kOverflowNotSet;

    RebuildLooks(descriptor);

    mUseParentFont = descriptor->GetFontInheritsFromParent();
    mRelativeSize = font ? font->GetSizeIsRelative() : false;
    if (font)
        (void)SetFont(font->GetFamily(), font->GetSize(), font->GetStyle(), font->GetSizeIsRelative());
    else
        (void)SetFont(WString(), 0.0f, -1, false);

    // A first build takes its label from the LABEL string when a table was set beforehand; a
    // rebuild keeps the current text instead.
    if (!built) {
        if (mStringTable)
            (void)ApplyText(GetString(WString(u"LABEL")), false);
    } else {
        // The stored text is made to differ, so the same text reaches the new looks.
        const WString current = mText;
        // Example: a stored "OK" becomes "OK~", so ApplyText("OK") receives text that differs from
        // the stored value.
        mText = mText + WString(u"~");
        (void)ApplyText(current, false);
    }

    if (!mLayout->GetClip() && mParent)
        mParent->IncrementNestingCount();

    // The children are copied in insertion order before the list is emptied; the copies hold
    // references, so the controls outlive RemoveAll and can be matched by name below.
    const std::vector<ControlRCPtr> snapshot = [this] {
        std::vector<ControlRCPtr> children;
        for (uint32_t i = 0; i < mChildren.GetCount(); ++i)
            children.push_back(mChildren.GetAt(i, kInsertionOrder));
        return children;
    }();
    (void)mChildren.RemoveAll();

    if (mContainsFocus)
        (void)SetFocus(true);

    mRect = {0, 0, 0, 0};
    UpdateLayout();

    // The first build selects look 0 and seeds the condition record with the fresh mask, so a
    // later UpdateConditions reacts only to a real change from this mask.
    if (!built) {
        (void)SelectLook(0);
        mConditions->previousConditions = mConditions->conditions;
        mConditions->conditions = GetConditions();
        mConditions->point = mPressPoint;
        return S_OK;
    }

    // Each sub-control takes the first remaining child of the same name, and that child leaves the
    // pool, so duplicate names pair up in order. Example: children A, B and C with sub-controls B
    // and D: B is reapplied, D is created new, and A and C go to CreateChild with no descriptor,
    // which returns S_FALSE and leaves them out of mChildren.
    std::vector<ControlRCPtr> remaining = snapshot;
    // Set only while the children are rebuilt, and cleared before the single layout pass that
    // follows.
    mChildLayoutInProgress = true;
    const RCPtr<LControlDescriptor::SubControlList>& subControls = SubControlsOf(descriptor);
    for (uint32_t i = 0; subControls && i < subControls->GetCount(); ++i) {
        const RCPtr<LControlDescriptor> sub = subControls->GetAt(i);
        const WString name = DescriptorControlName(sub);
        const auto found = std::find_if(remaining.begin(), remaining.end(),
                                        [&name](const ControlRCPtr& child) { return child->mName == name; });
        if (found != remaining.end()) {
            const ControlRCPtr child = *found;
            remaining.erase(found);
            (void)CreateChild(child, sub);
        } else {
            (void)CreateChild(nullptr, sub);
        }
    }
    for (const ControlRCPtr& child : remaining)
        (void)CreateChild(child, nullptr);
    mChildLayoutInProgress = false;
    if (mChildren.GetCount() > 0)
        UpdateLayout();
    UpdateConditions();

    (void)PostInitialize();
    mChildren.IncrementChangeCount();
    // Only a control owning a root window repaints its client area here.
    if (mRootWindow) {
        FillClientArea();
        (void)Invalidate(nullptr, mLayout->GetClip());
    }
    return S_OK;
}

// Builds the first-build children: every sub-control not marked DEFER_CREATE is created with this
// control as parent, followed by one layout pass. Existing children are removed first, so a second
// call rebuilds the list instead of adding to it.
ZQRESULT LControl::CreateChildren(const RCPtr<LControlDescriptor>& descriptor)
{
    (void)mChildren.RemoveAll();
    const RCPtr<LControlDescriptor::SubControlList>& subControls = SubControlsOf(descriptor);
    for (uint32_t i = 0; subControls && i < subControls->GetCount(); ++i) {
        const RCPtr<LControlDescriptor> sub = subControls->GetAt(i);
        if (IsDeferredCreate(sub))
            continue;
        ControlRCPtr created;
        (void)CreateFromDescriptor(created, ControlRCPtr(this), sub);
    }
    UpdateLayout();
    return S_OK;
}

// Reads the create parameters, then the tooltip and the "LHK" shortcut keys from the string table,
// so SetStringTableFromDescriptor must run before this for those to load.
ZQRESULT LControl::Initialize()
{
    mNotificationCenter = LNotificationCenterManager::GetDefaultNotificationCenter();
    // This replaces any table that Handlers() may already have created lazily.
    mHandlerTable = new HandlerTable(this);
    (void)ReadCreateParams();
    if (mStringTable) {
        WString toolTip;
        if (mStringTable->GetString(u"TOOLTIP", toolTip))
            mToolTipText = toolTip;
        (void)mShortcutTable.LoadFromStringTable(mStringTable, u"LHK");
    }
    return S_OK;
}

// Absent flags keep their current values, except focusability, which falls back to a negative tab
// stop. Without create parameters only that fallback applies, and without a layout the tab stop
// counts as 0, which leaves the control focusable.
ZQRESULT LControl::ReadCreateParams()
{
    const int32_t tabStop = mLayout ? mLayout->GetTabStop() : 0;
    if (!mDescriptor || !mDescriptor->GetCreateParams()) {
        SetNotFocusable(tabStop < 0);
        return S_OK;
    }
    WString value;
    // Example: "0.25" sets 0.25, while "2" is clamped to 1 by SetValue.
    if (GetParam(mDescriptor, u"INITIAL_VALUE", value))
        (void)SetValue(ParseReal(value));
    if (GetParam(mDescriptor, u"NOT_FOCUSABLE", value))
        SetNotFocusable(ParseBoolean(value));
    else
        SetNotFocusable(tabStop < 0);
    if (GetParam(mDescriptor, u"USE_PARENT_TOOLTIP", value))
        mUseParentToolTip = ParseBoolean(value);
    if (GetParam(mDescriptor, u"WANTS_TAB", value))
        mWantsTab = ParseBoolean(value);
    return S_OK;
}

// Handles four cases. A child and a descriptor: attach, apply, and return SetParent's result. A
// child only: S_FALSE, with nothing done. A descriptor only: a new control and S_OK, whether or
// not creation succeeded. Neither: E_FAIL.
ZQRESULT LControl::CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (child && descriptor) {
        const ZQRESULT result = child->SetParent(ControlRCPtr(this));
        // A sibling of that name keeps the child out (E_FAIL): it is not built again.
        if (result >= 0)
            (void)child->ApplyDescriptor(descriptor);
        return result;
    }
    if (child)
        return S_FALSE;
    if (descriptor) {
        ControlRCPtr created;
        (void)CreateFromDescriptor(created, ControlRCPtr(this), descriptor);
        return S_OK;
    }
    return E_FAIL;
}

// The base version does nothing; ApplyDescriptor calls it near the end of a rebuild.
ZQRESULT LControl::PostInitialize()
{
    return S_OK;
}

// Returns an existing child of that name; otherwise it creates every sub-control whose name
// matches, deferred or not, and looks the name up again. This is the path by which DEFER_CREATE
// children get built.
const ControlRCPtr& LControl::GetOrCreateChild(const WString& name)
{
    const int32_t index = mChildren.FindByName(name);
    if (index >= 0)
        return mChildren.GetAt(static_cast<uint32_t>(index), kInsertionOrder);
    const RCPtr<LControlDescriptor::SubControlList>& subControls = SubControlsOf(mDescriptor);
    for (uint32_t i = 0; subControls && i < subControls->GetCount(); ++i) {
        const RCPtr<LControlDescriptor> sub = subControls->GetAt(i);
        if (DescriptorControlName(sub) == name) {
            ControlRCPtr created;
            (void)CreateFromDescriptor(created, ControlRCPtr(this), sub);
        }
    }
    return FindChild(name);
}

}  // namespace ZQ
