#pragma once

#include <string>
#include <string_view>

namespace viewer {

// The text as it may go to a terminal: nothing in it can move the cursor, set the window title, clear the
// screen or start a terminal command. Control characters show as escapes: C0 controls and DEL as \x1b,
// C1 controls as \u009b, each byte of invalid UTF-8 as \x80 to \xff, and a backslash as \\, so every
// escape reads back unambiguously. Valid text (Chinese included) stays as it is. keepLineBreaks keeps LF
// and TAB as they are, for multi-line record texts; one-line fields escape them too (\x0a, \x09), so that
// a name cannot start a line of its own.
std::string TerminalText(std::string_view text, bool keepLineBreaks = false);

}  // namespace viewer
