// Small owners for what winsvc takes from Windows: each frees its resource
// once, when its scope ends, so that every early return is a clean one.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

namespace winsvc {

// A kernel handle; both of Windows' "no handle" values mean nothing to close.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = NULL) : m_handle(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool IsValid() const { return m_handle != NULL && m_handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_handle; }

  // Closes now, for a caller that must know: closing a written file can be
  // where a delayed write fails. False, with the system's error, when the
  // close failed; the owner is empty afterwards either way.
  bool Close() {
    if (!IsValid()) return true;
    const HANDLE handle = m_handle;
    m_handle = NULL;
    return CloseHandle(handle) != FALSE;
  }

 private:
  HANDLE m_handle;
};

// One reference to a COM object.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() : m_object(NULL) {}
  ~ComPtr() {
    if (m_object != NULL) m_object->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* operator->() const { return m_object; }
  Interface* Get() const { return m_object; }
  // Where a creating call writes the new reference; only for an empty owner.
  void** OutVoid() { return reinterpret_cast<void**>(&m_object); }
  Interface** Out() { return &m_object; }

 private:
  Interface* m_object;
};

// COM on the calling thread for the scope; undone only if it was done, as
// the COM library requires of every successful call, S_FALSE included.
class ScopedComInit {
 public:
  ScopedComInit() : m_result(CoInitialize(NULL)) {}
  ~ScopedComInit() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }
  ScopedComInit(const ScopedComInit&) = delete;
  ScopedComInit& operator=(const ScopedComInit&) = delete;

  bool Succeeded() const { return SUCCEEDED(m_result); }

 private:
  HRESULT m_result;
};

// An item list that the shell allocated, freed by the shell's allocator:
// the COM library's would load ole32, and its RPC runtime, for nothing. The
// allocator is taken first, so that a caller can ask for no item that could
// not be freed.
class ShellItemList {
 public:
  ShellItemList() : m_item(NULL) {
    if (FAILED(SHGetMalloc(m_allocator.Out()))) *m_allocator.Out() = NULL;
  }
  ~ShellItemList() {
    if (m_item != NULL && CanFree()) m_allocator->Free(m_item);
  }
  ShellItemList(const ShellItemList&) = delete;
  ShellItemList& operator=(const ShellItemList&) = delete;

  bool CanFree() const { return m_allocator.Get() != NULL; }
  LPITEMIDLIST Get() const { return m_item; }
  // Where the shell writes the item, or the item it returned; only for an
  // empty owner whose allocator was found.
  LPITEMIDLIST* Out() { return &m_item; }
  void Adopt(LPITEMIDLIST item) { m_item = item; }

 private:
  ComPtr<IMalloc> m_allocator;
  LPITEMIDLIST m_item;
};

}  // namespace winsvc
