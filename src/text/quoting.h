// Quoting a field for the comma-separated texts the program writes (CSV exports and the lines
// of the detail files), where a field in double quotes may hold commas and line ends and a
// quote inside it is written twice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrow {

// `text` in double quotes, every quote in it doubled: He said "no" gives "He said ""no""".
std::string Quoted(std::string_view text);

// How much of a user's argument (a path, a command-line value, a typed name) a message repeats.
inline constexpr std::size_t kMostQuotedCharacters = 80;
// `text` (UTF-8) as a message repeats it: whole when it has at most 80 characters, else its
// first 80 followed by "…", so a 100,000-character argument never fills a box or a terminal.
// A character is a UTF-8 sequence; a text that is no valid UTF-8 counts bytes.
std::string Excerpt(std::string_view text, std::size_t most = kMostQuotedCharacters);

}  // namespace ferrow
