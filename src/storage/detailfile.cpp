// Prepayment detail files: the field-stream reader and the writer whose lines read back as
// written. Files hold Windows-1252; the fields in memory are UTF-8.
#include "storage/detailfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "text/cp1252.h"
#include "text/textconv.h"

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

std::optional<DetailFileContent> ReadDetailFileContent(FileSystem& fs,
                                                       const std::filesystem::path& path,
                                                       std::size_t maxLines, std::error_code& ec) {
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return std::nullopt;
    maxLines = std::min(maxLines, kMaxDetailLines);

    DetailFileContent content;
    std::vector<std::string> fields;  // of a payment not complete yet
    std::size_t firstFieldLine = 0;   // the line its first field is on
    std::string line;
    bool overlong = false;
    std::size_t lineNo = 1;

    auto endLine = [&] {
        if (overlong) {
            content.badLines.push_back(lineNo);
            fields.clear();
        } else {
            std::string_view text(line);
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            if (!TrimBlanks(text).empty()) {  // an empty line holds no field
                if (fields.empty()) firstFieldLine = lineNo;
                SplitFields(text, fields);
                std::size_t used = 0;
                while (fields.size() - used >= 3 && content.lines.size() < maxLines) {
                    content.lines.push_back(DetailLine{std::move(fields[used]),
                                                       std::move(fields[used + 1]),
                                                       std::move(fields[used + 2])});
                    content.lineNumbers.push_back(firstFieldLine);
                    firstFieldLine = lineNo;
                    used += 3;
                }
                fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(used));
            }
        }
        line.clear();
        overlong = false;
        ++lineNo;
    };
    // Appends part of a line, dropping the line once it is too long to be one of ours.
    auto take = [&](const char* from, std::size_t n) {
        if (overlong) return;
        if (line.size() + n > kMaxDetailLineBytes) {
            overlong = true;
            line.clear();
            return;
        }
        line.append(from, n);
    };

    std::vector<char> chunk(std::size_t{64} * 1024);
    std::uint64_t offset = 0;
    bool ok = true;
    while (content.lines.size() < maxLines) {
        if (offset >= kMaxDetailFileBytes) {
            content.cutAtLine = lineNo;
            break;
        }
        const std::size_t got = fs.ReadAt(fd, chunk.data(), chunk.size(), offset, ec);
        if (ec) {
            ok = false;
            break;
        }
        if (got == 0) {
            if (!line.empty() || overlong) endLine();
            break;
        }
        offset += got;
        const char* p = chunk.data();
        const char* end = p + got;
        while (p < end && content.lines.size() < maxLines) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (nl == nullptr) {
                take(p, static_cast<std::size_t>(end - p));
                break;
            }
            take(p, static_cast<std::size_t>(nl - p));
            endLine();
            p = nl + 1;
        }
    }
    std::error_code closeEc;
    fs.Close(fd, closeEc);
    if (!ok) return std::nullopt;
    ec.clear();
    return content;
}

std::optional<std::vector<DetailLine>> ReadDetailFile(FileSystem& fs,
                                                      const std::filesystem::path& path,
                                                      std::size_t maxLines, std::error_code& ec) {
    auto content = ReadDetailFileContent(fs, path, maxLines, ec);
    if (!content) return std::nullopt;
    std::size_t firstBad = content->badLines.empty() ? SIZE_MAX : content->badLines.front();
    if (content->cutAtLine != 0) firstBad = std::min(firstBad, content->cutAtLine);
    std::vector<DetailLine> lines;
    for (std::size_t i = 0; i < content->lines.size(); ++i) {
        if (content->lineNumbers[i] >= firstBad) break;
        lines.push_back(std::move(content->lines[i]));
    }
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
    // Every quote may double and two more enclose the field; cut at a character's first byte.
    const std::size_t room = kMaxDetailLineBytes - std::min(kMaxDetailLineBytes, line.size() + 2);
    std::string_view kept = comment;
    if (Field(kept).size() > room) {
        std::size_t n = room >= 2 ? (room - 2) / 2 : 0;
        while (n > 0 && (static_cast<unsigned char>(kept[n]) & 0xC0) == 0x80) --n;
        kept = kept.substr(0, n);
    }
    line += Field(kept);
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
