#pragma once
// The windows' words for a save the platform refuses for a reason of its
// own (ESaveRefused): the platform's "Cannot create file" message, as for
// every failed save, with the reason in Polish.

#include <QString>

#include "platform/Errors.h"

namespace dopas {

QString SaveRefusalText(const ESaveRefused& refusal);

}  // namespace dopas
