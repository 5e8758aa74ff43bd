// The shared check for report texts: compares byte for byte and, on a difference, names the
// first differing line with both versions escaped, so a missing blank or a lost CR shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ferrow::testing {

// CR as \r, LF as \n, tabs and other control bytes as \xNN; a trailing blank stays visible
// because every escaped line is printed between quotes.
inline std::string EscapeReportText(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Lines with their line end kept ("abc\r\n"), so a missing CR is a difference of the line.
inline std::vector<std::string_view> SplitKeepingEnds(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Passes when the texts are equal; otherwise says which line (counted from 1) differs first,
// with the column and both lines escaped, and the lengths of the whole texts.
inline ::testing::AssertionResult SameReportText(std::string_view expected,
                                                 std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    auto want = SplitKeepingEnds(expected);
    auto got = SplitKeepingEnds(actual);
    std::size_t n = std::min(want.size(), got.size());
    std::size_t line = 0;
    while (line < n && want[line] == got[line]) ++line;
    auto result = ::testing::AssertionFailure();
    result << "texts differ at line " << line + 1 << " (expected " << want.size() << " lines, "
           << expected.size() << " bytes; got " << got.size() << " lines, " << actual.size()
           << " bytes)\n";
    std::string_view w = line < want.size() ? want[line] : std::string_view{};
    std::string_view g = line < got.size() ? got[line] : std::string_view{};
    std::size_t col = 0;
    while (col < w.size() && col < g.size() && w[col] == g[col]) ++col;
    result << "  first difference at column " << col + 1 << "\n";
    if (line < want.size())
        result << "  expected: \"" << EscapeReportText(w) << "\"\n";
    else
        result << "  expected: (no more lines)\n";
    if (line < got.size())
        result << "  actual  : \"" << EscapeReportText(g) << "\"";
    else
        result << "  actual  : (no more lines)";
    return result;
}

// Expected texts are written line by line: each line gets CR LF ("" is an empty line).
inline std::string CrLfLines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace ferrow::testing

// EXPECT_REPORT_TEXT(expected, actual): the byte-for-byte check of a report text.
#define EXPECT_REPORT_TEXT(expected, actual) \
    EXPECT_TRUE(::ferrow::testing::SameReportText((expected), (actual)))
#define ASSERT_REPORT_TEXT(expected, actual) \
    ASSERT_TRUE(::ferrow::testing::SameReportText((expected), (actual)))
