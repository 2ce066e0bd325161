// ZQ::LControl: the base class of every control: its tree, building, looks and fonts, conditions, value and idle calls.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/CursorHandle.h"
#include "ZQFramework/ControlBase/Window/LayoutSpec.h"
#include "ZQFramework/ControlBase/Window/ShortcutTable.h"
#include "ZQFramework/ControlBase/Window/UITarget.h"
#include "ZQFramework/Notification/NotificationCenter.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationHandler.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Graphics/RectList.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/SizeT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LControl;
class LKeyParam;
class LControlDescriptor;
class LFont;
class LLook;
class LLookTextDescriptor;
class LMenuDescriptor;
class LMenuItemUpdater;
class LMouseButtonParam;
class LMouseWheelParam;
class LPointWithModifiersParam;
class LRenderContextInfo;
class LRenderer;
class LRootWindow;
class LStringTable;
class LVisualPart;
class LBitmap;
struct MenuItemInfo;

using LayoutPositionSpec = LLayoutDescriptor::PositionSpec;
using LayoutSizeSpec = LLayoutDescriptor::SizeSpec;

using ControlRCPtr = RCPtr<LControl>;

// The control name of a descriptor's identity; empty without one.
WString DescriptorControlName(const RCPtr<LControlDescriptor>& descriptor);

// Built by the creation sequence (Create<T>), rebuilt by ApplyDescriptor. Parent and child hold
// each other: the child's parent pointer is an internal reference of the parent, broken by
// ReleaseInternalReferences when only internal references remain. User-interface thread only,
// apart from the reference counts and the distributor's client list.
//
// Slots whose base bodies belong to drawing, layout, scrolling, input, focus and menus answer
// here with the base's "not handled", null or no-op result; they are marked with their subject.
class LControl : public LNotificationClient,
                 public LNotificationDistributor,
                 public LTaggableObject,
                 public UITarget {
public:
    using HandlerTable = LNotificationHandler<LControl>;
    using HandlerMethod = HandlerTable::Method;

    // Order kinds of the child list.
    enum OrderKind : int32_t { kInsertionOrder = 0, kDrawOrder = 1, kTabOrder = 2 };
    // Value scales.
    enum ValueScale : int32_t { kLinearScale = 0, kLogScale = 1 };

    // The children in insertion order with two lazily sorted index orders over them.
    class ChildControlList {
    public:
        explicit ChildControlList(LControl* owner) : mOwner(owner) {}
        ChildControlList(const ChildControlList&) = delete;
        ChildControlList& operator=(const ChildControlList&) = delete;
        virtual ~ChildControlList();

        // E_INVALIDARG for a null child; E_FAIL when a child of that name is listed (nothing changes).
        ZQRESULT Add(const ControlRCPtr& child);
        // The same for a control that may not have a holder yet (one under construction): it is
        // referenced only once it is listed.
        ZQRESULT AddControl(LControl* child);
        // The child's former insertion index, or -1 when it is not listed.
        int32_t Remove(const LControl* child);
        // True when the list was empty already.
        bool RemoveAll();
        // Raises "Runtime Error" for an index not below the count or an unknown kind.
        const ControlRCPtr& GetAt(uint32_t index, int32_t kind);
        const ControlRCPtr& GetAt(uint32_t index, int32_t kind) const;
        ZQRESULT RebuildSortOrders();
        // 1 for the same name, E_FAIL when a sibling has the new name, E_INVALIDARG when not listed.
        ZQRESULT RenameChild(const ControlRCPtr& child, const WString& newName);

        uint32_t GetCount() const { return static_cast<uint32_t>(mItems.size()); }
        void IncrementChangeCount() { ++mChangeCount; }
        uint32_t GetChangeCount() const { return mChangeCount; }
        // The last child (insertion order) with that name, or -1.
        int32_t FindByName(const WString& name) const;
        // Raises the "Runtime Error" of GetAt for an order kind other than 0, 1 and 2.
        static void CheckKind(int32_t kind, bool readOnly);

    private:
        bool IsSorted() const { return mSortedAt == mChangeCount; }
        // Sorts the index orders again when the list changed since the last sort (read-only callers too).
        void EnsureSorted() const;

        std::vector<ControlRCPtr> mItems;
        mutable std::vector<uint32_t> mTabOrder;
        mutable std::vector<uint32_t> mDrawOrder;
        uint32_t mChangeCount = 1;
        mutable uint32_t mSortedAt = 0;
        LControl* const mOwner;
    };

    // The creation sequence for a control class: construct with the parent (which attaches it),
    // take the descriptor's string table, apply the descriptor, create the children, initialise,
    // post-initialise, mark created.
    // Its address is the class's create function for the control factory.
    template <class T>
    static ControlRCPtr& Create(ControlRCPtr& out, const ConstRCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor);
    // A control of the descriptor's class, made by the application's control factory (else by the
    // descriptor's resolved create function); null when the class has none.
    static ControlRCPtr& CreateFromDescriptor(ControlRCPtr& out, const ControlRCPtr& parent,
                                              const RCPtr<LControlDescriptor>& descriptor);

    LControl(const ControlRCPtr& parent, const WString& name);
    ~LControl() override;

    // The process-wide null control slot that lookups hand out when they find nothing.
    static const ControlRCPtr& GetNullControl();

    // --- Virtual operations, in slot order ---------------------------------------------------------
    // 0, 1: notifications through the handler table; nothing runs before the control is created.
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributor,
                                 const ConstNotificationRCPtr& notification) override;
    ZQRESULT UnregisterForNotification(const NotificationDistributorRCPtr& distributor,
                                       const char16_t* name) override;
    // 2: 0 when the text changed, 1 when the control had it already.
    virtual ZQRESULT SetText(const WString& text);
    // 3: clamps to 0..1 (NaN gives 0); returns the stored value.
    virtual double SetValue(double value);
    virtual void ProcessValueChanged();
    // 5: E_INVALIDARG for another scale, a NaN bound, or a logarithmic bound at or below 0.
    virtual ZQRESULT SetValueRange(double minimum, double maximum, int32_t scale);
    // 6-13: layout (placeholders).
    virtual void BeginRectChange();
    virtual void EndRectChange();
    virtual void ProcessScrollOffsetChange(const PointD& previousOffset);
    virtual void ProcessChildRectChange(const ControlRCPtr& child);
    virtual double GetNaturalExtent(int32_t axis);
    virtual PointD GetNaturalSize();
    virtual double GetMaximumExtent(int32_t axis);
    virtual PointD GetMaximumSize();
    // 14: the clip flag afterwards.
    virtual bool SetClipToParent(bool clip);
    // 15: scrolling (placeholder: stores the offset at whole pixels).
    virtual ZQRESULT SetScrollOffset(const PointD& offset);
    // 16: the control's own table (null when it has none).
    virtual const ConstRCPtr<LStringTable>& GetStringTable() const;
    virtual bool IsEditTarget();
    virtual ControlRCPtr GetEditTarget();
    virtual bool CanPerformEdit(int32_t command);
    virtual ZQRESULT PerformEdit(int32_t command);
    // 21-36: dragging (placeholders but for SetDragMode).
    virtual ZQRESULT SetDragMode(int32_t mode, int32_t parameter);
    virtual void BeginDrag();
    virtual void RebaseDragStart();
    virtual ZQRESULT ProcessDragMove(const RCPtr<LPointWithModifiersParam>& param);
    virtual void AdjustChildLayout();
    virtual void ProcessDragEnd();
    virtual bool FindAcceptingControl(ControlRCPtr& out, const ControlRCPtr& dragged,
                                      const PointD& rootPoint);
    virtual bool AcceptsRequest(const ControlRCPtr& control);
    virtual int32_t QueryHook29(int32_t argument);
    virtual RectD GetClientExtent(int32_t argument);
    // 31: 0, 0 and the size of the current look, else of the control.
    virtual RectD GetClientRect();
    virtual void GetDragLimits(RectD& limits);
    virtual void Hook33(const ControlRCPtr& dragged);
    virtual void Hook34(const ControlRCPtr& dragged);
    virtual void Hook35(const ControlRCPtr& dragged);
    virtual ZQRESULT Hook36(const ControlRCPtr& dragged);
    // 37-39: focus (placeholders; SetNotFocusable stores the flag).
    virtual ZQRESULT SetFocus(bool forward);
    virtual void SetNotFocusable(bool notFocusable);
    virtual bool HasFocusableDescendant();
    virtual void ProcessConditionsChange(const RCPtr<LConditionsParam>& param);
    // 41: hides the control and takes it out of its tree.
    virtual ZQRESULT Detach();
    virtual void ProcessRootWindowLost();
    virtual void ProcessRootWindowAquired();
    virtual void ProcessChildRemoved(const ControlRCPtr& child, int32_t formerIndex);
    // 45: IsVisible(true) afterwards.
    virtual bool SetVisible(bool visible);
    virtual bool IsTransparentAtPoint(const PointL& point);
    virtual uint32_t GetColorAtPoint(uint32_t& color, const PointL& point, int32_t lookIndex);
    // 48-50: context menus. 1 (not handled: the item keeps its state) in the base; a control that
    // answers otherwise has changed the information.
    virtual ZQRESULT UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>& menu, int32_t index,
                                         const WString& command, MenuItemInfo& info);
    virtual const ConstRCPtr<LMenuDescriptor>& GetContextMenu();
    // Called with the popup once it has its menu and before it shows; empty in the base.
    virtual void PrepareContextMenu(const ControlRCPtr& popup);
    virtual void GetLookIndexName(WString& name, uint32_t index);
    virtual ZQRESULT SelectLook(int32_t index, bool flag = true);
    virtual int32_t AddLook(const RCPtr<LLook>& look);
    virtual int32_t QueryHook54(const RectD& rect);
    virtual void SetEnabled(bool enabled);
    // 56: builds or rebuilds the control from the descriptor.
    virtual ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor);
    // 57-60: drawing and hit testing (placeholders; Invalidate reaches the root window's dirty region).
    virtual ZQRESULT Draw(const RCPtr<LRenderer>& renderer, const RectList& updateRegion,
                          std::vector<ControlRCPtr>& deferred, int32_t pass);
    // 1 when nothing of the control is visible; the local rectangle is in the control's coordinates.
    virtual ZQRESULT InvalidateRootRect(const RectD& rootRect, bool clip, const RectD& localRect);
    // The rectangle in the control's coordinates, or null for the whole control.
    virtual ZQRESULT Invalidate(const RectD* rect, bool clip);
    virtual void FindControlAtPoint(ControlRCPtr& out, const PointL& point, bool inside, PointL& localPoint,
                                    int32_t& level);
    virtual void ProcessFontChange();
    virtual ZQRESULT TakeFocus();
    // 63-71: pointer hooks.
    virtual void ProcessLeftButtonDown(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessLeftButtonUp(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessMiddleButtonDown(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessMiddleButtonUp(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessRightButtonDown(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessRightButtonUp(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param);
    virtual ZQRESULT ProcessMouseWheel(const RCPtr<LMouseWheelParam>& param);
    virtual ZQRESULT ProcessMouseHWheel(const RCPtr<LMouseWheelParam>& param);
    // 72-78: clicks.
    virtual ZQRESULT PerformClick(const RCPtr<LMouseButtonParam>& param);
    virtual ZQRESULT PerformLeftClick(const RCPtr<LMouseButtonParam>& param);
    virtual ZQRESULT PerformMiddleClick(const RCPtr<LMouseButtonParam>& param);
    virtual ZQRESULT PerformRightClick(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessLeftClick(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessMiddleClick(const RCPtr<LMouseButtonParam>& param);
    virtual void ProcessRightClick(const RCPtr<LMouseButtonParam>& param);
    virtual bool ContainsPoint(const PointL& point);
    // 80-85: keys and tab order (placeholders).
    virtual ControlRCPtr GetNextTabControl(const ControlRCPtr& from, bool backward);
    virtual ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param);
    virtual ZQRESULT DispatchSiblingKey(const RCPtr<LKeyParam>& param);
    virtual ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param);
    virtual ZQRESULT ProcessTabKey(const RCPtr<LKeyParam>& param);
    virtual void OrderSiblingKeyReceivers(std::vector<ControlRCPtr>& receivers);
    // 86: recomputes the effective font from the base font.
    virtual ZQRESULT UpdateFont();
    virtual void ProcessParentScroll(int32_t axis);
    virtual void ProcessChildLayoutChange(const ControlRCPtr& child);
    virtual void ProcessIdle();
    virtual ZQRESULT DrawContent(const RCPtr<LRenderer>& renderer);
    virtual ZQRESULT DrawOverlay(const RCPtr<LRenderer>& renderer);
    // 92-96: building.
    virtual ZQRESULT CreateChildren(const RCPtr<LControlDescriptor>& descriptor);
    virtual ZQRESULT Initialize();
    virtual ZQRESULT ReadCreateParams();
    virtual ZQRESULT CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor);
    virtual ZQRESULT PostInitialize();
    virtual WString GetToolTipText();
    virtual ZQRESULT ShowToolTip(bool show);
    virtual RectD GetContentRect();

    // --- UITarget ----------------------------------------------------------------------------------
    ZQRESULT MouseEnter() override;
    ZQRESULT MouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    ZQRESULT MouseButtonDown(const RCPtr<LMouseButtonParam>& param) override;
    ZQRESULT MouseButtonUp(const RCPtr<LMouseButtonParam>& param) override;
    ZQRESULT MouseLeave() override;
    ZQRESULT BeginMouseDrag(int32_t button, int32_t x, int32_t y) override;
    ZQRESULT CaptureLost() override;
    ZQRESULT KeyInput(const RCPtr<LKeyParam>& param) override;
    ZQRESULT MouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    ZQRESULT MouseHWheel(const RCPtr<LMouseWheelParam>& param) override;
    ZQRESULT WindowResized(const SizeL& size) override;
    bool CanReleaseFocus() override;
    ZQRESULT KillFocus() override;
    bool CanAcceptFileDrop(const RCPtr<FileNameList>& files) override;
    ZQRESULT AcceptFileDrop(const RCPtr<FileNameList>& files) override;

    // Breaks the cycles: the distributor's clients, the menu item updater, the children, the
    // control's own registrations.
    ZQRESULT ReleaseInternalReferences() override;

    // --- Tree ----------------------------------------------------------------------------------------
    // 1 when the control has that parent already; E_FAIL when the new parent has a child of that
    // name (the control then has no parent); else 0.
    ZQRESULT SetParent(const ControlRCPtr& parent);
    // E_FAIL for a control with a parent.
    ZQRESULT SetRootWindow(const RCPtr<LRootWindow>& rootWindow);
    // The root window field of the topmost ancestor; the null slot outside a window.
    const RCPtr<LRootWindow>& GetRootWindowPtr() const;
    void GetTopControl(ControlRCPtr& out);
    LControl* GetParent() const { return mParent.Get(); }
    const ControlRCPtr& GetParentPtr() const { return mParent; }
    // The control's own root window field (set only on a top-level control).
    const RCPtr<LRootWindow>& GetRootWindow() const { return mRootWindow; }
    const WString& GetName() const { return mName; }
    // The last child of that name, else the null slot.
    const ControlRCPtr& FindChild(const WString& name) const;
    const ControlRCPtr& GetChild(const WString& name) const { return FindChild(name); }
    // -1 when not a child; raises for an unknown kind.
    int32_t IndexOfChild(const LControl* child, int32_t kind) const;
    // Deferred removal: hidden now, detached in the next idle step. E_INVALIDARG for a non-child.
    ZQRESULT RemoveChild(const ControlRCPtr& child);
    ZQRESULT ProcessPendingRemovals();
    ZQRESULT RenameChild(const ControlRCPtr& child, const WString& newName)
    {
        return mChildren.RenameChild(child, newName);
    }
    ChildControlList& GetChildren() { return mChildren; }
    const ChildControlList& GetChildren() const { return mChildren; }
    uint32_t GetChildCount() const { return mChildren.GetCount(); }
    const ControlRCPtr& GetChildAt(uint32_t index, int32_t kind = kInsertionOrder)
    {
        return mChildren.GetAt(index, kind);
    }
    bool IsVisible(bool includeAncestors) const;
    bool IsEnabled(bool includeAncestors) const;
    void IncrementNestingCount();
    void DecrementNestingCount();
    int32_t GetUnclippedDescendants() const { return mUnclippedDescendants; }
    uint32_t GetPendingRemovalCount() const { return static_cast<uint32_t>(mPendingRemovals.size()); }

    // --- Building ------------------------------------------------------------------------------------
    // The child of that name, created from its sub-control descriptor when it was deferred; else the null slot.
    const ControlRCPtr& GetOrCreateChild(const WString& name);
    static bool IsDeferredCreate(const RCPtr<LControlDescriptor>& descriptor);
    void SetStringTableFromDescriptor(const RCPtr<LControlDescriptor>& descriptor);
    // The text of the id in the control's table; empty without one.
    WString GetString(const WString& id) const;
    const RCPtr<LControlDescriptor>& GetDescriptor() const { return mDescriptor; }
    const RCPtr<LLayoutDescriptor>& GetLayout() const { return mLayout; }
    bool IsCreated() const { return mCreated; }
    bool IsNotFocusable() const { return mNotFocusable; }
    bool WantsTab() const { return mWantsTab; }
    bool UsesParentToolTip() const { return mUseParentToolTip; }
    // Owning controls set it on parts that show their owner's tool tip (a list row's check box).
    void SetUseParentToolTip(bool use) { mUseParentToolTip = use; }

    // --- Keyboard focus and keys (ControlFocus.cpp, ControlKeys.cpp) ---------------------------------
    bool HasFocus() const { return mHasFocus; }
    bool ContainsFocus() const { return mContainsFocus; }
    // Visible and enabled with every ancestor.
    bool IsShownAndEnabled() const;
    // With ancestors: up to the nearest control that ignores its ancestors' flag.
    bool IsNotFocusable(bool includeAncestors) const;
    bool CanTakeFocus();
    // The child that has or contains the focus, else the null slot.
    const ControlRCPtr& GetFocusedChild();
    ControlRCPtr GetFirstFocusableChild();
    ControlRCPtr GetLastFocusableChild();
    // Called on the parent of a control that takes the focus.
    bool ChildTakesFocus(const ControlRCPtr& child);
    void SetWantsTab(bool wantsTab) { mWantsTab = wantsTab; }
    void SetIgnoreAncestorsNotFocusable(bool ignore) { mIgnoreAncestorsNotFocusable = ignore; }
    // The control's own "LHK" keys.
    ShortcutTable& GetShortcutTable() { return mShortcutTable; }
    // The window's hot keys, then the application's: 0 when one of them bound the key.
    ZQRESULT ProcessHotKeys(const RCPtr<LKeyParam>& param);
    // The key when it is bound in this control's own table: its command is handed to this control; 0 then, else 1.
    ZQRESULT HandleShortcutKey(const RCPtr<LKeyParam>& param);

    // --- Context menus and commands (ControlMenus.cpp) -----------------------------------------------
    // Unregisters the old menu's forwarding handlers, then registers the new one's.
    ZQRESULT SetContextMenu(const ConstRCPtr<LMenuDescriptor>& menu);
    // Forwarding handlers for the menu's commands that are hot keys; E_INVALIDARG for null.
    ZQRESULT RegisterCommandHandlers(const ConstRCPtr<LMenuDescriptor>& menu, bool doRegister);
    // Hands a hot-key command chosen from a menu to the hot-key manager's receiver, as the key would.
    NHRESULT ForwardCommand(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification);
    // The first key of the command in the control's own table, else the no-key value.
    KeyCode& GetShortcutKey(KeyCode& out, const WString& command) const;
    bool HasShortcut(const WString& command) const;
    ZQRESULT SetNotificationReceiver(const NotificationReceiverRCPtr& receiver);
    const NotificationReceiverRCPtr& GetNotificationReceiver() const { return mNotificationReceiver; }
    // How the "CONTEXT_MENU<n>" groups are ordered: by their text (CONTEXT_MENU10 before CONTEXT_MENU2)
    // or by the number n (a menu bar pairs menu i with label i).
    enum class ContextMenuOrder : int32_t { kText = 0, kNumeric = 1 };
    // Appends the menus of the "CONTEXT_MENU" strings; 1.
    ZQRESULT LoadContextMenuStrings(std::vector<RCPtr<LMenuDescriptor>>& out,
                                    ContextMenuOrder order = ContextMenuOrder::kText);
    // Opens the menu in a popup made from the current skin's "contextMenu" descriptor, as a child of
    // this control; 0, or 1 when the skin has no such descriptor or it makes no popup menu.
    ZQRESULT ShowContextMenu(const ConstRCPtr<LMenuDescriptor>& menu);

    // --- Layout pass (ControlLayout.cpp) --------------------------------------------------------------
    // 0 changed, 1 unchanged, E_FAIL without a layout (or, at the top, without a window to measure).
    ZQRESULT UpdateLayout();
    // 0 changed, 1 unchanged.
    ZQRESULT ApplyLayoutRect(const PointD& position, const PointD& size);
    // The frames of a top-level control are used only without a parent. E_INVALIDARG without a layout.
    static ZQRESULT ComputeLayoutRect(const LLayoutDescriptor* layout, LControl* parent, const RectD& outer,
                                      const PointD& clientSize, const PointD& referencePoint, RectD& out);
    // 0 unchanged, 1 changed, E_FAIL when an anchor makes a control-referenced limit unreachable.
    ZQRESULT ApplyMinimumSize(PointD& position, PointD& size);
    ZQRESULT ApplyMaximumSize(PointD& position, PointD& size);
    double GetChildrenExtent(int32_t first, int32_t last, int32_t axis);
    // The extent of what a limit record that refers to children measures: all of them, or the named one.
    double GetLimitChildrenExtent(const LayoutSizeSpec& limit, int32_t axis);
    ZQRESULT GetLayout(int32_t axis, LayoutPositionSpec& position, LayoutSizeSpec& size) const;
    ZQRESULT SetLayout(int32_t axis, const LayoutPositionSpec& position, const LayoutSizeSpec& size);
    ZQRESULT SetPlacement(const LayoutPositionSpec& xPosition, const LayoutSizeSpec& xSize,
                          const LayoutPositionSpec& yPosition, const LayoutSizeSpec& ySize);
    ZQRESULT GetSizeLimits(int32_t axis, LayoutSizeSpec& minimum, LayoutSizeSpec& maximum) const;
    ZQRESULT SetSizeLimits(int32_t axis, const LayoutSizeSpec& minimum, const LayoutSizeSpec& maximum);
    // Minus the root position; 0.
    ZQRESULT GetRootOffset(PointD& out) const;
    // False (and a zero rectangle) when no child docked on neither axis counts.
    bool GetChildrenBounds(RectD& out);
    // Writes the position and size records of both axes, then lays out.
    void SetPlacement(const RectD& rect, const RCPtr<LLayoutDescriptor>& model);
    // Both axes refer to the client area of the parent (or window): position 0, size 1.0 of it.
    void FillClientArea();
    const RectD& GetRect() const { return mRect; }
    const PointD& GetScrollOffset() const { return mScrollOffset; }
    // The control's position in root coordinates, the top-level control's own position included.
    PointD GetRootPosition() const;

    // --- Drawing and invalidation (ControlDraw.cpp) ---------------------------------------------------
    // The number of controls appended.
    int32_t CollectUnclippedControls(std::vector<ControlRCPtr>& out, bool skipHidden, bool includeSelf);
    void InvalidateUnclippedSubtree();
    bool IsDrawCacheEnabled() const { return mDrawCacheEnabled; }
    // Subclasses (scroll views) switch the cache on; switching it off releases it.
    void SetDrawCacheEnabled(bool enabled);
    ZQRESULT ResizeDrawCache();
    ZQRESULT InvalidateContentRect(const RectD& rect, bool onScreen);
    RectD GetVisibleContentRect();
    const RCPtr<LRenderContextInfo>& GetDrawCache() const { return mDrawCache; }
    const RectList& GetDrawCacheDirtyList() const { return mCacheDirty[1]; }
    void ClearLookClipRegions();
    void ClearLookClipRegion(int32_t lookIndex);
    // E_INVALIDARG when either look is missing.
    ZQRESULT ClipLookOutsideLook(int32_t lookIndex, int32_t otherLookIndex);
    float GetOpacity() const { return mOpacity; }
    void SetOpacity(float opacity) { mOpacity = opacity; }

    // --- Looks, text, fonts -----------------------------------------------------------------------------
    bool ApplyText(const WString& text, bool relayout);
    const WString& GetText() const { return mText; }
    bool IsTextTruncated();
    void GetLabelTextDescriptor(RCPtr<LLookTextDescriptor>& out);
    const RCPtr<LFont>& GetFont() const { return mFont; }
    ZQRESULT SetFont(const WString& face, float size, int32_t style, bool relativeSize);
    uint32_t GetLookCount() const { return static_cast<uint32_t>(mLooks.size()); }
    const RCPtr<LLook>& GetLook(int32_t index) const;
    int32_t GetCurrentLookIndex() const;
    float GetLookWeight(uint32_t index) const
    {
        return index < mLookWeights.size() ? mLookWeights[index] : 0.0f;
    }
    uint32_t GetLookWeightCount() const { return static_cast<uint32_t>(mLookWeights.size()); }
    ZQRESULT SetLookWeight(int32_t index, float weight, bool exclusive);
    RectD GetLookClientRect(int32_t lookIndex) const;
    ZQRESULT SetLookClipRegion(int32_t lookIndex, const RectList& region);
    ZQRESULT SetLookImage(const RCPtr<LBitmap>& bitmap, int32_t resizeMode, int32_t lookIndex, bool flag);
    ZQRESULT SetLookImageAll(const RCPtr<LBitmap>& bitmap, int32_t resizeMode, bool flag);
    ZQRESULT SetLookPart(const RCPtr<LVisualPart>& part, int32_t lookIndex);
    // The previous cursor.
    CursorHandle ApplyCursor();
    CursorHandle GetCursor() const { return mCursor; }
    void SetCursorHandle(CursorHandle cursor) { mCursor = cursor; }

    // --- Pointer input (ControlMouse.cpp) ----------------------------------------------------------------
    // The largest z-order among the control and its ancestors that float (clip flag clear); INT32_MIN
    // when all of them are clipped.
    int32_t GetHitLevel() const;
    // Converts a point from another control's coordinates into this control's.
    void MapPointFrom(const LControl& other, PointD& point) const;
    // E_INVALIDARG for a negative threshold (the old one stays).
    ZQRESULT SetDragThreshold(int32_t pixels);
    int32_t GetDragThreshold() const { return mDragThreshold; }
    int32_t GetDragMode() const { return mDragMode; }
    int32_t GetDragParameter() const { return mDragParameter; }
    // The control's own cursor (0 for none); shown at once while the pointer is inside.
    void SetCursor(CursorHandle cursor);
    const ControlRCPtr& GetDropTarget() const { return mDropTarget; }
    const PointD& GetReleaseVelocity() const { return mReleaseVelocity; }
    bool IsExcludedFromHitTest() const { return mExcludedFromHitTest; }
    // While set, the search for the control under the pointer passes over this control (its
    // children are still searched), so pointer events reach what lies beneath it.
    void SetPointerTransparent(bool transparent) { mPointerTransparent = transparent; }
    bool IsPointerTransparent() const { return mPointerTransparent; }

    // --- Scrolling and animations (ControlScroll.cpp) ----------------------------------------------------
    // 0; the new parameters of a running axis take effect at its next step.
    ZQRESULT StartAutoScroll(int32_t axis, double speed, double maximum, double minimum,
                             const ControlRCPtr& target);
    // 0 stopped, 1 when the axis was not running.
    ZQRESULT StopAutoScroll(int32_t axis);
    bool IsAutoScrolling(int32_t axis) const { return (axis == 0 || axis == 1) && mAutoScrolling[axis]; }
    bool IsDecelerating(int32_t axis) const { return (axis == 0 || axis == 1) && mKinetic[axis]; }
    double GetAutoScrollSpeed(int32_t axis) const
    {
        return (axis == 0 || axis == 1) ? mAutoScrollSpeed[axis] : 0.0;
    }
    // 0 started, 1 already running in that direction, E_FAIL when the layout does not allow it.
    ZQRESULT StartExpandAnimation(int32_t axis);
    ZQRESULT StartCollapseAnimation(int32_t axis);
    bool IsExpanding(int32_t axis) const { return (axis == 0 || axis == 1) && mExpanding[axis]; }
    bool IsCollapsing(int32_t axis) const { return (axis == 0 || axis == 1) && mCollapsing[axis]; }

    // --- Conditions, notifications, value, idle ----------------------------------------------------------
    uint32_t GetConditions() const;
    void UpdateConditions();
    const RCPtr<LConditionsParam>& GetConditionsParam() const { return mConditions; }
    void SetHoverOverride(bool hover);
    // Registers a handler method of this control (the table is made on first use).
    ZQRESULT RegisterForNotification(HandlerMethod method, const NotificationDistributorRCPtr& distributor,
                                     const char16_t* name, uint32_t flags = 0);
    ZQRESULT RegisterDirectHandler(HandlerMethod method, const char16_t* name);
    const RCPtr<HandlerTable>& GetHandlerTable() const { return mHandlerTable; }
    // Delivers a notification with the object at once to the control's own listeners.
    ZQRESULT PostNotification(const char16_t* name, const ConstRCPtr<LRefCountedObject>& attached);
    double GetValue() const { return mValue; }
    double NormalizedToValue(double t) const;
    double ValueToNormalized(double v) const;
    ZQRESULT StartIdleProcessing();
    ZQRESULT StopIdleProcessing();
    int32_t GetIdleCount() const { return mIdleCount; }
    NHRESULT HandleIdle(const NotificationDistributorRCPtr& distributor,
                        const ConstNotificationRCPtr& notification);
    const RCPtr<LNotificationCenter>& GetNotificationCenter() const { return mNotificationCenter; }
    const WString& GetToolTipTextField() const { return mToolTipText; }
    // Made on first use; its reference back to this control is an internal one.
    const RCPtr<LMenuItemUpdater>& GetMenuItemUpdater();

protected:
    // The descriptor's look list made into runtime looks (ApplyDescriptor step 8).
    void RebuildLooks(const RCPtr<LControlDescriptor>& descriptor);

    // Identity and description.
    RCPtr<HandlerTable> mHandlerTable;
    WString mName;
    RCPtr<LControlDescriptor> mDescriptor;
    RCPtr<LLayoutDescriptor> mLayout;
    bool mDependsOnParent = true;
    bool mDependsOnChildren = true;

    // Geometry.
    RectD mRect;
    PointD mScrollOffset;
    int32_t mUnclippedDescendants = 0;

    // Conditions and pointer input.
    RCPtr<LConditionsParam> mConditions;
    bool mHasFocus = false;
    bool mContainsFocus = false;
    bool mPointerInside = false;
    bool mHasCapture = false;
    bool mLeftPressed = false;
    bool mMiddlePressed = false;
    bool mRightPressed = false;
    bool mLeftDragging = false;
    bool mMiddleDragging = false;
    bool mRightDragging = false;
    bool mHoverOverride = false;
    bool mExcludedFromHitTest = false;
    bool mPointerTransparent = false;
    RCPtr<LMouseButtonParam> mLastPress;
    PointD mPressPoint;
    PointD mDragStartScroll;
    int32_t mDragMode = 0;
    int32_t mDragParameter = 0;
    double mDragStartState[6] = {0, 0, 0, 0, 0, 0};
    bool mDragWasUnclipped = false;
    bool mDragDockedX = false;
    bool mDragDockedY = false;
    ControlRCPtr mDropTarget;
    PointD mDragRebase;
    int32_t mDragThreshold = 1;
    bool mDragMoved = false;
    uint32_t mLastMoveTime = 0;
    uint32_t mPreviousMoveTime = 0;

    // Value.
    double mValue = 0.0;
    double mValueMin = 0.0;
    double mValueMax = 0.0;
    int32_t mValueScale = kLinearScale;

    // Looks.
    std::vector<RCPtr<LLook>> mLooks;
    std::vector<float> mLookWeights;
    float mOpacity = 1.0f;

    // Tree and resources.
    ControlRCPtr mParent;
    RCPtr<LRootWindow> mRootWindow;
    RCPtr<LStringTable> mStringTable;
    bool mWantsTab = false;
    ShortcutTable mShortcutTable;
    bool mNotFocusable = true;
    bool mIgnoreAncestorsNotFocusable = false;
    bool mDrawFlag = false;
    bool mUseParentFont = false;
    bool mFaceInherited = false;
    bool mSizeInherited = false;
    bool mStyleInherited = false;
    bool mRelativeSize = false;
    float mFontScale = 1.0f;
    RCPtr<LFont> mFont;
    int32_t mTextOverflow[2] = {0, 0};
    WString mText;
    ConstRCPtr<LMenuDescriptor> mContextMenu;
    RCPtr<LNotificationReceiver> mNotificationReceiver;
    WString mToolTipText;
    bool mUseParentToolTip = false;
    bool mCreated = false;
    bool mChildLayoutInProgress = false;
    int32_t mIdleCount = 0;

    // Timed animations (scrolling and moves).
    bool mExpanding[2] = {false, false};
    uint32_t mExpandTime[2] = {0, 0};
    bool mCollapsing[2] = {false, false};
    uint32_t mCollapseTime[2] = {0, 0};
    bool mAutoScrolling[2] = {false, false};
    double mAutoScrollTime[2] = {0, 0};
    double mAutoScrollSpeed[2] = {0, 0};
    double mAutoScrollLower[2] = {0, 0};
    double mAutoScrollUpper[2] = {0, 0};
    ControlRCPtr mAutoScrollTarget;
    bool mMoving = false;
    PointD mMoveTarget;
    PointD mMoveCurrent;
    uint32_t mMoveTime = 0;
    uint32_t mReleaseTime = 0;
    bool mKinetic[2] = {false, false};
    PointD mReleaseVelocity;
    double mDeceleration = 1000.0;

    // Cursor, removal, menus.
    CursorHandle mCursor = 0;
    CursorHandle mPreviousCursor = 0;
    std::vector<ControlRCPtr> mPendingRemovals;
    RCPtr<LMenuItemUpdater> mMenuItemUpdater;
    RCPtr<LNotificationCenter> mNotificationCenter;
    ChildControlList mChildren;

    // Drawing cache.
    bool mDrawCacheEnabled = false;
    bool mDrawCacheValid = true;
    RCPtr<LRenderContextInfo> mDrawCache;
    double mCacheRects[6] = {0, 0, 0, 0, 0, 0};
    RectList mCacheDirty[2];
    bool mScrollChanging[2] = {false, false};
    bool mRectChangePending = false;
    RectD mSavedClientRect;

private:
    friend class ChildControlList;
    ControlRCPtr FindFocusableChild(bool first);
    // The control a sibling key came from while OrderSiblingKeyReceivers runs.
    ControlRCPtr mSiblingKeySender;
    // Drawing steps (ControlDraw.cpp).
    void DrawSelf(LRenderer& renderer, const RectList& updateRegion, std::vector<ControlRCPtr>& deferred);
    // The groups of children from the first one given (0 undocked, 1 docked on one axis, 2 on both).
    void DrawChildren(LRenderer& renderer, const RectList& updateRegion, std::vector<ControlRCPtr>& deferred,
                      int32_t lookIndex, int32_t firstGroup = 0);
    void DrawChildrenIntoCache(LRenderer& renderer, const RectList& updateRegion,
                               std::vector<ControlRCPtr>& deferred, int32_t lookIndex);
    // Calls the step once per dirty rectangle that meets the current clip, clipped to it.
    void ForEachDirtyPiece(LRenderer& renderer, const RectList& updateRegion,
                           ZQRESULT (LControl::*step)(const RCPtr<LRenderer>&));
    void RefreshDrawCache(LRenderer& renderer, const RectList& updateRegion);
    // Once per control: a skin that fails to draw would otherwise log at every paint.
    void LogDrawError(const char* what);
    bool mDrawErrorLogged = false;
    // The cache rectangles cleared for this paint, redrawn by the undocked children.
    RectList mCacheRepaint;
    // Pointer steps (ControlMouse.cpp).
    ZQRESULT DispatchMouseWheel(const RCPtr<LMouseWheelParam>& param);
    // Timed steps of the idle handler (ControlScroll.cpp): auto-scroll, deceleration, expand, collapse.
    void RunTimedSteps();
    void StepAutoScroll(int32_t axis);
    void StepSizeAnimation(int32_t axis);
    ZQRESULT StartSizeAnimation(int32_t axis, bool expand);
    uint32_t mPressTime = 0;
    // Layout steps (ControlLayout.cpp).
    void GetLayoutFrames(int32_t axis, LayoutFrame& parentFrame, LayoutFrame& clientFrame) const;
    bool GrowMinimumForText(int32_t axis, const PointD& size, double& minimum);
    // The handler table, made when missing.
    HandlerTable& Handlers();
};

template <class T>
ControlRCPtr& LControl::Create(ControlRCPtr& out, const ConstRCPtr<LControl>& parent,
                               const RCPtr<LControlDescriptor>& descriptor)
{
    // The new control is the parent's child: the parent is written through this pointer.
    const ControlRCPtr writableParent(const_cast<LControl*>(parent.Get()));
    RCPtr<T> control(new T(writableParent, DescriptorControlName(descriptor)));
    control->SetStringTableFromDescriptor(descriptor);
    (void)control->ApplyDescriptor(descriptor);
    (void)control->CreateChildren(descriptor);
    (void)control->Initialize();
    (void)control->PostInitialize();
    static_cast<LControl*>(control.Get())->mCreated = true;
    out = control;
    return out;
}

}  // namespace ZQ
