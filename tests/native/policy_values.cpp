// Prints the policy values the program reads, one a line: name, then the
// range inside which the value acts; then each end action, "action:", its
// code and its name's code page 932 bytes in hexadecimal. The template's
// check compares the administrative template against these.
#include <stdio.h>

#include "scheduler/core/policy.h"

int main() {
  for (int i = 0; i < kPolicyValueCount; ++i) {
    const PolicyRange range = PolicyValueRange(i);
    printf("%s %d %d\n", PolicyValueName(i), static_cast<int>(range.min), static_cast<int>(range.max));
  }
  const EndAction actions[] = {END_RESTART, END_SHUTDOWN, END_POWER_OFF};
  for (EndAction action : actions) {
    printf("action: %d ", static_cast<int>(action));
    for (const char* byte = EndActionName(action); *byte; ++byte) printf("%02x", static_cast<unsigned char>(*byte));
    printf("\n");
  }
  return 0;
}
