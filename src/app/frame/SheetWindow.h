#pragma once

// The sheet-window setup lives in the kit, where the alerts can use it too.
#include "kit/SheetWindow.h"
