/*
 * Feeds raw terminal bytes to an InputDecoder and checks the key presses that come back. feed()
 * returns the presses that are already settled, timeout() releases what was held back once its
 * deadline is reached, and deadline() tells whether something is still held. The tests pass the
 * time in as offsets from t0, so none of them has to sleep. Tables and exact scenarios cover known
 * input; two further tests cut random and fixed input into pieces and check that no byte is lost
 * and that the cut changes no key.
 */
#include "tui/term/input_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "tui/term/key_sequences.h"

namespace tui {
namespace {

using namespace std::chrono_literals;
using Clock = InputDecoder::Clock;

const Clock::time_point t0{};

std::string names(const std::vector<KeyPress>& presses) {
  std::string out;
  for (const auto& p : presses) out += (out.empty() ? "" : " ") + key_name(p.key);
  return out;
}

// Everything the decoder produces once the input is over.
std::vector<KeyPress> decode_all(std::string_view bytes) {
  InputDecoder decoder;
  auto presses = decoder.feed(bytes, t0);
  // An hour is past both the escape and the paste timeout, so a held Escape, a partial sequence or
  // an open paste comes out here. Without this step a lone \x1b would give no press at all.
  for (auto& p : decoder.timeout(t0 + 1h)) presses.push_back(std::move(p));
  return presses;
}

TEST(InputDecoder, DecodesKeysAndSequences) {
  // Bytes first, names second. The number after the semicolon is 1 plus the sum of Shift 1, Alt 2
  // and Ctrl 4, so 1;6B carries 6 - 1 = 5 and reads Ctrl+Shift+Down. The NUL case states its
  // length because a string built from the bare literal would stop at the zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"a", "a"},
      {"\xC3\xA9\xE4\xB8\xAD", "é 中"},
      {"\x01\x13\x1a", "Ctrl+A Ctrl+S Ctrl+Z"},
      {std::string("\0", 1), "Ctrl+Space"},
      {"\t\r\n", "Tab Enter Ctrl+J"},
      {"\x7f\x08", "Backspace Backspace"},
      {"\x1f\x1c", "Ctrl+_ Ctrl+\\"},
      // xterm
      {"\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F", "Up Down Right Left Home End"},
      {"\x1b[1;5D\x1b[1;2C\x1b[1;5A\x1b[1;6B", "Ctrl+Left Shift+Right Ctrl+Up Ctrl+Shift+Down"},
      {"\x1b[1;5H\x1b[1;5F\x1b[1;2H", "Ctrl+Home Ctrl+End Shift+Home"},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "Insert Delete PageUp PageDown"},
      {"\x1b[5;2~\x1b[6;5~\x1b[3;3~", "Shift+PageUp Ctrl+PageDown Alt+Delete"},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~", "F1 F2 F3 F4 F5"},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", "F6 F7 F8 F9 F10 F11 F12"},
      {"\x1b[1;2P\x1b[13;5~", "Shift+F1 Ctrl+F3"},
      {"\x1bOA\x1bOH\x1bOF\x1bO5C", "Up Home End Ctrl+Right"},
      {"\x1b[Z", "Shift+Tab"},
      // rxvt and the linux console
      {"\x1b[[A\x1b[[E\x1b[11~", "F1 F5 F1"},
      {"\x1b[7~\x1b[8~\x1b[1~\x1b[4~", "Home End Home End"},
      {"\x1b[a\x1b[d\x1bOa\x1bOc", "Shift+Up Shift+Left Ctrl+Up Ctrl+Right"},
      {"\x1b[5^\x1b[6$\x1b[7@", "Ctrl+PageUp Shift+PageDown Ctrl+Shift+Home"},
      // Escape with other bytes: Escape, then those bytes as they are
      {"\x1b", "Escape"},
      {"\x1b\x1b", "Escape Escape"},
      {"\x1bx", "Escape x"},
      {"\x1b\x1b[A", "Escape Up"},
      {"\x1b[1;5o", "Escape [ 1 ; 5 o"},
      {"\x1bO5o", "Escape O 5 o"},
      {"\x1b[99~\x1b[?1;2c", "Escape [ 9 9 ~ Escape [ ? 1 ; 2 c"},
      {"\x1b[12\x01", "Escape [ 1 2 Ctrl+A"},
      {"\x1b[", "Escape ["},
      {"\x1bO", "Escape O"},
      {"\x1b[[", "Escape [ ["},
      // invalid UTF-8: one replacement press per bad byte
      {"\xff\xC3(", "\xEF\xBF\xBD \xEF\xBF\xBD ("},
      {"\xE4\xB8", "\xEF\xBF\xBD \xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
  };
  // This compares keys alone; the bytes that a press carries are checked by the tests below.
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(names(decode_all(bytes)), expected) << bytes;
}

TEST(InputDecoder, KnownSequenceDataIsTheRawSequence) {
  // Nine presses: Ctrl+Left, q and Ctrl+_ make three, then the unknown sequence falls apart into
  // Escape and the six characters [1;5o.
  const auto presses = decode_all("\x1b[1;5Dq\x1f\x1b[1;5o");
  ASSERT_EQ(presses.size(), 9u);
  EXPECT_EQ(presses[0].data, "\x1b[1;5D");
  EXPECT_EQ(presses[1].data, "q");
  EXPECT_TRUE(presses[1].is_typed_character());
  EXPECT_EQ(presses[2].key, Key(U'_', Ctrl));
  EXPECT_EQ(presses[2].data, "\x1f");
  EXPECT_EQ(presses[3].data, "\x1b");
  // What follows an unknown sequence reads as typed characters, so a handler can match them.
  for (std::size_t i = 4; i < 9; ++i) {
    EXPECT_EQ(key_name(presses[i].key), presses[i].data);
    EXPECT_TRUE(presses[i].is_typed_character());
  }
}

TEST(InputDecoder, DecodesSgrMouse) {
  struct Case {
    std::string bytes;
    MouseEventType type;
    MouseButton button;
    int x, y;
    std::uint8_t mods;
  };
  // The first number is a button code with flags added: 20 is left (0) plus Shift (4) plus Ctrl
  // (16), 9 is middle (1) plus Alt (8), and 32 marks motion. Columns and rows count from 1 on the
  // wire and from 0 in the event. The last two cases use the older form of three bytes, each
  // offset by 32: in "#%'" the bytes 35, 37 and 39 give code 3 (release), x 5 - 1 = 4 and y 7 - 1
  // = 6.
  const Case cases[] = {
      {"\x1b[<0;1;1M", MouseEventType::Down, MouseButton::Left, 0, 0, NoMod},
      {"\x1b[<0;10;5m", MouseEventType::Up, MouseButton::Left, 9, 4, NoMod},
      {"\x1b[<2;3;4M", MouseEventType::Down, MouseButton::Right, 2, 3, NoMod},
      {"\x1b[<32;120;40M", MouseEventType::Drag, MouseButton::Left, 119, 39, NoMod},
      {"\x1b[<35;2;2M", MouseEventType::Move, MouseButton::None, 1, 1, NoMod},
      {"\x1b[<64;7;8M", MouseEventType::ScrollUp, MouseButton::None, 6, 7, NoMod},
      {"\x1b[<65;7;8M", MouseEventType::ScrollDown, MouseButton::None, 6, 7, NoMod},
      {"\x1b[<20;1;1M", MouseEventType::Down, MouseButton::Left, 0, 0, Ctrl | Shift},
      {"\x1b[<9;1;1M", MouseEventType::Down, MouseButton::Middle, 0, 0, Alt},
      {"\x1b[M !!", MouseEventType::Down, MouseButton::Left, 0, 0, NoMod},
      {"\x1b[M#%'", MouseEventType::Up, MouseButton::None, 4, 6, NoMod},
  };
  for (const auto& c : cases) {
    const auto presses = decode_all(c.bytes);
    ASSERT_EQ(presses.size(), 1u) << c.bytes;
    const KeyPress& p = presses[0];
    EXPECT_EQ(p.key, Key(KeyCode::Mouse));
    EXPECT_EQ(p.data, c.bytes);
    // Must hold before the lines below dereference the event.
    ASSERT_TRUE(p.mouse);
    EXPECT_EQ(p.mouse->type, c.type) << c.bytes;
    EXPECT_EQ(p.mouse->button, c.button) << c.bytes;
    EXPECT_EQ(p.mouse->x, c.x) << c.bytes;
    EXPECT_EQ(p.mouse->y, c.y) << c.bytes;
    EXPECT_EQ(p.mouse->mods, c.mods) << c.bytes;
  }
  // With two numbers instead of three it is no mouse report, so it comes out like any unknown
  // sequence.
  EXPECT_EQ(names(decode_all("\x1b[<1;2M")), "Escape [ < 1 ; 2 M");
}

TEST(InputDecoder, LoneEscapeWaitsForTheTimeout) {
  InputDecoder decoder(50ms);
  EXPECT_TRUE(decoder.feed("\x1b", t0).empty());
  ASSERT_TRUE(decoder.deadline());
  EXPECT_EQ(*decoder.deadline(), t0 + 50ms);
  // The deadline itself counts as expired: 49 ms still waits, 50 ms releases the Escape.
  EXPECT_TRUE(decoder.timeout(t0 + 49ms).empty());
  EXPECT_EQ(names(decoder.timeout(t0 + 50ms)), "Escape");
  EXPECT_FALSE(decoder.deadline());

  // Bytes that arrive in time complete the sequence, also one byte at a time.
  EXPECT_TRUE(decoder.feed("\x1b", t0).empty());
  EXPECT_TRUE(decoder.feed("[1;", t0 + 20ms).empty());
  // The wait restarts with the latest bytes: 20 ms + 50 ms = 70 ms, so the feed at 40 ms is in
  // time.
  EXPECT_EQ(*decoder.deadline(), t0 + 70ms);
  EXPECT_EQ(names(decoder.feed("5D", t0 + 40ms)), "Ctrl+Left");

  // A feed after the deadline first reports the stale Escape on its own.
  decoder.feed("\x1b", t0);
  // 60 ms is past the 50 ms limit, so [A can no longer turn into Up and reads as two plain keys.
  EXPECT_EQ(names(decoder.feed("[A", t0 + 60ms)), "Escape [ A");

  // Going back to t0 works because nothing is held at this point. The longer limit applies to the
  // next feed: ESC O may still become F1, and at 100 ms it is kept where 50 ms would have released
  // it.
  decoder.set_escape_timeout(200ms);
  decoder.feed("\x1bO", t0);
  EXPECT_TRUE(decoder.timeout(t0 + 100ms).empty());
  EXPECT_EQ(names(decoder.feed("P", t0 + 150ms)), "F1");
}

TEST(InputDecoder, Utf8CharacterSplitAcrossFeeds) {
  InputDecoder decoder;
  EXPECT_TRUE(decoder.feed("\xF0\x9F", t0).empty());
  EXPECT_TRUE(decoder.feed("\x98", t0).empty());
  const auto presses = decoder.feed("\x80z", t0);
  ASSERT_EQ(presses.size(), 2u);
  // The payload bits of the four bytes are 0, 0x1F, 0x18 and 0, and 0x1F000 + 0x600 = 0x1F600. The
  // data must hold all four bytes although they came in three feeds.
  EXPECT_EQ(presses[0].key, Key(char32_t{0x1F600}));
  EXPECT_EQ(presses[0].data, "\xF0\x9F\x98\x80");
}

TEST(InputDecoder, BracketedPasteIsOnePressWithTheRawText) {
  InputDecoder decoder;
  // Just the a is reported. The final \x1b could begin the end marker, so it has to be remembered
  // across feeds.
  EXPECT_EQ(names(decoder.feed("a\x1b[200~line\r\n\x1b[A\x1b", t0)), "a");
  EXPECT_TRUE(decoder.feed("[20", t0 + 10ms).empty());  // looks like the end, is not yet
  EXPECT_TRUE(decoder.feed("0~x\x1b[2", t0 + 20ms).empty());
  const auto presses = decoder.feed("01~b", t0 + 30ms);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].key, Key(KeyCode::BracketedPaste));
  // Inside a paste, escape sequences are text, even a second start marker. The outer markers are
  // left out of the data.
  EXPECT_EQ(presses[0].data, "line\r\n\x1b[A\x1b[200~x");
  EXPECT_EQ(names({presses[1]}), "b");
  EXPECT_FALSE(decoder.deadline());

  // A paste without text still gives a press.
  EXPECT_EQ(decode_all("\x1b[200~\x1b[201~")[0].data, "");
}

TEST(InputDecoder, PasteWithoutEndIsDeliveredAfterItsOwnTimeout) {
  InputDecoder decoder(50ms);
  decoder.set_paste_timeout(1s);
  EXPECT_TRUE(decoder.feed("\x1b[200~abc", t0).empty());
  EXPECT_TRUE(decoder.timeout(t0 + 500ms).empty());  // pauses shorter than that stay one paste
  EXPECT_TRUE(decoder.feed("def\x1b[20", t0 + 900ms).empty());
  // The paste limit also runs from the latest feed: 900 ms + 1 s = 1900 ms. The half-received end
  // marker is then delivered as text.
  const auto presses = decoder.timeout(t0 + 1900ms);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].data, "abcdef\x1b[20");
  // The timeout also ended paste mode, so x is an ordinary key again.
  EXPECT_EQ(names(decoder.feed("x", t0 + 2s)), "x");
}

// Every input byte shows up in the data of exactly one press, in order; a paste press stands for
// its markers and its text.
void expect_bytes_accounted_for(std::string_view input, const std::vector<KeyPress>& presses) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const KeyPress& p = presses[i];
    std::string expected = p.data;
    if (p.key == Key(KeyCode::BracketedPaste)) {
      // The data of a paste lacks its markers, so they are put back before comparing with the
      // input.
      expected = std::string(PASTE_START) + p.data;
      const bool ended = input.substr(pos + expected.size()).starts_with(PASTE_END);
      // Only the last press may be a paste cut off by the final timeout.
      if (ended || i + 1 < presses.size()) expected += PASTE_END;
    }
    ASSERT_EQ(input.substr(pos, expected.size()), expected) << "press " << i << " at byte " << pos;
    // An empty press would match at any position and go unnoticed by the comparison above.
    ASSERT_FALSE(expected.empty()) << "press " << i << " consumed nothing";
    pos += expected.size();
  }
  EXPECT_EQ(pos, input.size());
}

TEST(InputDecoder, ArbitraryBytesAreAllAccountedForAndNothingStalls) {
  const std::vector<std::string> pieces = {
      "\x1b", "[", "O", "<", ";", "1", "5", "~", "M", "m", "A", "o", "a", "\x1b[200~", "\x1b[201~",
      "\x1b[<0;3;4M", "\x1b[1;5D", "\xC3", "\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98", "\xff", "\x1f",
      "\x7f", "\r", " ", "\x80", "$", "^", "[", "2", "0"};
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string input;
    const int count = std::uniform_int_distribution<int>(1, 24)(rng);
    for (int i = 0; i < count; ++i) {
      if (rng() % 4 == 0) {
        input += static_cast<char>(rng() % 256);
      } else {
        input += pieces[rng() % pieces.size()];
      }
    }
    // Split at random points with random gaps; a gap longer than the timeout flushes.
    InputDecoder decoder;
    std::vector<KeyPress> presses;
    Clock::time_point now = t0;
    std::size_t pos = 0;
    while (pos < input.size()) {
      const std::size_t length = 1 + rng() % 6;
      // substr() clips the last piece at the end of the input; pos may then run past the end,
      // which ends the loop.
      for (auto& p : decoder.feed(std::string_view(input).substr(pos, length), now)) presses.push_back(std::move(p));
      pos += length;
      now += std::chrono::milliseconds(rng() % 80);
      for (auto& p : decoder.timeout(now)) presses.push_back(std::move(p));
    }
    for (auto& p : decoder.timeout(now + 1h)) presses.push_back(std::move(p));
    ASSERT_FALSE(decoder.deadline()) << "pending after the final timeout, round " << round;
    expect_bytes_accounted_for(input, presses);
    // A failed ASSERT in the helper returns from the helper alone, so the loop has to stop here
    // itself.
    if (HasFatalFailure() || HasFailure()) {
      FAIL() << "round " << round;
    }
  }
}

TEST(InputDecoder, SplittingInputAnywhereGivesTheSameKeys) {
  const std::string input =
      "x\x1b[1;5D\xE4\xB8\xAD\x1b[<32;5;6M\x1bOP\x1b[200~p\x1b[B\x1b[201~\x1b[5;2~\x1b[1;5o\x1f";
  const std::string whole = names(decode_all(input));
  // Both parts are non-empty for each cut, and cuts fall inside sequences, characters and paste
  // markers. The 10 ms gap must stay below the default escape timeout, or a cut after an Escape
  // would change the keys.
  for (std::size_t cut = 1; cut < input.size(); ++cut) {
    InputDecoder decoder;
    auto presses = decoder.feed(input.substr(0, cut), t0);
    for (auto& p : decoder.feed(input.substr(cut), t0 + 10ms)) presses.push_back(std::move(p));
    for (auto& p : decoder.timeout(t0 + 1h)) presses.push_back(std::move(p));
    EXPECT_EQ(names(presses), whole) << "cut at " << cut;
    expect_bytes_accounted_for(input, presses);
  }
}

}  // namespace
}  // namespace tui
