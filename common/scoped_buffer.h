// Room for a number of elements for a scope: in the object itself when they
// are few, as the texts of tips, captions and fields are, and on the heap
// otherwise. Every buffer whose size is only known at run time is one of
// these, so that no early return can leave one behind.
#pragma once
#include <stddef.h>

template <typename T, size_t kLocalCount>
class ScopedBuffer {
 public:
  explicit ScopedBuffer(size_t count = 0) : data_(local_), capacity_(kLocalCount) { Reserve(count); }
  ~ScopedBuffer() { Release(); }
  ScopedBuffer(const ScopedBuffer&) = delete;
  ScopedBuffer& operator=(const ScopedBuffer&) = delete;

  // Room for at least count elements. What the buffer held is kept only when
  // it already had the room.
  void Reserve(size_t count) {
    if (count <= capacity_) return;
    Release();
    data_ = new T[count];
    capacity_ = count;
  }

  T* Get() { return data_; }
  const T* Get() const { return data_; }
  size_t capacity() const { return capacity_; }
  bool IsLocal() const { return data_ == local_; }

 private:
  void Release() {
    if (data_ != local_) delete[] data_;
    data_ = local_;
    capacity_ = kLocalCount;
  }

  T* data_;
  size_t capacity_;
  T local_[kLocalCount];
};
