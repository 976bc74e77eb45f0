// The system's ANSI code page: the one in which the A functions hand over
// and take paths and typed texts.
#pragma once
#include <windows.h>

#include "common/char_rule.h"

namespace winsvc {

UINT SystemCodePage();

// How the bytes of the system code page form characters, as the system
// itself reports it.
CharRule SystemCharRule();

}  // namespace winsvc
