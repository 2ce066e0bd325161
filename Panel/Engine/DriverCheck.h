// The installed driver's registry locations and the rule that accepts its version.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ZQFramework/Utilities/Storage/StringT.h"

// Under HKEY_LOCAL_MACHINE: the driver key (followed by "\" and the product-code key name) holds
// "ProductCode"; the uninstall entry (followed by "\" and that product code) holds "DisplayVersion".
inline constexpr const char16_t* kDriverKeyPath = u"Software\\Velmora\\Audio\\Drivers";
inline constexpr const char16_t* kUninstallKeyPath =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char16_t* kProductCodeValueName = u"ProductCode";
inline constexpr const char16_t* kDisplayVersionValueName = u"DisplayVersion";
inline constexpr const char16_t* kMinimumDriverVersion = u"1.0.3";

// The driver's product-code key name, a registry GUID in braces fixed by the build.
const ZQ::WString& GetDriverProductCodeKeyName();
// "Software\Velmora\Audio\Drivers\" followed by the product-code key name.
ZQ::WString GetDriverKeyPath();
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" followed by the product code.
ZQ::WString GetUninstallKeyPath(const ZQ::WString& productCode);

// The numbers of a dotted version text ("1.0.10" -> 1, 0, 10); nothing for a text that is not
// decimal numbers joined by single dots (an empty text, a sign, a space, an empty component).
// A number too large for 32 bits counts as the largest one.
std::optional<std::vector<uint32_t>> ParseDriverVersion(const ZQ::WString& text);
// Component by component, missing components counting as 0 ("1.0" equals "1.0.0"): negative,
// zero or positive; nothing when either text is not a version.
std::optional<int32_t> CompareDriverVersions(const ZQ::WString& a, const ZQ::WString& b);
// True when the installed version is a version at or above "1.0.3".
bool IsDriverVersionAccepted(const ZQ::WString& installed);
