#pragma once
// A modal message with one "Close" button; a list of texts is cycled on a timer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plok {

class ClosableDialog;

std::shared_ptr<ClosableDialog> show_message(const std::string& title, const std::string& text,
                                             double toggle_interval = 0);
// The text to show in `width` x `height` cells, for texts that may be larger than the screen.
using FitMessage = std::function<std::string(const std::string& text, int width, int height)>;

std::shared_ptr<ClosableDialog> show_message(const std::string& title, const std::vector<std::string>& texts,
                                             double toggle_interval = 0, FitMessage fit = {});

}  // namespace plok
