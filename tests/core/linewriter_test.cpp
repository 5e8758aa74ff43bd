// The line writer every report is built with: CR LF after each line, nothing added after the
// text it starts from.
#include "text/linewriter.h"

#include <gtest/gtest.h>

#include <string>

#include "report_check.h"

namespace ferrow {
namespace {

using testing::CrLfLines;

TEST(LineWriter, LinesFollowTheStartTextWithoutALineEndOfTheirOwn) {
    LineWriter text("before");
    text.Line(" and after", ':', std::string(" 1"));
    text.Blank(2);
    text.Separator("  ");
    text.Text("no end");
    EXPECT_REPORT_TEXT(
        CrLfLines({"before and after: 1", "", "", "  " + std::string(55, '=')}) + "no end",
        std::move(text).Take());
}

TEST(LineWriter, AnEmptyLineIsOnlyItsLineEnd) {
    EXPECT_EQ("\r\n", TextLine());
    EXPECT_EQ("\r\n", LineWriter().Blank().str());
    EXPECT_EQ("", LineWriter().Blank(0).str());
}

}  // namespace
}  // namespace ferrow
