#pragma once
// The bytes a terminal sends for the keys the tests press, in its default modes, for the unit
// tests that feed the terminal decoder and the end-to-end tests that type into a pseudo-terminal.
namespace key_codes {

inline constexpr const char* ENTER = "\r";
inline constexpr const char* TAB = "\t";
inline constexpr const char* SHIFT_TAB = "\x1b[Z";
inline constexpr const char* ESCAPE = "\x1b";
inline constexpr const char* BACKSPACE = "\x7f";
inline constexpr const char* DELETE = "\x1b[3~";
inline constexpr const char* UP = "\x1b[A";
inline constexpr const char* DOWN = "\x1b[B";
inline constexpr const char* RIGHT = "\x1b[C";
inline constexpr const char* LEFT = "\x1b[D";
inline constexpr const char* END = "\x1b[F";
inline constexpr const char* SHIFT_LEFT = "\x1b[1;2D";
inline constexpr const char* CTRL_UP = "\x1b[1;5A";
inline constexpr const char* CTRL_DOWN = "\x1b[1;5B";
inline constexpr const char* CTRL_END = "\x1b[1;5F";
inline constexpr const char* CTRL_HOME = "\x1b[1;5H";
inline constexpr const char* F2 = "\x1bOQ";
inline constexpr const char* F3 = "\x1bOR";
inline constexpr const char* F4 = "\x1bOS";
inline constexpr const char* F5 = "\x1b[15~";
inline constexpr const char* F7 = "\x1b[18~";
inline constexpr const char* F12 = "\x1b[24~";
inline constexpr const char* CTRL_A = "\x01";
inline constexpr const char* CTRL_B = "\x02";
inline constexpr const char* CTRL_C = "\x03";
inline constexpr const char* CTRL_F = "\x06";
inline constexpr const char* CTRL_G = "\x07";
inline constexpr const char* CTRL_K = "\x0b";
inline constexpr const char* CTRL_L = "\x0c";
inline constexpr const char* CTRL_R = "\x12";
inline constexpr const char* CTRL_S = "\x13";
inline constexpr const char* CTRL_V = "\x16";
inline constexpr const char* CTRL_Y = "\x19";
inline constexpr const char* CTRL_Z = "\x1a";

// The editor's commands on those keys.
inline constexpr const char* SAVE = CTRL_S;
inline constexpr const char* UNDO = CTRL_Z;
inline constexpr const char* REDO = CTRL_Y;
inline constexpr const char* COPY = CTRL_C;
inline constexpr const char* PASTE = CTRL_V;
inline constexpr const char* FIND = CTRL_F;
inline constexpr const char* REPLACE = CTRL_R;
inline constexpr const char* GO_TO_LINE = CTRL_L;
inline constexpr const char* COMMENT = CTRL_K;

}  // namespace key_codes
