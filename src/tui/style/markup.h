#pragma once
// Markup text: tags name style classes, e.g. "<git-added>█</git-added> ". Nested tags combine
// into "class:a class:b"; text outside any tag gets the style "". The entities &lt; &gt; &amp;
// &quot; &apos; and numeric ones (&#65; &#x41;) are decoded. Anything that is not well-formed
// markup (a stray "<", a closing tag that closes nothing open) stays as literal text.
#include <string_view>

#include "tui/style/fragment.h"

namespace tui {

Fragments parse_markup(std::string_view markup);

}  // namespace tui
