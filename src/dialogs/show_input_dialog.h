#pragma once
// A small dialog that asks for one line of text and hands the answer to its caller, which either
// takes it (the dialog closes) or says why it cannot (the reason shows in the dialog).
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plok {

class ClosableDialog;

// Returns why the answer cannot be used, or nothing when it was used.
using AnswerHandler = std::function<std::optional<std::string>(const std::string& answer)>;

struct InputDialogOptions {
  std::string title;
  std::string prompt;
  AnswerHandler on_answer;
};

// Enter in the field or the "OK" button hands over the answer; Esc or "Cancel" closes the
// dialog without one.
std::shared_ptr<ClosableDialog> show_input_dialog(InputDialogOptions options);

}  // namespace plok
