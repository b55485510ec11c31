#pragma once
// Replacing occurrences of the find text by the replace field's text, taken literally.

namespace plok {

// Replaces the occurrence at or after the cursor (wrapping to the first) and moves on to the
// next one; with `replace_all`, every match in one undoable change. Replacing a text by itself
// with "Match Case" on plays the mind-blown animation instead and changes nothing.
void replace_match(bool replace_all = false);

}  // namespace plok
