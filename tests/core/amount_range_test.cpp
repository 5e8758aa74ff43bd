// Amount boxes and the Money range (2^63 - 1 ten-thousandths, 922,337,203,685,477.58 to the
// cent): a value beyond it is refused by the box's check with a message naming it, never held
// at the limit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/editing.h"
#include "reports/reports.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

const std::string kBeyond =
    " is beyond the largest amount the program holds (922,337,203,685,477.58).";

struct LimitCase {
    const char* typed;
    const char* refusedAs;  // the value the message names; nullptr when it fits
};

// The limit, one cent and one unit on either side, as typed with and without masks.
const LimitCase kLimitCases[] = {
    {"922,337,203,685,477.58", nullptr},
    {"$922337203685477.5807", nullptr},
    {"922,337,203,685,476.58", nullptr},
    {"922,337,203,685,477.57", nullptr},
    {"922,337,203,685,477.59", "922337203685477.59"},
    {"922337203685477.5808", "922337203685477.5808"},
    {"$922,337,203,685,478.58", "922337203685478.58"},
    {"999999999999999", "999999999999999"},
};

TEST(AmountRange, TheRefusalNamesTheValue) {
    for (const LimitCase& c : kLimitCases) {
        const std::optional<std::string> refused = AmountRangeRefusal(c.typed, "The amount");
        if (c.refusedAs) {
            EXPECT_EQ(refused, "The amount " + std::string(c.refusedAs) + kBeyond) << c.typed;
        } else {
            EXPECT_FALSE(refused) << c.typed << ": " << *refused;
        }
    }
}

TEST(AmountRange, BalloonAndEquityBoxes) {
    for (const LimitCase& c : kLimitCases) {
        const std::optional<Message> balloon = ValidateBalloonEntry({"12", c.typed});
        const std::vector<Message> equity = ValidateEquityEntry({"12", c.typed});
        if (c.refusedAs) {
            EXPECT_EQ(balloon,
                      Message::Plain("The balloon amount " + std::string(c.refusedAs) + kBeyond))
                << c.typed;
            // Beside the dialog's own check, which reads "$..." as 0.
            EXPECT_EQ(equity.back(),
                      Message::Plain("The estimated value " + std::string(c.refusedAs) + kBeyond))
                << c.typed;
        } else {
            EXPECT_FALSE(balloon) << c.typed;
            for (const Message& m : equity)
                EXPECT_EQ(m.text.find(" is beyond "), std::string::npos) << c.typed;
        }
    }
}

TEST(AmountRange, DetailAmountsFitTheTable) {
    EXPECT_FALSE(CheckDetailAmount("$2,147,483,647.00"));
    EXPECT_FALSE(CheckDetailAmount("2147483647.49"));
    for (auto [typed, named] : {std::pair{"2147483648", "2147483648"},
                                {"2147483647.5", "2147483647.5"},
                                {"$922,337,203,685,477.59", "922337203685477.59"}}) {
        EXPECT_EQ(CheckDetailAmount(typed),
                  Message::Plain("The prepayment " + std::string(named) +
                                 " is beyond the largest one the program holds (2,147,483,647)."))
            << typed;
    }
}

}  // namespace
}  // namespace ferrow
