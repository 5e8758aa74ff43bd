// Quoting a field for the comma-separated texts the program writes (CSV exports and the lines
// of the detail files), where a field in double quotes may hold commas and line ends and a
// quote inside it is written twice.
#pragma once

#include <string>
#include <string_view>

namespace ferrow {

// `text` in double quotes, every quote in it doubled: He said "no" gives "He said ""no""".
std::string Quoted(std::string_view text);

}  // namespace ferrow
