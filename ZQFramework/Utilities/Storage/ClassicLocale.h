// The "C" locale as a POSIX locale object, for number texts that must not follow the process locale.
#pragma once

#include <locale.h>

namespace ZQ {

// Made on first use and never freed, so it serves static initialisers and code that runs late at exit.
locale_t ClassicLocale();

// Switches the calling thread to the "C" locale for one scope (the printf family reads the thread's
// locale), and back to what it had on leaving.
class ClassicLocaleScope {
public:
    ClassicLocaleScope() : mPrevious(uselocale(ClassicLocale())) {}
    ~ClassicLocaleScope() { uselocale(mPrevious); }
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    locale_t mPrevious;
};

}  // namespace ZQ
