// Prints the policy values the program reads, one a line: name, then the
// range inside which the value acts. The template's check compares the
// administrative template against this list.
#include <stdio.h>

#include "scheduler/core/policy.h"

int main() {
  for (int i = 0; i < kPolicyValueCount; ++i) {
    const PolicyRange range = PolicyValueRange(i);
    printf("%s %d %d\n", PolicyValueName(i), static_cast<int>(range.min), static_cast<int>(range.max));
  }
  return 0;
}
