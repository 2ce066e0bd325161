// GuiProbeRoot: the GUI probe's root control, writing the commands and notifications it is told to log to standard output.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Window/Control.h"

// Each line is written whole and flushed, so a test reading the output can wait on it:
//   "command: NID_X(<index>)"          a direct handler ran (the index of a menu activation; "()" without)
//   "distributor: NID_X"               the root window's distributor delivered it
//   "notification: <control>:NID_X"    a control the probe listens to sent it
//   "rect: <path> <x> <y> <w> <h>"     a visible control appeared or moved (root-window client pixels)
//   "gone: <path>"                     a control reported before is no longer visible
//   "text: <path>=<text>"              a watched control's text, at first and whenever it changed
// Paths join the control names from the root's children down with "/".
class GuiProbeRoot : public ZQ::LControl {
public:
    GuiProbeRoot(const ZQ::ControlRCPtr& parent, const ZQ::WString& name) : LControl(parent, name) {}

    // A direct handler for the notification (the path menu commands take to the root control).
    ZQRESULT LogCommand(const ZQ::WString& name);
    // A registration on the root window's distributor.
    ZQRESULT LogDistributed(const ZQ::WString& name);
    // A registration on the first control of that name in the tree (depth first); E_INVALIDARG without one.
    ZQRESULT LogNotification(const ZQ::WString& controlName, const ZQ::WString& name);
    // Compares the visible controls with the last report and writes what changed.
    void ReportRects();
    // Writes the text of each control of the paths that is new or changed since the last report.
    void ReportTexts(const std::vector<ZQ::WString>& paths);

    // The first control of that name below (and including) the control, depth first; null without one.
    static ZQ::ControlRCPtr FindControl(const ZQ::ControlRCPtr& from, const ZQ::WString& name);
    // A name as FindControl; names joined with "/" go down from the control's children one name each.
    static ZQ::ControlRCPtr FindPath(const ZQ::ControlRCPtr& from, const ZQ::WString& path);
    // One flushed line on standard output.
    static void WriteLine(const std::string& line);

private:
    ZQ::NHRESULT OnCommand(const ZQ::NotificationDistributorRCPtr& distributor,
                           const ZQ::ConstNotificationRCPtr& notification);
    ZQ::NHRESULT OnDistributed(const ZQ::NotificationDistributorRCPtr& distributor,
                               const ZQ::ConstNotificationRCPtr& notification);
    ZQ::NHRESULT OnNotification(const ZQ::NotificationDistributorRCPtr& distributor,
                                const ZQ::ConstNotificationRCPtr& notification);
    void CollectRects(const ZQ::ControlRCPtr& control, const std::string& path,
                      std::map<std::string, std::string>& rects);

    std::map<std::string, std::string> mReported;
    std::map<std::string, std::string> mReportedTexts;
};
