#include "support/ReferenceFit.h"
