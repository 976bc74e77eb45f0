// What the tables of schedule cases are made of: the slots a row sets, and
// the name gtest shows for a row.
#pragma once
#include <ctype.h>
#include <gtest/gtest.h>

#include <string>

#include "scheduler/core/schedule.h"

const ScheduleSlot kOff = {0, 0, 0, 0};

inline ScheduleSlot On(int32_t hour, int32_t minute, EndAction action) { return {1, hour, minute, action}; }

// The row's own name, each character a test name may not hold made '_', so
// that a failing row can be run alone by the name it is listed under.
struct RowName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    std::string name = info.param.name;
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
  }
};
