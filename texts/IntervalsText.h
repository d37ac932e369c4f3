#pragma once
// Why a fit has no intervals (fit/Intervals.h), in the words the statistics
// window and dopas-fit --intervals both use. UTF-8, no Qt.

#include <string>

#include "fit/Intervals.h"

namespace dopas::texts {

inline std::string NoIntervalsText(fit::NoIntervals reason) {
    switch (reason) {
        case fit::NoIntervals::NoUniquePolynomial: return "brak jednoznacznego wielomianu";
        case fit::NoIntervals::NoDegreesOfFreedom:
            return "brak stopni swobody (N = m + 1): wielomian przechodzi przez każdy punkt";
        case fit::NoIntervals::ScatterOutOfRange: break;
    }
    return "odchylenie reszt poza zakresem liczb double";
}

}  // namespace dopas::texts
