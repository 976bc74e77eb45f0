// The system's own words for an error code.
#pragma once
#include <windows.h>

namespace winsvc {

// The system's message for the code, on one line, in code page 932 bytes
// within size: in Japanese where the system has it, as the rest of the
// programs' texts are, else in the system's own language. False, leaving the
// buffer empty, when the system has no message for the code.
bool DescribeError(DWORD code, char* text, int size);

}  // namespace winsvc
