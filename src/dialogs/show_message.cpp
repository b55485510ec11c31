/*
 * Shows a text with a "Close" button, for either one fixed text or several shown in turn. Both
 * public overloads end in build_and_show, which passes the texts and the interval on to
 * ClosableDialog. That class decides whether a text thread runs.
 */
#include "dialogs/show_message.h"

#include "dialogs/closable_dialog.h"
#include "tui/layout/split.h"
#include "tui/text/text.h"
#include "tui/widgets/button.h"
#include "tui/widgets/label.h"

namespace plok {
namespace {

constexpr int MESSAGE_WIDTH = 80;

std::shared_ptr<ClosableDialog> build_and_show(const std::string& title, const std::string& first_text,
                                               std::optional<std::vector<std::string>> toggle_texts,
                                               double toggle_interval) {
  auto label = std::make_shared<tui::Label>(tui::to_u32(first_text));
  auto body = std::make_shared<tui::HSplit>(std::vector<tui::ContainerPtr>{label});
  auto close_button = std::make_shared<tui::Button>(U"Close");
  tui::DialogOptions options;
  options.title = tui::to_u32(title);
  options.body = body;
  options.buttons = {close_button};
  options.width = MESSAGE_WIDTH;
  options.modal = true;
  auto dialog = std::make_shared<ClosableDialog>(std::move(toggle_texts), toggle_interval, std::move(options));
  // The dialog owns this button, so a shared pointer in its handler would keep both alive for
  // good.
  close_button->set_handler([weak = std::weak_ptr<ClosableDialog>(dialog)] {
    if (const auto d = weak.lock()) d->close();
  });
  dialog->show();
  return dialog;
}

}  // namespace

std::shared_ptr<ClosableDialog> show_message(const std::string& title, const std::string& text,
                                             double toggle_interval) {
  // Without toggle texts no thread starts, whatever the interval.
  return build_and_show(title, text, std::nullopt, toggle_interval);
}

std::shared_ptr<ClosableDialog> show_message(const std::string& title, const std::vector<std::string>& texts,
                                             double toggle_interval) {
  // An empty list gives an empty label, as front() needs at least one element.
  return build_and_show(title, texts.empty() ? std::string() : texts.front(), texts, toggle_interval);
}

}  // namespace plok
