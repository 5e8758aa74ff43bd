// Prepayment detail files: the field-stream reader and the writer whose lines read back as
// written. Files hold Windows-1252; the fields in memory are UTF-8.
#include <algorithm>

#include "text/textconv.h"
#include "text/cp1252.h"
#include "storage/detailfile.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"

namespace ferrow {

namespace {

constexpr std::size_t kMaxDetailLines = PrepaymentTable::kSize;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The fields of one line, in order. A comma ends a field, so "a,b," holds three ("a", "b", "").
void SplitFields(std::string_view line, std::vector<std::string>& out) {
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        std::string field;
        if (pos < line.size() && line[pos] == '"') {
            // "He said ""no""" holds He said "no"; whatever follows the closing quote up to the
            // next comma is dropped.
            ++pos;
            while (pos < line.size()) {
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += line[pos++];
            }
            std::size_t comma = line.find(',', pos);
            pos = comma == std::string_view::npos ? line.size() : comma;
        } else {
            std::size_t comma = line.find(',', pos);
            std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field = std::string(TrimBlanks(line.substr(pos, end - pos)));
            pos = end;
        }
        out.push_back(Cp1252ToUtf8(field));
        if (pos >= line.size()) return;
        ++pos;  // the comma; a comma at the end of the line still opens an (empty) field
    }
}

bool NeedsQuotes(std::string_view text) {
    if (text.find_first_of(",\"") != std::string_view::npos) return true;
    // Blanks around a field are dropped on reading; keep them by quoting. An all-blank comment
    // (the thirteen blanks of a fresh file) stays unquoted and reads back empty.
    if (TrimBlanks(text).empty()) return false;
    return IsBlank(text.front()) || IsBlank(text.back());
}

std::string Field(std::string_view text) {
    std::string clean(text);
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    if (!NeedsQuotes(clean)) return clean;
    std::string quoted = "\"";
    for (char c : clean) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

std::optional<std::vector<DetailLine>> ReadDetailFile(FileSystem& fs,
                                                      const std::filesystem::path& path,
                                                      std::size_t maxLines, std::error_code& ec) {
    std::string content;
    if (!fs.ReadWholeFile(path, content, ec)) return std::nullopt;
    maxLines = std::min(maxLines, kMaxDetailLines);

    std::vector<DetailLine> lines;
    std::vector<std::string> fields;
    std::string_view rest(content);
    while (!rest.empty() && lines.size() < maxLines) {
        std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (TrimBlanks(line).empty()) continue;  // an empty line holds no field
        SplitFields(line, fields);
        // Three fields make one payment, however they are spread over the lines.
        std::size_t used = 0;
        while (fields.size() - used >= 3 && lines.size() < maxLines) {
            lines.push_back(DetailLine{std::move(fields[used]), std::move(fields[used + 1]),
                                       std::move(fields[used + 2])});
            used += 3;
        }
        fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(used));
    }
    ec.clear();
    return lines;
}

std::string FormatDetailLine(int number, std::string_view amount, std::string_view comment) {
    // The mask "$#,###.00" puts a comma into 1,000 and more, which would split the field.
    std::string plainAmount;
    for (char c : amount)
        if (c != ',') plainAmount += c;
    std::string line = NumberToText(number);
    line += ',';
    line += Field(plainAmount);
    line += ',';
    line += Field(comment);
    line += kCrLf;
    return line;
}

bool WriteDetailFile(FileSystem& fs, const std::filesystem::path& path,
                     const std::vector<DetailLine>& lines, std::error_code& ec) {
    std::string content;
    std::size_t n = std::min(lines.size(), kMaxDetailLines);
    for (std::size_t i = 0; i < n; ++i) {
        int number = RoundHalfEvenToInt32(NumericValue(lines[i].number));
        content += Utf8ToCp1252(FormatDetailLine(number, lines[i].amount, lines[i].comment));
    }
    return fs.ReplaceFile(path, content, ec);
}

}  // namespace ferrow
