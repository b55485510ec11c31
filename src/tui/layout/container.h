#pragma once
// Base of every element of the layout tree. Layout runs in two steps: each element states its
// size requirements (preferred_width / preferred_height), then the parent hands it a rectangle
// and it draws itself there (write_to_screen).
#include <memory>
#include <string>
#include <vector>

#include "tui/layout/dimension.h"
#include "tui/layout/render_context.h"

namespace tui {

class KeyBindings;
class Container;
using ContainerPtr = std::shared_ptr<Container>;

class Container {
 public:
  virtual ~Container();

  virtual Dimension preferred_width(int max_available) = 0;
  virtual Dimension preferred_height(int width, int max_available) = 0;
  virtual void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) = 0;

  // The elements inside, as far as they are currently shown (focus walks only these).
  virtual std::vector<ContainerPtr> children() const { return {}; }
  // All elements inside, hidden ones too (the focus may rest in a hidden element).
  virtual std::vector<ContainerPtr> all_children() const { return children(); }
  // A modal element keeps the focus and the key look-up inside itself.
  virtual bool is_modal() const { return false; }

  const std::shared_ptr<KeyBindings>& key_bindings() const { return key_bindings_; }
  void set_key_bindings(std::shared_ptr<KeyBindings> bindings) { key_bindings_ = std::move(bindings); }

 private:
  std::shared_ptr<KeyBindings> key_bindings_;
};

// A container that stands for another one (widgets built from several elements).
class Wrapper : public Container {
 public:
  explicit Wrapper(ContainerPtr inner = nullptr) : inner_(std::move(inner)) {}
  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override;

 protected:
  void set_inner(ContainerPtr inner) { inner_ = std::move(inner); }
  const ContainerPtr& inner() const { return inner_; }

 private:
  ContainerPtr inner_;
};

}  // namespace tui
