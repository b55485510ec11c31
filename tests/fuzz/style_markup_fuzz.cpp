// Style strings and markup come from settings and from the program's own texts. Parses the
// input as markup, as a style string and as a colour, and resolves it through a style table
// whose rules are taken from the input's lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/style/markup.h"
#include "tui/style/style.h"
#include "tui/style/style_attrs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const tui::Fragments fragments = tui::parse_markup(input);
  (void)tui::parse_style_string(input);
  (void)tui::parse_colour(input);

  // "key=value" lines become rules; the rest of the text is resolved against them.
  std::vector<tui::Style::Rule> rules;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const std::string_view line = input.substr(start, end - start);
    if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      rules.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    start = end + 1;
  }
  const tui::MergedStyle style({tui::Style(rules), tui::Style({{"", input.size() > 3 ? "bold" : ""}})});
  (void)style.resolve(input);
  (void)style.resolve_attrs(input);
  for (const tui::Fragment& fragment : fragments) (void)style.resolve(fragment.style);
  return 0;
}
