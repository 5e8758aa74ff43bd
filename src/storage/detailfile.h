// Prepayment detail files (DetN.Dat): one line per payment, "number,amount,comment", read as a
// stream of fields and written so that every line reads back as written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ferrow {

class FileSystem;

// One line of a detail file, as three raw fields (blanks around each field removed).
struct DetailLine {
    std::string number;
    std::string amount;
    std::string comment;
    friend bool operator==(const DetailLine&, const DetailLine&) = default;
};

// Reads a detail file as a stream of fields, three per line: a field ends at a comma or at the
// end of a line; a field in double quotes may hold commas and doubled quotes. Lines end with
// CR LF or LF; the last may have none. Reads at most `maxLines` lines. Texts are converted from
// Windows-1252 to UTF-8. nullopt with `ec` set when the file cannot be read.
std::optional<std::vector<DetailLine>> ReadDetailFile(FileSystem& fs, const std::filesystem::path& path,
                                                     std::size_t maxLines, std::error_code& ec);
// One line as written: " n,amount,comment" and CR LF. The amount is written without thousands
// commas ("$1500.00") and a comment holding a comma or a double quote is quoted, so every line
// reads back as written.
std::string FormatDetailLine(int number, std::string_view amount, std::string_view comment);
// Writes the lines (Windows-1252) through a temporary file renamed over `path`.
bool WriteDetailFile(FileSystem& fs, const std::filesystem::path& path, const std::vector<DetailLine>& lines,
                     std::error_code& ec);

}  // namespace ferrow
