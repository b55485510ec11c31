/*
 * Replaces one match or all of them in the main buffer, with the query and the replacement read
 * once at the start. The cursor first moves to a match, and the change then runs inside
 * run_refusing_read_only(), after require_writable(). Both ways save the undo state before they
 * touch the text.
 */
#include "toolbars/replace_match.h"

#include <string>

#include "extras/mind_blown.h"
#include "globals.h"
#include "toolbars/find_replace_toolbars.h"
#include "tui/text/buffer.h"
#include "tui/widgets/text_area.h"
#include "util/editing/editing_primitives.h"
#include "util/editing/focus_access.h"

namespace plok {
namespace {

std::u32string replace_text() {
  return globals.replace_toolbar_text_field ? globals.replace_toolbar_text_field->buffer().text().to_u32()
                                            : std::u32string();
}

// The text with every match replaced, built from the untouched stretches between the matches.
tui::Text with_all_replaced(const FindMatches& matches, std::u32string_view replacement) {
  const tui::Text& text = matches.text();
  const std::string replacement_utf8 = tui::to_utf8(replacement);
  tui::TextBuilder builder;
  // End of the part already copied. Replacing "-" by "+" in "a-b-c" has starts 1 and 3: "a+" with
  // `done` 2, "b+" with `done` 4, then the tail "c". The starts must ascend without overlapping.
  tui::Index done = 0;
  for (const tui::Index start : matches.starts()) {
    builder.append(text.utf8(done, start - done));
    builder.append(replacement_utf8);
    done = start + matches.query().text.size();
  }
  builder.append(text.utf8(done, text.size() - done));
  return builder.build();
}

void replace_all_matches(tui::Buffer& buffer, const FindQuery& query, std::u32string_view replacement) {
  const auto matches = find_matches(buffer.text(), query);
  buffer.save_to_undo_stack();
  buffer.set_text(with_all_replaced(*matches, replacement), buffer.cursor_position());
}

// The cursor must already stand at the start of the match, because the range to delete is counted
// from there.
void replace_current(tui::Buffer& buffer, const FindQuery& query, std::u32string_view replacement) {
  buffer.save_to_undo_stack();
  select_range(buffer, buffer.cursor_position(), buffer.cursor_position() + query.text.size());
  delete_selection(buffer);
  update_find_toolbar_if_visible();
  buffer.insert_text(replacement);
  move_cursor_to_next_match(true);
}

}  // namespace

void replace_match(bool replace_all) {
  const FindQuery query = get_find_query();
  const std::u32string replacement = replace_text();
  // Case matters here: without it, "foo" also finds "Foo", and the replacement would still change
  // the text.
  if (query.text == replacement && query.match_case && count_find_matches() > 0) {
    show_mind_blown_animation();
    return;
  }
  if (!move_cursor_to_next_match(true)) return;
  tui::Buffer& buffer = focus::main_buffer();
  run_refusing_read_only([&] {
    require_writable(buffer);
    if (replace_all) {
      replace_all_matches(buffer, query, replacement);
    } else {
      replace_current(buffer, query, replacement);
    }
  });
}

}  // namespace plok
