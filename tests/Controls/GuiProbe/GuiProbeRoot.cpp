// GuiProbeRoot: logging handlers for commands, the root window's distributor and listened controls, and the rect report.
#include "GuiProbeRoot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ZQFramework/ControlBase/Window/MenuActivationParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace {

// Converts the UTF-16 text to UTF-8 using the string's stored length rather than searching for a
// terminator.
std::string Utf8(const ZQ::WString& text)
{
    return ZQ::Utf16ToUtf8Text(std::u16string_view(text.GetString(), text.GetLength()));
}

// Stands in "(none)" for a null notification, so every log line can still be written.
std::string NameOf(const ZQ::ConstNotificationRCPtr& notification)
{
    return notification ? Utf8(notification->GetNotificationName()) : std::string("(none)");
}

}  // namespace

// Appends the newline before writing, then flushes, so a process reading the pipe receives each
// line whole and without waiting for a buffer to fill.
void GuiProbeRoot::WriteLine(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Searches depth first in pre-order: the control itself is tested before its children, and
// children are taken in index order, so the first match in that order wins.
ZQ::ControlRCPtr GuiProbeRoot::FindControl(const ZQ::ControlRCPtr& from, const ZQ::WString& name)
{
    if (!from)
        return nullptr;
    if (from->GetName() == name)
        return from;
    for (uint32_t i = 0; i < from->GetChildCount(); ++i)
        if (ZQ::ControlRCPtr found = FindControl(from->GetChildAt(i), name))
            return found;
    return nullptr;
}

// A name without "/" is searched anywhere below the control, while a path must match exactly one
// child name per level, starting from the control's direct children.
ZQ::ControlRCPtr GuiProbeRoot::FindPath(const ZQ::ControlRCPtr& from, const ZQ::WString& path)
{
    const std::string text = Utf8(path);
    if (text.find('/') == std::string::npos)
        return FindControl(from, path);
    ZQ::ControlRCPtr control = from;
    size_t start = 0;
    // The loop stops as soon as a segment has no matching child (control becomes null). The "<="
    // lets it read the segment after the last slash. For "a/b" (size 3), the first pass reads "a"
    // and sets start to 2, the second reads "b" and sets start to 4, which ends the loop.
    while (control && start <= text.size()) {
        // Maps npos to the string's end, so the final segment runs to the end.
        const size_t slash = std::min(text.find('/', start), text.size());
        const std::string name = text.substr(start, slash - start);
        control = control->FindChild(ZQ::WString(ZQ::Utf8ToUtf16Text(name).c_str()));
        start = slash + 1;
    }
    return control;
}

// The first call writes every path. After that, a path is written only when its text differs from
// what was last written for it, and a missing control counts as the text "(none)".
void GuiProbeRoot::ReportTexts(const std::vector<ZQ::WString>& paths)
{
    for (const ZQ::WString& path : paths) {
        const ZQ::ControlRCPtr control = FindPath(ZQ::ControlRCPtr(this), path);
        const std::string text = control ? Utf8(control->GetText()) : std::string("(none)");
        const std::string key = Utf8(path);
        const auto before = mReportedTexts.find(key);
        if (before != mReportedTexts.end() && before->second == text)
            continue;
        WriteLine("text: " + key + "=" + text);
        mReportedTexts[key] = text;
    }
}

ZQRESULT GuiProbeRoot::LogCommand(const ZQ::WString& name)
{
    // Registers OnCommand as the direct handler under the notification's name on this control.
    return RegisterDirectHandler(static_cast<HandlerMethod>(&GuiProbeRoot::OnCommand), name.GetString());
}

ZQRESULT GuiProbeRoot::LogDistributed(const ZQ::WString& name)
{
    // There is nothing to register on until the control belongs to a root window, hence E_FAIL.
    const ZQ::RCPtr<ZQ::LRootWindow>& window = GetRootWindow();
    if (!window)
        return E_FAIL;
    return RegisterForNotification(static_cast<HandlerMethod>(&GuiProbeRoot::OnDistributed),
                                   ZQ::NotificationDistributorRCPtr(window.Get()), name.GetString());
}

ZQRESULT GuiProbeRoot::LogNotification(const ZQ::WString& controlName, const ZQ::WString& name)
{
    const ZQ::ControlRCPtr control = FindControl(ZQ::ControlRCPtr(this), controlName);
    if (!control)
        return E_INVALIDARG;
    return RegisterForNotification(static_cast<HandlerMethod>(&GuiProbeRoot::OnNotification),
                                   ZQ::NotificationDistributorRCPtr(control.Get()), name.GetString());
}

ZQ::NHRESULT GuiProbeRoot::OnCommand(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification)
{
    // The index is printed only when the attached object is a menu activation. Otherwise the line
    // ends in "()".
    const auto* activation = notification ? dynamic_cast<const ZQ::LMenuActivationParam*>(
                                                notification->GetAttachedObject().Get())
                                          : nullptr;
    WriteLine("command: " + NameOf(notification) + "(" +
              (activation ? std::to_string(activation->index) : std::string()) + ")");
    return ZQ::NH_HANDLED;
}

ZQ::NHRESULT GuiProbeRoot::OnDistributed(const ZQ::NotificationDistributorRCPtr&,
                                         const ZQ::ConstNotificationRCPtr& notification)
{
    WriteLine("distributor: " + NameOf(notification));
    return ZQ::NH_HANDLED;
}

ZQ::NHRESULT GuiProbeRoot::OnNotification(const ZQ::NotificationDistributorRCPtr& distributor,
                                          const ZQ::ConstNotificationRCPtr& notification)
{
    // The sender is named only when the distributor is a control, and as "?" otherwise.
    const auto* control = dynamic_cast<const ZQ::LControl*>(distributor.Get());
    WriteLine("notification: " + (control ? Utf8(control->GetName()) : std::string("?")) + ":" +
              NameOf(notification));
    return ZQ::NH_HANDLED;
}

// A hidden child is skipped together with its whole subtree. Each rect value is the root position
// followed by the size, every number rounded to the nearest integer, so an x of 12.5 prints as 13.
void GuiProbeRoot::CollectRects(const ZQ::ControlRCPtr& control, const std::string& path,
                                std::map<std::string, std::string>& rects)
{
    for (uint32_t i = 0; i < control->GetChildCount(); ++i) {
        const ZQ::ControlRCPtr child = control->GetChildAt(i);
        if (!child || !child->IsVisible(false))
            continue;
        // Top-level paths carry no leading slash.
        const std::string childPath = (path.empty() ? path : path + "/") + Utf8(child->GetName());
        const ZQ::PointD origin = child->GetRootPosition();
        const ZQ::RectD& rect = child->GetRect();
        rects[childPath] = std::to_string(std::lround(origin.x)) + " " +
                           std::to_string(std::lround(origin.y)) + " " +
                           std::to_string(std::lround(rect.width)) + " " +
                           std::to_string(std::lround(rect.height));
        CollectRects(child, childPath, rects);
    }
}

// "gone" lines come before "rect" lines, and both come out sorted by path because they are taken
// from std::map. The new set then replaces the old one.
void GuiProbeRoot::ReportRects()
{
    std::map<std::string, std::string> rects;
    CollectRects(ZQ::ControlRCPtr(this), std::string(), rects);
    for (const auto& [path, rect] : mReported)
        if (!rects.count(path))
            WriteLine("gone: " + path);
    for (const auto& [path, rect] : rects) {
        const auto before = mReported.find(path);
        if (before == mReported.end() || before->second != rect)
            WriteLine("rect: " + path + " " + rect);
    }
    mReported = std::move(rects);
}
