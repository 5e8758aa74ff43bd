// Fuzz target: the prepayment detail file reader and writer. Whatever file is read, writing its
// lines and reading them again gives the same values (payment number, prepayment in whole units
// as the loader takes it, comment with line breaks turned into blanks), and from then on a
// write and a read change nothing at all.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "storage/database.h"
#include "storage/detailfile.h"
#include "storage/filesystem.h"
#include "text/textconv.h"
#include "text/textfields.h"

namespace {

using ferrow::fuzz::Check;
using ferrow::fuzz::ScratchDir;

std::vector<ferrow::DetailLine> Read(const std::filesystem::path& path) {
    std::error_code ec;
    auto lines = ferrow::ReadDetailFile(ferrow::RealFileSystem(), path, 360, ec);
    Check(lines.has_value(), "detail file unreadable", ec.message());
    Check(lines->size() <= 360, "more lines than the table holds");
    return *lines;
}

void Write(const std::filesystem::path& path, const std::vector<ferrow::DetailLine>& lines) {
    std::error_code ec;
    Check(ferrow::WriteDetailFile(ferrow::RealFileSystem(), path, lines, ec), "write failed",
          ec.message());
}

// The comment as it comes back: line breaks become blanks, and a comment of blanks only (the
// thirteen blanks of a fresh file) is written bare, so it reads back empty.
std::string ExpectedComment(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    if (text.find_first_not_of(" \t") == std::string::npos) text.clear();
    return text;
}

std::int32_t Units(const std::string& amount) {
    return ferrow::RoundHalfEvenToInt32(ferrow::NumericValue(ferrow::NumericChars(amount)));
}

std::int32_t Number(const std::string& number) {
    return ferrow::RoundHalfEvenToInt32(ferrow::NumericValue(number));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = ScratchDir() / "Det1.Dat";
    std::error_code ec;
    Check(ferrow::RealFileSystem().ReplaceFile(
              path, std::string_view(reinterpret_cast<const char*>(data), size), ec),
          "cannot set up the file");

    const std::vector<ferrow::DetailLine> first = Read(path);
    Write(path, first);
    const std::vector<ferrow::DetailLine> second = Read(path);
    Check(second.size() == first.size(), "line count changed on the way through");
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::string row = "line " + std::to_string(i + 1);
        Check(Number(second[i].number) == Number(first[i].number), "payment number changed", row);
        Check(Units(second[i].amount) == Units(first[i].amount), "amount changed", row);
        Check(second[i].comment == ExpectedComment(first[i].comment), "comment changed",
              row + ": [" + first[i].comment + "] -> [" + second[i].comment + "]");
    }

    // From the first write on the lines are in our own form: another round changes no byte.
    std::string written;
    Write(path, second);
    Check(ferrow::RealFileSystem().ReadWholeFile(path, written, ec), "cannot read back");
    Check(Read(path) == second, "second round changed the lines");
    Write(path, second);
    std::string rewritten;
    Check(ferrow::RealFileSystem().ReadWholeFile(path, rewritten, ec), "cannot read back");
    Check(rewritten == written, "a further round changed the bytes");
    return 0;
}
