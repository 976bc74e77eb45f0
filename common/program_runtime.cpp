// Linked into the two programs only. They are built without exceptions, and
// the C++ runtime's own operator new would bring its exception machinery, a
// thread library and a name demangler: several times the size of the
// programs themselves. An allocation that fails ends the process, as the
// unhandled exception of the standard one would.
#include <stdlib.h>

#include <new>

void* operator new(size_t size) {
  if (void* memory = malloc(size != 0 ? size : 1)) return memory;
  abort();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size != 0 ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size != 0 ? size : 1); }
void operator delete(void* memory) noexcept { free(memory); }
void operator delete[](void* memory) noexcept { free(memory); }
void operator delete(void* memory, size_t) noexcept { free(memory); }
void operator delete[](void* memory, size_t) noexcept { free(memory); }

extern "C" void __cxa_pure_virtual() { abort(); }
