#pragma once
// A modal dialog shown as a float over the screen: it takes the focus while open, gives it back
// when it closes, and can cycle its text on a timer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/text_update_thread.h"
#include "tui/app/future.h"
#include "tui/layout/container.h"
#include "tui/widgets/dialog.h"

namespace plok {

class ClosableDialog : public tui::Wrapper, public std::enable_shared_from_this<ClosableDialog> {
 public:
  // With toggle texts and a non-zero interval the text thread starts at once.
  ClosableDialog(std::optional<std::vector<std::string>> toggle_texts, double toggle_interval,
                 tui::DialogOptions options);
  ClosableDialog(const ClosableDialog&) = delete;
  ClosableDialog& operator=(const ClosableDialog&) = delete;

  // Shows the dialog at the event loop's next turn; callable from any thread.
  void show();
  // Stops the text thread and resolves `future`; closing twice does nothing. Any thread.
  void close();

  tui::Future future;
  std::shared_ptr<tui::Dialog> dialog;
  std::unique_ptr<TextUpdateThread> text_update_thread;

 private:
  void show_now();
};

}  // namespace plok
