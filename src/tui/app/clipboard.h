/*
 * Defines the clipboard interface and an implementation that keeps the data in memory. Text set
 * without a type goes through the virtual set_data() as Characters, so an implementation handles
 * both in one place.
 */
#pragma once
// Where cut and copied text goes.
#include <string>

#include "tui/text/document.h"

namespace tui {

struct ClipboardData {
  std::u32string text;
  SelectionType type = SelectionType::Characters;
  bool operator==(const ClipboardData&) const = default;
};

class Clipboard {
 public:
  virtual ~Clipboard();
  virtual void set_data(const ClipboardData& data) = 0;
  virtual ClipboardData get_data() = 0;
  void set_text(std::u32string text) { set_data({std::move(text), SelectionType::Characters}); }
};

class InMemoryClipboard : public Clipboard {
 public:
  void set_data(const ClipboardData& data) override { data_ = data; }
  ClipboardData get_data() override { return data_; }

 private:
  // Empty text of type Characters until the first set_data().
  ClipboardData data_;
};

}  // namespace tui
