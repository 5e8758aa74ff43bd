// Reading QSettings' INI file: sections, keys with their %-escapes, and values with their quotes
// and backslash escapes, as Qt writes them. Only texts are decoded; the program stores nothing
// else there that the command line needs.
#include "storage/settingsfile.h"

#include <cstdint>

#include "storage/filesystem.h"

namespace ferrow {

namespace {

// Files larger than this are no settings file of ours.
constexpr std::uint64_t kMaxSettingsBytes = 1 << 20;

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone UTF-16 half
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The character a one-letter escape ("\n", "\"") stands for; 0 for none.
char SimpleEscape(char e) {
    constexpr std::string_view kFrom = "abfnrtv\"?'\\";
    constexpr std::string_view kTo = "\a\b\f\n\r\t\v\"?'\\";
    const std::size_t at = kFrom.find(e);
    return at == std::string_view::npos ? '\0' : kTo[at];
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The character of a %XX or %UXXXX escape starting at key[i] (the "%"), appended to `out`;
// the length of the escape, or 0 when there is none (a "%" without its hex digits).
std::size_t PercentEscape(std::string_view key, std::size_t i, std::string& out) {
    std::size_t first = i + 1;
    std::size_t digits = 2;
    if (first < key.size() && key[first] == 'U') {
        ++first;
        digits = 4;
    }
    if (first + digits > key.size()) return 0;
    std::uint32_t value = 0;
    for (std::size_t k = first; k < first + digits; ++k) {
        const int h = HexValue(key[k]);
        if (h < 0) return 0;
        value = value * 16 + static_cast<std::uint32_t>(h);
    }
    AppendUtf8(out, value);
    return first + digits - i;
}

// A key as written: "/" is stored as "\", other characters outside [A-Za-z0-9_.-] as %XX or
// %UXXXX.
std::string UnescapeKey(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size();) {
        const char c = key[i];
        if (c == '\\') {
            out += '/';
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < key.size()) {
            if (const std::size_t n = PercentEscape(key, i, out)) {
                i += n;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// The escape after a backslash, raw[i] its first character: what it stands for appended to
// `out` (nothing for a continued line or an escape Qt drops); returns where the value goes on.
std::size_t ValueEscape(std::string_view raw, std::size_t i, std::string& out) {
    const char e = raw[i++];
    if (const char plain = SimpleEscape(e)) {
        out += plain;
        return i;
    }
    if (e == 'x') {
        std::uint32_t value = 0;
        while (i < raw.size() && HexValue(raw[i]) >= 0)
            value = (value * 16 + static_cast<std::uint32_t>(HexValue(raw[i++]))) & 0xFFFF;
        AppendUtf8(out, value);
    } else if (e == '\r' || e == '\n') {
        // A continued line; "\r\n" and "\n\r" are one line end.
        if (i < raw.size() && (raw[i] == '\r' || raw[i] == '\n') && raw[i] != e) ++i;
    } else if (e >= '0' && e <= '7') {
        std::uint32_t value = static_cast<std::uint32_t>(e - '0');
        while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
            value = (value * 8 + static_cast<std::uint32_t>(raw[i++] - '0')) & 0xFFFF;
        AppendUtf8(out, value);
    }
    // any other escaped character is dropped, as Qt drops it
    return i;
}

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    return i;
}

// A value as written: quotes protect blanks at the ends and ",;=", and an unquoted ";" starts a
// comment; "\n", "\t", "\"", "\\",
// "\x41" and "\101" are escapes; a backslash at the end of a line continues the value on the
// next. Texts other than escapes are UTF-8 already. nullopt for a list (an unquoted comma).
std::optional<std::string> UnescapeValue(std::string_view raw) {
    std::string out;
    bool inQuotes = false;
    bool quoted = false;
    // Blanks written after the last quote or escape are not part of the value.
    std::size_t keep = 0;
    std::size_t i = SkipBlanks(raw, 0);
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '\\') {
            if (i >= raw.size()) break;
            i = ValueEscape(raw, i, out);
            keep = out.size();
        } else if (c == '"') {
            quoted = true;
            inQuotes = !inQuotes;
            keep = out.size();
            if (!inQuotes) i = SkipBlanks(raw, i);
        } else if (!inQuotes && (c == ',' || c == ';')) {
            if (c == ',') return std::nullopt;
            break;  // the rest of the line is a comment
        } else {
            out += c;
            if (inQuotes || !IsBlank(c)) keep = out.size();
        }
    }
    if (!quoted) out.resize(keep);
    return out;
}

// Where the logical line from `pos` ends: a backslash right before the line end joins the next
// line.
std::size_t LogicalLineEnd(std::string_view content, std::size_t end) {
    while (end < content.size() && content[end] != '\n' && content[end] != '\r') {
        if (content[end] == '\\' && end + 1 < content.size()) {
            const char next = content[end + 1];
            end += 2;
            if ((next == '\r' || next == '\n') && end < content.size() &&
                (content[end] == '\r' || content[end] == '\n') && content[end] != next)
                ++end;
            continue;
        }
        ++end;
    }
    return end;
}

// A decoded value as the text it stands for: "@@" for a leading "@", text wrapped with its type
// ("@String(...)"); nullopt for a value that is no text ("@Invalid()", "@Variant(...)").
std::optional<std::string> TextOf(const std::string& value) {
    const std::string_view v = value;
    if (v.starts_with("@@")) return std::string(v.substr(1));
    if ((v.starts_with("@String(") || v.starts_with("@ByteArray(")) && v.ends_with(')')) {
        const std::size_t open = v.find('(');
        return std::string(v.substr(open + 1, v.size() - open - 2));
    }
    if (v.starts_with('@')) return std::nullopt;
    return value;
}

// The whole settings file, or nullopt when it is no regular file, too large or unreadable.
std::optional<std::string> ReadSettingsFile(FileSystem& fs, const std::filesystem::path& file) {
    if (!fs.IsRegularFile(file)) return std::nullopt;
    std::error_code ec;
    const int fd = fs.Open(file, OpenMode::ReadOnly, ec);
    if (fd < 0) return std::nullopt;
    std::uint64_t size = 0;
    std::string content;
    bool ok = fs.Size(fd, size, ec) && size <= kMaxSettingsBytes;
    if (ok) {
        content.resize(static_cast<std::size_t>(size));
        ok = fs.ReadFully(fd, content.data(), content.size(), 0, ec);
    }
    std::error_code closeEc;
    fs.Close(fd, closeEc);
    if (!ok) return std::nullopt;
    return content;
}

}  // namespace

std::filesystem::path SettingsFilePath(const std::string& xdgConfigHome, const std::string& home) {
    std::filesystem::path config = xdgConfigHome;
    if (config.empty() || !config.is_absolute())
        config = std::filesystem::path(home.empty() ? "/" : home) / ".config";
    return config / kSettingsOrganization / (std::string(kSettingsApplication) + ".conf");
}

std::optional<std::string> ReadSettingsValue(FileSystem& fs, const std::filesystem::path& file,
                                             std::string_view key) {
    const std::optional<std::string> read = ReadSettingsFile(fs, file);
    if (!read) return std::nullopt;
    const std::string_view content = *read;
    // Keys before any section header belong to [General], as Qt reads them.
    bool inGeneral = true;
    std::optional<std::string> found;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const std::size_t end = LogicalLineEnd(content, pos);
        const std::string_view line = Trim(content.substr(pos, end - pos));
        pos = end;
        while (pos < content.size() && (content[pos] == '\n' || content[pos] == '\r')) ++pos;

        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inGeneral =
                UnescapeKey(line.substr(
                    1, close == std::string_view::npos ? line.size() - 1 : close - 1)) == "General";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !inGeneral) continue;
        if (UnescapeKey(Trim(line.substr(0, eq))) != key) continue;
        // The last of several entries wins, as it does for QSettings.
        found = UnescapeValue(line.substr(eq + 1));
        if (found) found = TextOf(*found);
    }
    return found;
}

}  // namespace ferrow
