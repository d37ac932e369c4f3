#pragma once
// The user's decimal separator: the one place that decides it, for the
// windows and the command-line tool alike.

namespace dopas {

// The decimal separator of the user's numeric locale (LC_ALL, LC_NUMERIC or
// LANG, in that order of precedence): ',' under Polish settings, '.' when
// the locale is unknown or names no other separator. Read afresh on each
// call, without changing the process's locale.
char SystemDecimalSeparator();

}  // namespace dopas
