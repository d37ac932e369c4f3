#include "platform/DecimalSeparator.h"

#include <langinfo.h>
#include <locale.h>

namespace dopas {

char SystemDecimalSeparator() {
    // A locale object of our own leaves the process's locale ("C" for the
    // number conversions of the C library) untouched.
    const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = ::nl_langinfo_l(RADIXCHAR, numeric);
    const char separator = radix && radix[0] == ',' ? ',' : '.';
    ::freelocale(numeric);
    return separator;
}

}  // namespace dopas
