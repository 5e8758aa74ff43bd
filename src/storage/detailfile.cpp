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
#include "text/quoting.h"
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

// The field at `pos`, just after its opening quote: "He said ""no""" holds He said "no";
// whatever follows the closing quote up to the next comma is dropped. `pos` ends at that comma
// or at the end of the line.
std::string QuotedField(std::string_view line, std::size_t& pos) {
    std::string field;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c != '"') {
            field += c;
        } else if (pos < line.size() && line[pos] == '"') {
            field += '"';
            ++pos;
        } else {
            break;
        }
    }
    const std::size_t comma = line.find(',', pos);
    pos = comma == std::string_view::npos ? line.size() : comma;
    return field;
}

// The field from `pos` up to the next comma or the end of the line (where `pos` ends),
// without the blanks around it.
std::string PlainField(std::string_view line, std::size_t& pos) {
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    std::string field(TrimBlanks(line.substr(pos, end - pos)));
    pos = end;
    return field;
}

// The fields of one line, in order. A comma ends a field, so "a,b," holds three ("a", "b", "").
void SplitFields(std::string_view line, std::vector<std::string>& out) {
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        const bool quoted = pos < line.size() && line[pos] == '"';
        if (quoted) ++pos;
        out.push_back(Cp1252ToUtf8(quoted ? QuotedField(line, pos) : PlainField(line, pos)));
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
    return Quoted(clean);
}

}  // namespace

namespace {

// The field stream of a detail file, fed a chunk at a time: lines are gathered (an overlong one
// dropped), split into fields, and every three fields make a payment.
class DetailStream {
  public:
    explicit DetailStream(std::size_t maxLines) : maxLines_(maxLines) {}

    bool Full() const { return content_.lines.size() >= maxLines_; }
    // Reading stops here, at the line being read.
    void CutHere() { content_.cutAtLine = lineNo_; }
    // The bytes of a chunk, up to the payment that fills the content.
    void Feed(const char* p, const char* end) {
        while (p < end && !Full()) {
            const char* nl =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (nl == nullptr) {
                Append(p, static_cast<std::size_t>(end - p));
                return;
            }
            Append(p, static_cast<std::size_t>(nl - p));
            EndLine();
            p = nl + 1;
        }
    }
    // The end of the file: a last line without a line end still counts.
    void Finish() {
        if (!line_.empty() || overlong_) EndLine();
    }
    DetailFileContent Content() && { return std::move(content_); }

  private:
    // Appends part of a line, dropping the line once it is too long to be one of ours.
    void Append(const char* from, std::size_t n) {
        if (overlong_) return;
        if (line_.size() + n > kMaxDetailLineBytes) {
            overlong_ = true;
            line_.clear();
            return;
        }
        line_.append(from, n);
    }
    void EndLine() {
        if (overlong_) {
            content_.badLines.push_back(lineNo_);
            fields_.clear();
        } else {
            AddFields();
        }
        line_.clear();
        overlong_ = false;
        ++lineNo_;
    }
    void AddFields() {
        std::string_view text(line_);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (TrimBlanks(text).empty()) return;  // an empty line holds no field
        if (fields_.empty()) firstFieldLine_ = lineNo_;
        SplitFields(text, fields_);
        std::size_t used = 0;
        while (fields_.size() - used >= 3 && !Full()) {
            content_.lines.push_back(DetailLine{std::move(fields_[used]),
                                                std::move(fields_[used + 1]),
                                                std::move(fields_[used + 2])});
            content_.lineNumbers.push_back(firstFieldLine_);
            firstFieldLine_ = lineNo_;
            used += 3;
        }
        fields_.erase(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(used));
    }

    std::size_t maxLines_;
    DetailFileContent content_;
    std::vector<std::string> fields_;  // of a payment not complete yet
    std::size_t firstFieldLine_ = 0;   // the line its first field is on
    std::string line_;
    bool overlong_ = false;
    std::size_t lineNo_ = 1;
};

}  // namespace

std::optional<DetailFileContent> ReadDetailFileContent(FileSystem& fs,
                                                       const std::filesystem::path& path,
                                                       std::size_t maxLines, std::error_code& ec) {
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return std::nullopt;
    DetailStream stream(std::min(maxLines, kMaxDetailLines));
    std::vector<char> chunk(std::size_t{64} * 1024);
    std::uint64_t offset = 0;
    bool ok = true;
    while (!stream.Full()) {
        if (offset >= kMaxDetailFileBytes) {
            stream.CutHere();
            break;
        }
        const std::size_t got = fs.ReadAt(fd, chunk.data(), chunk.size(), offset, ec);
        if (ec) {
            ok = false;
            break;
        }
        if (got == 0) {
            stream.Finish();
            break;
        }
        offset += got;
        stream.Feed(chunk.data(), chunk.data() + got);
    }
    std::error_code closeEc;
    fs.Close(fd, closeEc);
    if (!ok) return std::nullopt;
    ec.clear();
    return std::move(stream).Content();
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
