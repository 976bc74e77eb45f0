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
  explicit ScopedHandle(HANDLE handle = NULL) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool IsValid() const { return handle_ != NULL && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

  // Closes now, for a caller that must know: closing a written file can be
  // where a delayed write fails. False, with the system's error, when the
  // close failed; the owner is empty afterwards either way.
  bool Close() {
    if (!IsValid()) return true;
    const HANDLE handle = handle_;
    handle_ = NULL;
    return CloseHandle(handle) != FALSE;
  }

 private:
  HANDLE handle_;
};

// A file search; FindFirstFile's failure is INVALID_HANDLE_VALUE, never NULL.
class ScopedFind {
 public:
  explicit ScopedFind(HANDLE find) : find_(find) {}
  ~ScopedFind() {
    if (IsValid()) FindClose(find_);
  }
  ScopedFind(const ScopedFind&) = delete;
  ScopedFind& operator=(const ScopedFind&) = delete;
  bool IsValid() const { return find_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return find_; }

 private:
  HANDLE find_;
};

// An icon the program loaded for itself, destroyed with its owner.
class ScopedIcon {
 public:
  explicit ScopedIcon(HICON icon = NULL) : icon_(icon) {}
  ~ScopedIcon() { Reset(NULL); }
  ScopedIcon(const ScopedIcon&) = delete;
  ScopedIcon& operator=(const ScopedIcon&) = delete;

  void Reset(HICON icon) {
    if (icon_ != NULL) DestroyIcon(icon_);
    icon_ = icon;
  }
  HICON Get() const { return icon_; }

 private:
  HICON icon_;
};

// One reference to a COM object.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() : object_(NULL) {}
  ~ComPtr() {
    if (object_ != NULL) object_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* operator->() const { return object_; }
  Interface* Get() const { return object_; }
  // Where a creating call writes the new reference; only for an empty owner.
  void** OutVoid() { return reinterpret_cast<void**>(&object_); }
  Interface** Out() { return &object_; }

 private:
  Interface* object_;
};

// COM on the calling thread for the scope; undone only if it was done, as
// the COM library requires of every successful call, S_FALSE included.
class ScopedComInit {
 public:
  ScopedComInit() : result_(CoInitialize(NULL)) {}
  ~ScopedComInit() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ScopedComInit(const ScopedComInit&) = delete;
  ScopedComInit& operator=(const ScopedComInit&) = delete;

  bool Succeeded() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

// An item list that the shell allocated, freed by the shell's allocator:
// the COM library's would load ole32, and its RPC runtime, for nothing. The
// allocator is taken first, so that a caller can ask for no item that could
// not be freed.
class ShellItemList {
 public:
  ShellItemList() : item_(NULL) {
    if (FAILED(SHGetMalloc(allocator_.Out()))) *allocator_.Out() = NULL;
  }
  ~ShellItemList() {
    if (item_ != NULL && CanFree()) allocator_->Free(item_);
  }
  ShellItemList(const ShellItemList&) = delete;
  ShellItemList& operator=(const ShellItemList&) = delete;

  bool CanFree() const { return allocator_.Get() != NULL; }
  LPITEMIDLIST Get() const { return item_; }
  // Where the shell writes the item, or the item it returned; only for an
  // empty owner whose allocator was found.
  LPITEMIDLIST* Out() { return &item_; }
  void Adopt(LPITEMIDLIST item) { item_ = item; }

 private:
  ComPtr<IMalloc> allocator_;
  LPITEMIDLIST item_;
};

}  // namespace winsvc
