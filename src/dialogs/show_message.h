#pragma once
// A modal message with one "Close" button; a list of texts is cycled on a timer.
#include <memory>
#include <string>
#include <vector>

namespace plok {

class ClosableDialog;

std::shared_ptr<ClosableDialog> show_message(const std::string& title, const std::string& text,
                                             double toggle_interval = 0);
std::shared_ptr<ClosableDialog> show_message(const std::string& title, const std::vector<std::string>& texts,
                                             double toggle_interval = 0);

}  // namespace plok
