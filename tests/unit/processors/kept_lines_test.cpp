// Lines kept from earlier frames: after every step of a sequence of edits, cursor moves,
// selections, find changes and resizes, the frame of a control that reuses lines equals the
// frame of a fresh control that processes every line.
#include <gtest/gtest.h>

#include <functional>

#include "drawn_line.h"
#include "find_toolbar_fields.h"
#include "globals.h"
#include "lexers/lexer_kind.h"
#include "processors/processor_chain.h"
#include "syntax/registry.h"
#include "tui/widgets/checkbox.h"
#include "tui/widgets/text_area.h"

namespace plok {
namespace {

// Runs scripted steps on one buffer and, after each, draws it with a long-lived control that keeps
// lines and with a new one that keeps none. Any difference means a kept line was used after
// something it depends on had changed. The sample mixes what the processors and the lexer treat
// specially: tabs, trailing blanks, a control character, a combining mark at a line start,
// brackets and comments.
constexpr std::string_view CODE =
    "int main(void) {\n"
    "\tint x = f(a, (b));  \n"
    "  // TODO: x x\n"
    "  return x;\x01\n"
    "}\n"
    "\xcc\x81mark  and  spaces\n"
    "/* x */ int y = x;\n";

struct Frame {
  std::vector<std::pair<std::string, std::u32string>> lines;  // style and text of each fragment
  std::optional<tui::Point> cursor;
  bool operator==(const Frame&) const = default;
};

// Reads every line of the content, not just those that fit the height, so a stale line below the
// visible part is found too.
Frame frame_of(tui::BufferControl& control, int width, int height) {
  const tui::UIContent content = control.create_content(width, height);
  Frame frame{{}, content.cursor};
  for (std::size_t row = 0; row < content.line_count; ++row) {
    for (const tui::Fragment& f : content.get_line(row)) frame.lines.emplace_back(f.style, f.text);
    // Marks the line's end. Without it, fragments that slipped from one line to the next could
    // still compare equal.
    frame.lines.emplace_back("", U"\n");
  }
  return frame;
}

std::string shown(const Frame& frame) {
  std::string out;
  for (const auto& [style, text] : frame.lines) out += (text == U"\n" ? "\n" : "[" + style + "]" + tui::to_utf8(text));
  return out;
}

// What a step may change. The size is read again after each step, so a resize takes effect in the
// very next frame of both controls.
struct Session {
  std::shared_ptr<tui::Buffer> buffer = std::make_shared<tui::Buffer>();
  int width = 80;
  int height = 20;

  void find(std::string_view text, bool match_case = false) {
    globals.show_find_window = true;
    globals.find_toolbar_text_field->buffer().set_text(tui::Text(text));
    globals.find_toolbar_match_case_checkbox->set_checked(match_case);
  }
  // The column is added to the line's start without a limit, so one beyond the line's end would
  // land in a later line.
  void go(std::size_t row, std::size_t column) {
    buffer->set_cursor_position(buffer->text().line_start(row) + column);
  }
};

using Step = std::function<void(Session&)>;

struct Sequence {
  std::string name;
  std::vector<Step> steps;
};

void PrintTo(const Sequence& s, std::ostream* out) { *out << s.name; }

class KeptLines : public ::testing::TestWithParam<Sequence> {
 protected:
  FindToolbarFields find_fields_;
};

// Both controls get the same processors and the same kind of lexer, which leaves the reuse of
// lines as their only difference.
std::shared_ptr<tui::BufferControl> control_of(const std::shared_ptr<tui::Buffer>& buffer, bool reuse_lines) {
  tui::BufferControlOptions options;
  options.processors = main_text_area_processors();
  options.lexer = make_lexer(syntax::Registry::instance().by_id("c"));
  options.reuse_lines = reuse_lines;
  return std::make_shared<tui::BufferControl>(buffer, std::move(options));
}

TEST_P(KeptLines, FrameEqualsOneBuiltAfresh) {
  Session session;
  session.buffer->set_text(tui::Text(CODE), 0);
  // Declared before the access object that refers to it, so it is destroyed after it.
  testing::OneBufferScreen screen(session.buffer);
  const ScopedScreenAccess access(screen);
  const auto kept = control_of(session.buffer, true);
  // Draws once before the first step. Otherwise that step would find no kept lines and could not
  // show a stale one.
  frame_of(*kept, session.width, session.height);
  std::size_t step = 0;
  for (const Step& act : GetParam().steps) {
    act(session);
    ++step;
    const Frame expected = frame_of(*control_of(session.buffer, false), session.width, session.height);
    const Frame got = frame_of(*kept, session.width, session.height);
    // Stops at the first difference, since later steps build on the same buffer and the same kept
    // lines.
    ASSERT_EQ(got, expected) << "after step " << step << "\n--- kept:\n" << shown(got) << "--- fresh:\n" << shown(expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeptLines,
    ::testing::Values(
        Sequence{"OpeningAndClosingACommentRecoloursTheLinesBelow",
                 {[](Session& s) { s.go(1, 1); }, [](Session& s) { s.buffer->insert_text(U"/"); },
                  [](Session& s) { s.buffer->insert_text(U"*"); }, [](Session& s) { s.go(3, 2); },
                  [](Session& s) { s.buffer->insert_text(U"*/"); }, [](Session& s) { s.buffer->delete_before_cursor(2); },
                  [](Session& s) { s.go(1, 1); }, [](Session& s) { s.buffer->delete_after_cursor(2); }}},
        Sequence{"CursorOverBracketsAndWords",
                 {[](Session& s) { s.go(0, 8); }, [](Session& s) { s.go(0, 9); }, [](Session& s) { s.go(1, 14); },
                  [](Session& s) { s.go(1, 6); }, [](Session& s) { s.go(2, 12); }, [](Session& s) { s.go(3, 9); },
                  [](Session& s) { s.go(4, 0); }, [](Session& s) { s.go(4, 1); }, [](Session& s) { s.go(1, 2); }}},
        Sequence{"SelectionAcrossLines",
                 {[](Session& s) { s.go(1, 3); },
                  [](Session& s) { s.buffer->start_selection(); },
                  [](Session& s) { s.go(3, 4); }, [](Session& s) { s.go(1, 5); }, [](Session& s) { s.go(0, 16); },
                  [](Session& s) { s.buffer->exit_selection(); }}},
        Sequence{"FindTextTypedToggledAndHidden",
                 {[](Session& s) { s.find("x"); }, [](Session& s) { s.find("x;"); }, [](Session& s) { s.go(3, 9); },
                  [](Session& s) { s.go(3, 10); }, [](Session& s) { s.find("INT", true); },
                  [](Session& s) { s.find("INT", false); }, [](Session&) { globals.show_find_window = false; },
                  [](Session& s) { s.find(""); }}},
        Sequence{"ResizesAndTyping",
                 {[](Session& s) { s.width = 10; }, [](Session& s) { s.height = 3; },
                  [](Session& s) { s.buffer->insert_text(U"\t\t"); }, [](Session& s) { s.width = 120; },
                  [](Session& s) { s.buffer->insert_text(U"  "); }}},
        Sequence{"LinesInsertedAndRemovedAbove",
                 {[](Session& s) { s.buffer->newline(); }, [](Session& s) { s.buffer->insert_text(U"/* x"); },
                  [](Session& s) { s.buffer->newline(); }, [](Session& s) { s.buffer->insert_text(U"*/ (x"); },
                  [](Session& s) { s.buffer->delete_before_cursor(6); }, [](Session& s) { s.buffer->undo(); },
                  [](Session& s) { s.buffer->set_text(tui::Text(CODE), 0); }}}));

}  // namespace
}  // namespace plok
