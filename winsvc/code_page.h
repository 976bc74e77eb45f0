// The system's ANSI code page: the one in which the A functions hand over
// and take typed texts.
#pragma once
#include <windows.h>

#include "common/char_rule.h"

namespace winsvc {

// How the bytes of the system code page form characters, as the system
// itself reports it: where a text read in that code page may be cut.
CharRule SystemCharRule();

}  // namespace winsvc
