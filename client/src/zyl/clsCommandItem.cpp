#include "clsCommandItem.h"
