// Report text, one line at a time: every line ends with CR LF, the line end the program's
// reports have always had, so a builder never spells it out.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "text/textconv.h"

namespace ferrow {

// Reports open and close with a line of 55 "=".
inline constexpr std::size_t kSeparatorWidth = 55;

// What a line is made of: texts and single characters. Numbers go through a mask or
// NumberToText first, so that a stray int can never become a character.
template <typename T>
concept LinePiece = std::convertible_to<const T&, std::string_view> || std::same_as<T, char>;

class LineWriter {
  public:
    LineWriter() = default;
    // The lines follow `start` (usually the workspace text before the command) as it stands:
    // no line end is added after it.
    explicit LineWriter(std::string_view start) : text_(start) {}

    // One line made of `pieces` in order, then CR LF. Without pieces it is an empty line (or,
    // right after the start text, the end of its last line).
    template <LinePiece... Pieces>
    LineWriter& Line(const Pieces&... pieces) {
        Text(pieces...);
        text_ += kCrLf;
        return *this;
    }
    // `count` empty lines.
    LineWriter& Blank(int count = 1) {
        for (int i = 0; i < count; ++i) text_ += kCrLf;
        return *this;
    }
    // The separator line, after `indent`.
    LineWriter& Separator(std::string_view indent = {}) {
        return Line(indent, std::string(kSeparatorWidth, '='));
    }
    // `pieces` without a line end: a line built piece by piece, or a report that stops in the
    // middle of a line.
    template <LinePiece... Pieces>
    LineWriter& Text(const Pieces&... pieces) {
        text_.reserve(text_.size() + (Length(pieces) + ... + kCrLf.size()));
        ((text_ += pieces), ...);
        return *this;
    }

    const std::string& str() const { return text_; }
    std::string Take() && { return std::move(text_); }

  private:
    static std::size_t Length(char) { return 1; }
    static std::size_t Length(std::string_view part) { return part.size(); }

    std::string text_;
};

// One line as a text of its own, CR LF included, for reports that keep their lines apart.
template <LinePiece... Pieces>
std::string TextLine(const Pieces&... pieces) {
    return std::move(LineWriter().Line(pieces...)).Take();
}

}  // namespace ferrow
