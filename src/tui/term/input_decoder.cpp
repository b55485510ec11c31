/*
 * Collects input in one of two buffers and decodes it as far as it is complete. Outside a paste,
 * bytes gather in pending_ and decode_input takes presses off its front; once a paste starts, the
 * rest moves to paste_ until finish_paste finds the end marker and hands back what follows it.
 * While in_paste_ is set, pending_ is empty. Input that stays incomplete past the deadline is
 * forced out by flush.
 */
#include "tui/term/input_decoder.h"

#include "tui/term/key_sequences.h"

namespace tui {

InputDecoder::InputDecoder(std::chrono::milliseconds escape_timeout) : escape_timeout_(escape_timeout) {}

std::vector<KeyPress> InputDecoder::feed(std::string_view bytes, Clock::time_point now) {
  std::vector<KeyPress> out = timeout(now);
  // Returning before last_input_ is set keeps an empty feed from postponing the deadline.
  if (bytes.empty()) return out;
  last_input_ = now;
  (in_paste_ ? paste_ : pending_).append(bytes);
  decode(out, false);
  return out;
}

std::optional<InputDecoder::Clock::time_point> InputDecoder::deadline() const {
  if (in_paste_) return last_input_ + paste_timeout_;
  if (!pending_.empty()) return last_input_ + escape_timeout_;
  return std::nullopt;
}

std::vector<KeyPress> InputDecoder::timeout(Clock::time_point now) {
  const auto due = deadline();
  // The deadline itself counts as passed: with a timeout of 50 ms, input from time 0 is held at 49
  // ms and flushed at 50.
  if (!due || now < *due) return {};
  return flush();
}

std::vector<KeyPress> InputDecoder::flush() {
  std::vector<KeyPress> out;
  if (in_paste_) {
    // The end marker never came: deliver what did, then decode anything after it afresh.
    in_paste_ = false;
    deliver_paste(out, std::move(paste_));
    paste_.clear();
  }
  decode(out, true);
  return out;
}

void InputDecoder::decode(std::vector<KeyPress>& out, bool final) {
  std::size_t pos = 0;
  for (;;) {
    if (in_paste_) {
      if (!finish_paste(out)) break;
      pos = 0;  // finish_paste moved the bytes after the paste into pending_
      continue;
    }
    if (pos >= pending_.size()) break;
    DecodedInput decoded = decode_input(std::string_view(pending_).substr(pos), final);
    if (!decoded.complete) break;
    pos += decoded.length;
    for (auto& press : decoded.presses) out.push_back(std::move(press));
    if (decoded.starts_paste) {
      in_paste_ = true;
      paste_.assign(pending_, pos);
      // Still holds the count from the previous paste, which would make the search skip the start
      // of this one.
      paste_scanned_ = 0;
      pending_.clear();
      pos = 0;
    }
  }
  pending_.erase(0, pos);
}

// Ends the paste if its end marker has arrived; the bytes after it go back to pending_.
bool InputDecoder::finish_paste(std::vector<KeyPress>& out) {
  // The end marker may be split between two feeds, so the search steps back by one byte less than
  // its length. With a marker of 6 bytes and 100 bytes searched, it resumes at 95.
  const std::size_t from = paste_scanned_ >= PASTE_END.size() ? paste_scanned_ - PASTE_END.size() + 1 : 0;
  const std::size_t end = paste_.find(PASTE_END, from);
  if (end == std::string::npos) {
    paste_scanned_ = paste_.size();
    return false;
  }
  // Must come before the resize, which cuts these bytes off.
  pending_ = paste_.substr(end + PASTE_END.size());
  paste_.resize(end);
  in_paste_ = false;
  deliver_paste(out, std::move(paste_));
  paste_.clear();
  return true;
}

// The whole paste becomes one press carrying the text; an empty paste is reported too.
void InputDecoder::deliver_paste(std::vector<KeyPress>& out, std::string text) {
  out.push_back(KeyPress{Key(KeyCode::BracketedPaste), std::move(text), std::nullopt});
}

}  // namespace tui
