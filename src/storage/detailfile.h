// Prepayment detail files (DetN.Dat): one line per payment, "number,amount,comment", read as a
// stream of fields and written so that every line reads back as written.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What a detail file holds, read as a stream of fields: a field ends at a comma or at the end
// of a line; a field in double quotes may hold commas and doubled quotes; three fields make one
// payment, however they are spread over the lines. Lines end with CR LF or LF; the last may
// have none. Texts are converted from Windows-1252 to UTF-8.
struct DetailFileContent {
    std::vector<DetailLine> lines;         // the payments, in file order
    std::vector<std::size_t> lineNumbers;  // the line (from 1) each payment starts on
    // Lines longer than kMaxDetailLineBytes: skipped, with the fields begun before them.
    std::vector<std::size_t> badLines;
    // Reading stopped after kMaxDetailFileBytes, at this line; 0 when it did not.
    std::size_t cutAtLine = 0;
};
// A detail line is a few dozen bytes; one beyond this is damage, not data. The writer keeps
// every line it makes within it (see FormatDetailLine).
inline constexpr std::size_t kMaxDetailLineBytes = std::size_t{64} * 1024;
// No detail file of 360 payments comes near this; reading stops here whatever the file holds.
inline constexpr std::uint64_t kMaxDetailFileBytes = 16u << 20;
// Reads at most `maxLines` payments (never more than 360) and stops there, so memory stays
// small whatever the file's size. nullopt with `ec` set when the file cannot be read (missing,
// not permitted, not a regular file, an I/O error).
std::optional<DetailFileContent> ReadDetailFileContent(FileSystem& fs,
                                                       const std::filesystem::path& path,
                                                       std::size_t maxLines, std::error_code& ec);
// The payments of a detail file in order, up to the first line that could not be read.
std::optional<std::vector<DetailLine>> ReadDetailFile(FileSystem& fs,
                                                      const std::filesystem::path& path,
                                                      std::size_t maxLines, std::error_code& ec);
// One line as written: " n,amount,comment" and CR LF. The amount is written without thousands
// commas ("$1500.00") and a comment holding a comma or a double quote is quoted, so every line
// reads back as written. A comment that would make the line longer than kMaxDetailLineBytes
// is cut so that it fits.
std::string FormatDetailLine(int number, std::string_view amount, std::string_view comment);
// Writes the lines (Windows-1252) through a temporary file renamed over `path`.
bool WriteDetailFile(FileSystem& fs, const std::filesystem::path& path,
                     const std::vector<DetailLine>& lines, std::error_code& ec);

}  // namespace ferrow
