// The immortal "C" locale object.
#include "ZQFramework/Utilities/Storage/ClassicLocale.h"

#include <new>

namespace ZQ {

locale_t ClassicLocale()
{
    static const locale_t locale = [] {
        const locale_t made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        // Without it every number text would silently follow the process locale.
        if (made == static_cast<locale_t>(nullptr))
            throw std::bad_alloc();
        return made;
    }();
    return locale;
}

}  // namespace ZQ
