#pragma once
// The system's own texts that the computation gives and both front ends,
// the main window and dopas-fit, print the same (UTF-8): the messages of
// the computation and the words of the report's lines (ReportWriter,
// Report.h). The one place of the Qt-free libraries that holds Polish
// words; every other text of theirs is a reason, a count or a number, and
// the windows and dopas-fit word it (texts/ holds what both say alike).

namespace dopas::fit {

// A cell that is not a number: the message and its box's caption.
inline constexpr const char* kInvalidNumberX = "Nieprawidlowa liczba w polu wspolczynnikow X";
inline constexpr const char* kInvalidNumberY = "Nieprawidlowa liczba w polu wspolczynnikow Y";
inline constexpr const char* kInvalidNumberCaption = "Blad";

// The normal equations are singular.
inline constexpr const char* kSingularMessage =
    "Rząd układu nie jest równy liczbie niewiadomych.\nProszę podać inne punkty do obliczenia funkcji.";

// The report's lines: "Q[m](x) = ", "(c) * x^k", and the deviations of
// largest and smallest magnitude after these words.
inline constexpr const char* kLargestDeviation = "Max odchyłka wynosi : ";
inline constexpr const char* kSmallestDeviation = "Min odchyłka wynosi : ";

}  // namespace dopas::fit
