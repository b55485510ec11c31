/*
 * Wraps a single element in further containers that can be nested in any order. Frame, Box and
 * Shadow take cells for themselves and so answer the size questions with the body's size plus
 * their own, while Styled leaves sizes to Wrapper and changes just the style handed down when
 * drawing. Bodies are held by shared pointer, so a caller can keep one and go on changing it.
 */
#pragma once
// Decorations around an element: a border with a title, padding, a shadow.
#include "tui/layout/container.h"

namespace tui {

class Frame : public Container {
 public:
  // The body is used without a null check when measuring and drawing, so it must be set. Key
  // bindings are attached only when given.
  explicit Frame(ContainerPtr body, std::u32string title = {}, std::string style = {},
                 std::shared_ptr<KeyBindings> key_bindings = nullptr);

  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override { return {body_}; }

  // Measuring and drawing read the title afresh, so a new one needs no rebuilding, though it may
  // change the width the frame asks for.
  void set_title(std::u32string title) { title_ = std::move(title); }
  const std::u32string& title() const { return title_; }
  const ContainerPtr& body() const { return body_; }

 private:
  ContainerPtr body_;
  std::u32string title_;
  std::string style_;
};

// Blank space around an element.
class Box : public Container {
 public:
  // The order is left, right, top, bottom: 1, 1, 1, 0 leaves the bottom edge without padding.
  Box(ContainerPtr body, int padding_left, int padding_right, int padding_top = 0, int padding_bottom = 0,
      std::string style = {});

  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override { return {body_}; }

 private:
  ContainerPtr body_;
  int left_, right_, top_, bottom_;
  std::string style_;
};

// Adds a style for everything inside, without drawing anything itself.
class Styled : public Wrapper {
 public:
  Styled(ContainerPtr body, std::string style) : Wrapper(std::move(body)), style_(std::move(style)) {}
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override {
    // The style is joined after the parent's and passed on, so whatever the body resolves starts
    // from both.
    Wrapper::write_to_screen(ctx, rect, join_styles(parent_style, style_));
  }

 private:
  std::string style_;
};

// A shadow one cell to the right and below the element ("class:shadow").
class Shadow : public Container {
 public:
  explicit Shadow(ContainerPtr body) : body_(std::move(body)) {}

  Dimension preferred_width(int max_available) override;
  Dimension preferred_height(int width, int max_available) override;
  void write_to_screen(RenderContext& ctx, const Rect& rect, const std::string& parent_style) override;
  std::vector<ContainerPtr> children() const override { return {body_}; }

 private:
  ContainerPtr body_;
};

}  // namespace tui
