#pragma once
// In the browser: Recast/Detour through the JavaScript port (BrowserDetour.h).
#include "platform/nav/web/BrowserDetour.h"
