// The dialogs of a test binary open on a desktop of their own. Under Wine it
// is made a virtual desktop of 1024 x 768: hiding or destroying a window
// there does not wait on the X server (two seconds a window otherwise), and
// nothing lands on the screen an end-to-end test looks at.
#pragma once
#include <gtest/gtest.h>

class OwnDesktop : public testing::Environment {
 public:
  explicit OwnDesktop(const char* name) : name_(name) {}
  void SetUp() override;

 private:
  const char* name_;
};
