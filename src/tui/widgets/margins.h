#pragma once
// The text area's own margins: line numbers and a scrollbar.
#include "tui/layout/margin.h"

namespace tui {

// Right-aligned line numbers counted from 1, then a blank; continuation rows stay empty.
class NumberedMargin : public Margin {
 public:
  int width(const Document& document) override;
  Fragments create_margin(const WindowRenderInfo& info, int width, int height) override;
};

// One column: the background, and a thumb standing for the visible part of the text.
class ScrollbarMargin : public Margin {
 public:
  int width(const Document&) override { return 1; }
  Fragments create_margin(const WindowRenderInfo& info, int width, int height) override;
};

}  // namespace tui
