#include "common/text_format.h"

#include "common/utf16.h"

namespace {

class Writer {
 public:
  Writer(char* out, size_t size) : out_(out), size_(size) {}
  void Put(char c) {
    if (length_ + 1 < size_) out_[length_] = c;
    ++length_;
  }
  void Put(const char* text) {
    while (*text) Put(*text++);
  }
  void PutDecimal(int32_t value) {
    // Through unsigned, so that the most negative value has a magnitude.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
      Put('-');
      magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) Put(digits[--count]);
  }
  size_t length() const { return length_; }
  // True while every byte so far made it into out.
  bool Whole() const { return size_ > 0 && length_ < size_; }
  size_t Finish() {
    if (size_ > 0) out_[length_ < size_ ? length_ : size_ - 1] = '\0';
    return length_;
  }

 private:
  char* out_;
  size_t size_;
  size_t length_ = 0;
};

}  // namespace

size_t FormatText(char* out, size_t size, const char* format, const FormatArg* args, size_t count, Utf16Runs* runs) {
  Writer writer(out, size);
  size_t next = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%' || (p[1] != 'd' && p[1] != 's')) {
      writer.Put(*p);
      continue;
    }
    ++p;
    if (next >= count) continue;
    const FormatArg& arg = args[next++];
    if (*p == 'd') {
      writer.PutDecimal(arg.number);
    } else if (arg.text) {
      writer.Put(arg.text);
    } else if (arg.wide && runs != nullptr && writer.Whole()) {
      // Past a cut the text it stood in is gone, and so is its place.
      runs->Add(writer.length(), arg.wide, Utf16Length(arg.wide));
    }
  }
  return writer.Finish();
}
