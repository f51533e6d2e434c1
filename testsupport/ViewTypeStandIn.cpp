#include "ViewTypeStandIn.h"
