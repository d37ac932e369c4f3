#include "io/PointFile.h"
