// Reading one value of a QSettings INI file.
#include "storage/settingsfile.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "storage/filesystem.h"

namespace ferrow {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Key names: "%XX" is one byte, "%UXXXX" one UTF-16 unit, and a backslash stands for the "/"
// of a group.
std::string UnescapeKey(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '%' && i + 5 < key.size() && key[i + 1] == 'U') {
            std::uint32_t code = 0;
            bool ok = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int v = HexValue(key[k]);
                ok = ok && v >= 0;
                code = code * 16 + static_cast<std::uint32_t>(v < 0 ? 0 : v);
            }
            if (ok) {
                AppendUtf8(out, code);
                i += 5;
                continue;
            }
        }
        if (key[i] == '%' && i + 2 < key.size()) {
            const int hi = HexValue(key[i + 1]), lo = HexValue(key[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += key[i] == '\\' ? '/' : key[i];
    }
    return out;
}

// A value as QSettings writes a text: parts in double quotes keep everything, escapes are
// undone everywhere, an unquoted comma makes it a list (nullopt) and an unquoted semicolon
// starts a comment.
std::optional<std::string> UnescapeValue(std::string_view value) {
    std::vector<std::string> items;
    std::string current;
    bool quoted = false;
    bool listed = false;
    std::size_t keep = 0;  // bytes of `current` that trailing blanks must not be cut into
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            quoted = !quoted;
            keep = current.size();
            continue;
        }
        if (!quoted && c == ';') break;
        if (!quoted && c == ',') {
            while (current.size() > keep && IsBlank(current.back())) current.pop_back();
            items.push_back(std::move(current));
            current.clear();
            keep = 0;
            listed = true;
            while (i + 1 < value.size() && IsBlank(value[i + 1])) ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= value.size()) {
            current += c;
            if (quoted) keep = current.size();
            continue;
        }
        const char e = value[++i];
        switch (e) {
            case 'a': current += '\a'; break;
            case 'b': current += '\b'; break;
            case 'f': current += '\f'; break;
            case 'n': current += '\n'; break;
            case 'r': current += '\r'; break;
            case 't': current += '\t'; break;
            case 'v': current += '\v'; break;
            case 'x': {
                std::uint32_t code = 0;
                while (i + 1 < value.size() && HexValue(value[i + 1]) >= 0)
                    code = ((code << 4) | static_cast<std::uint32_t>(HexValue(value[++i]))) & 0xFFFF;
                AppendUtf8(current, code);
                break;
            }
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                std::uint32_t code = static_cast<std::uint32_t>(e - '0');
                while (i + 1 < value.size() && value[i + 1] >= '0' && value[i + 1] <= '7')
                    code = ((code << 3) | static_cast<std::uint32_t>(value[++i] - '0')) & 0xFFFF;
                AppendUtf8(current, code);
                break;
            }
            default:  // \" \' \? \\ and anything else stand for the character itself
                current += e;
                break;
        }
        keep = current.size();
    }
    while (current.size() > keep && IsBlank(current.back())) current.pop_back();
    if (listed) return std::nullopt;
    // "@@" stands for a text that starts with "@"; "@String(...)" is a text too. Any other
    // "@" form is a value of another type.
    if (current.rfind("@@", 0) == 0) return current.substr(1);
    if (current.rfind("@String(", 0) == 0 && current.back() == ')')
        return current.substr(8, current.size() - 9);
    if (!current.empty() && current.front() == '@') return std::nullopt;
    return current;
}

}  // namespace

std::filesystem::path SettingsFilePath() {
    std::filesystem::path base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/") / ".config";
    }
    return base / "Ferrowick" / "Ferrowick.conf";
}

std::optional<std::string> ReadSettingsValue(FileSystem& fs, const std::filesystem::path& file,
                                             std::string_view key) {
    std::string content;
    std::error_code ec;
    if (!fs.Exists(file) || !fs.ReadWholeFile(file, content, ec)) return std::nullopt;

    std::optional<std::string_view> found;
    bool inGeneral = true;  // keys before the first section header belong to [General] too
    std::string_view rest = content;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = Trim(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inGeneral = close != std::string_view::npos &&
                        UnescapeKey(line.substr(1, close - 1)) == "General";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inGeneral || eq == std::string_view::npos) continue;
        // A later line of the same key replaces an earlier one, as when QSettings reads it.
        if (UnescapeKey(Trim(line.substr(0, eq))) == key) found = Trim(line.substr(eq + 1));
    }
    if (!found) return std::nullopt;
    return UnescapeValue(*found);
}

}  // namespace ferrow
