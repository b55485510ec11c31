#pragma once
// Fixture that shrinks rope leaves so a few hundred characters make a deep tree.
#include <gtest/gtest.h>

#include "tui/text/text.h"

class SmallLeaves : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = tui::Text::max_leaf_bytes();
    tui::Text::set_max_leaf_bytes(8);
  }
  void TearDown() override { tui::Text::set_max_leaf_bytes(saved_); }

 private:
  std::size_t saved_ = 0;
};
