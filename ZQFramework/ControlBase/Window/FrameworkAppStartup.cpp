// The framework application's start-up (control class registration, hot keys, clipboard, first skin)
// and its skin switching.
#include <algorithm>
#include <exception>
#include <string_view>

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SkinEditorWindow.h"
#include "ZQFramework/ControlBase/Window/WaitCursor.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

// Where the start-up and skin errors say they come from.
constexpr const char* kStartupMethod = "ZQ::LFrameworkApp::RunApplicationStartup";
constexpr const char* kStartupSource = "ZQFramework/Application/FrameworkApp";
constexpr const char* kSetSkinMethod = "ZQ::LFrameworkApp::SetSkin";
constexpr const char* kSetSkinSource = "FrameworkApp";
constexpr int32_t kSetSkinLine = 415;

}  // namespace

void LFrameworkApp::GetBuiltInControlClassTables(std::vector<ControlClassTable>&)
{
}

void LFrameworkApp::RegisterControlClassTable(const ControlClassTable& table)
{
    LControlFactory* factory = GetControlFactory();
    // Raises before any row is registered when there is no factory.
    THROW_IF_NULL(factory, "No control factory");
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const ControlClassEntry& row = table.rows[i];
        const WString name(row.name);
        const ZQRESULT result = factory->RegisterControlClass(name, row.create);
        // A failed registration raises with the row index in the error, and rows before it stay
        // registered.
        if (result < 0)
            ThrowFailedResult(ErrorText("Failed Result", {FailedResultException::ResultToString(result)},
                                        kStartupMethod, kStartupSource, static_cast<int32_t>(i)));
        // A null class name counts as empty: it is recorded as an empty string and never listed.
        const std::string_view className(row.className ? row.className : "");
        // The first registration of a name stays, and so does the class recorded for it.
        (void)mRegisteredClassNames.emplace(name, WString(Utf8ToUtf16Text(className).c_str()));
        if (!table.listClasses || className.empty())
            continue;
        // Only the last row naming a class may list it; with rows A and B both of class
        // "ZQ::LButton", row A sees B later and skips, and row B adds "LButton".
        const bool laterRow = std::any_of(
            table.rows.begin() + static_cast<ptrdiff_t>(i) + 1, table.rows.end(),
            [&](const ControlClassEntry& other) { return other.className && className == other.className; });
        // The list holds the class without its namespace ("LButton").
        const size_t separator = className.rfind("::");
        // "ZQ::LButton" finds "::" at 2, so substr(4) gives "LButton"; a name without "::" is used
        // whole.
        const WString unqualified(
            Utf8ToUtf16Text(separator == std::string_view::npos ? className : className.substr(separator + 2))
                .c_str());
        // The Find check also stops a class that an earlier table already listed from appearing
        // twice.
        if (!laterRow && mControlClassNames.Find(unqualified) < 0)
            (void)mControlClassNames.Add(unqualified);
    }
}

ZQRESULT LFrameworkApp::RunApplicationStartup()
{
    try {
        // Pooling is switched on before anything is registered.
        LNotification::EnablePooling(true);
        std::vector<ControlClassTable> tables;
        GetBuiltInControlClassTables(tables);
        for (const ControlClassTable& table : GetInstalledControlClassTables())
            tables.push_back(ControlClassTable{table.rows, false});
        for (const ControlClassTable& table : tables)
            RegisterControlClassTable(table);

        // Without a skin string table the hot-key manager is not created here.
        if (mSkinStringTable)
            (void)GetHotKeyManager()->GetShortcuts().LoadFromStringTable(mSkinStringTable, WString(u"GHK"));
        if (mClipboard)
            mClipboard->Initialize();

        // The stored index is kept inside the skins; without a skin there is nothing to select.
        LControlFactory* factory = GetControlFactory();
        const int32_t count = factory ? static_cast<int32_t>(factory->GetSkinCount()) : 0;
        // The stored index is clamped to the skins: with 3 skins, 7 becomes 2 and -1 becomes 0.
        if (count > 0)
            (void)SetSkin(std::clamp(GetCurrentSkinIndex(), 0, count - 1));
    } catch (const std::exception&) {
        return E_FAIL;
    }
    return 0;
}

int32_t LFrameworkApp::GetCurrentSkinIndex()
{
    LControlFactory* factory = GetControlFactory();
    // -1 when there is no factory.
    const int32_t current = factory ? factory->GetCurrentSkinIndex() : -1;
    const IniFileHandle settings = GetSettings(1);
    IIniFileManager* manager = GetSettingsManager();
    // Without user settings or a settings manager the factory's index is returned as is, possibly
    // -1.
    if (!settings || !manager)
        return current;
    // The fallback GetInteger uses when the key is missing: the factory's index, or 0 when that is
    // negative.
    int32_t value = current >= 0 ? current : 0;
    (void)manager->GetInteger(settings, WString(u"CurrentSkinIndex"), value, value);
    return value;
}

ZQRESULT LFrameworkApp::SetSkin(int32_t skinIndex)
{
    WString face;
    float size = 0.0f;
    uint32_t style = 0;
    // The application's default font is fetched first as the fallback; a failure raises before the
    // factory's skin is changed.
    const ZQRESULT fontResult = GetDefaultFont(face, size, style);
    if (fontResult < 0)
        ThrowFailedResult(ErrorText("Failed Result", {FailedResultException::ResultToString(fontResult)},
                                    kSetSkinMethod, kSetSkinSource, kSetSkinLine));
    LControlFactory* factory = GetControlFactory();
    if (factory) {
        (void)factory->SetCurrentSkinIndex(skinIndex);
        (void)factory->GetCurrentSkinFont(face, size, style);
    }
    mDefaultFont = LFont::GetFont(face, size, static_cast<int32_t>(style));

    // The count is fixed on entry and the size is rechecked on each step, so windows added while
    // re-skinning are not visited and a shrinking list is never read past its end.
    const size_t count = mRootWindows.size();
    for (size_t i = 0; i < count && i < mRootWindows.size(); ++i) {
        const RCPtr<LRootWindow> window = mRootWindows[i];
        if (!window || dynamic_cast<ISkinEditorWindow*>(window->GetRootControl().Get()))
            continue;
        LWaitCursor waitCursor(u"Loading Skin...");
        IWindowOSServices* services = window->GetOSServices();
        const bool wasActive = services && services->IsActive();
        // An active window loses focus before its skin is reapplied and regains it afterwards.
        if (wasActive)
            (void)window->ProcessWindowFocusLost();
        if (factory && window->GetRootControl())
            (void)factory->ReapplySkin(window->GetRootControl());
        (void)window->InvalidateAll();
        if (wasActive)
            (void)window->ProcessWindowFocus();
    }

    // The index is stored even when no window was re-skinned; nothing is written without user
    // settings or an ini file manager.
    const IniFileHandle settings = GetSettings(1);
    if (IIniFileManager* manager = GetIniFileManager(); settings && manager)
        (void)manager->SetInteger(settings, WString(u"CurrentSkinIndex"), skinIndex);
    return S_OK;
}

}  // namespace ZQ
