// How much of a user's argument a message repeats.
#include <gtest/gtest.h>

#include <string>

#include "text/quoting.h"

namespace ferrow {
namespace {

// The UTF-8 form of U+2026: three bytes that count as one character.
const std::string kEllipsis = "\xe2\x80\xa6";

struct ExcerptCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    std::string shown;
};

class ExcerptOf : public ::testing::TestWithParam<ExcerptCase> {};

// The ellipsis comes on top of the 80, so a shortened text is 81 characters long: 81 letters give
// 80 and the ellipsis.
TEST_P(ExcerptOf, KeepsAtMost80CharactersThenAnEllipsis) {
    EXPECT_EQ(Excerpt(GetParam().text), GetParam().shown);
}

// In the last case the first three-byte letter is character 80 but fills bytes 80 to 82, so a cut
// after 80 bytes would split it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExcerptOf,
    ::testing::Values(
        ExcerptCase{"empty", "", ""}, ExcerptCase{"short", "/home/me/loans", "/home/me/loans"},
        ExcerptCase{"exactly_80", std::string(80, 'a'), std::string(80, 'a')},
        ExcerptCase{"81", std::string(81, 'a'), std::string(80, 'a') + kEllipsis},
        ExcerptCase{"a_hundred_thousand", std::string(100000, 'x'),
                    std::string(80, 'x') + kEllipsis},
        // Characters, not bytes: 80 two-byte letters are whole, and none is cut in two.
        ExcerptCase{"80_accented",
                    [] {
                        std::string s;
                        // Appended in a loop because the string constructor repeats only a single
                        // char; the result is 160 bytes.
                        for (int i = 0; i < 80; ++i) s += "\xc3\xa9";
                        return s;
                    }(),
                    [] {
                        std::string s;
                        for (int i = 0; i < 80; ++i) s += "\xc3\xa9";
                        return s;
                    }()},
        ExcerptCase{"a_letter_across_the_cut", std::string(79, 'a') + "\xe2\x82\xac\xe2\x82\xac",
                    std::string(79, 'a') + "\xe2\x82\xac" + kEllipsis}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrow
