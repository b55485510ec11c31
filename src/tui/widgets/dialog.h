#pragma once
// A dialog: a framed body with a title and a row of buttons, meant to be shown in a float.
#include <functional>

#include "tui/layout/container.h"
#include "tui/widgets/button.h"

namespace tui {

struct DialogOptions {
  std::u32string title{};
  ContainerPtr body{};
  std::vector<std::shared_ptr<Button>> buttons{};
  std::optional<int> width{};  // preferred width of the frame
  bool modal = true;
  std::function<void()> on_close{};  // called by close()
};

class Dialog : public Wrapper {
 public:
  explicit Dialog(DialogOptions options);

  Dimension preferred_width(int max_available) override;
  bool is_modal() const override { return options_.modal; }

  const ContainerPtr& body() const { return options_.body; }
  const std::vector<std::shared_ptr<Button>>& buttons() const { return options_.buttons; }
  void set_title(std::u32string title);
  void close() const;

 private:
  DialogOptions options_;
  std::shared_ptr<class Frame> frame_;
};

}  // namespace tui
