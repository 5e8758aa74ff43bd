// The balance chart's money labels: whole amounts while they fit beside the plot, millions or
// billions for loans whose labels would not.
#include "reports/balancechart.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shared/test_loan.h"

namespace ferrow {
namespace {

using testing::TestLoan;

// The texts of the group `id` of the document.
std::vector<std::string> Labels(const std::string& svg, const std::string& id) {
    const std::size_t open = svg.find("<g id=\"" + id + "\"");
    const std::size_t close = svg.find("</g>", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    const std::string group = svg.substr(open, close - open);
    std::vector<std::string> texts;
    const std::regex text("<text[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), text);
         it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1]);
    }
    return texts;
}

TEST(BalanceChart, MoneyLabelsStayShortEnoughForTheMargin) {
    struct Case {
        const char* name;
        Money principal;  // a 0 % loan of 10 months in one year
        std::vector<std::string> labels, barLabels;
    };
    const Money largest = Money::FromTicks(9223372036854775800);
    const std::vector<Case> cases = {
        {"hundred thousand",
         Money::FromUnits(100000),
         {"$0", "$20,000", "$40,000", "$60,000", "$80,000", "$100,000"},
         {"$0", "$50,000", "$100,000"}},
        {"hundred million",
         Money::FromUnits(500000000),
         {"$0", "$100,000,000", "$200,000,000", "$300,000,000", "$400,000,000", "$500,000,000"},
         {"$0", "$200,000,000", "$400,000,000", "$600,000,000"}},
        {"five billion",
         Money::FromUnits(5000000000),
         {"$0", "$1,000M", "$2,000M", "$3,000M", "$4,000M", "$5,000M"},
         {"$0", "$2,000M", "$4,000M", "$6,000M"}},
        {"nine hundred billion",
         Money::FromUnits(900000000000),
         {"$0", "$200B", "$400B", "$600B", "$800B", "$1,000B"},
         {"$0", "$500B", "$1,000B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoanRecord loan = TestLoan("Big")
                                    .Principal(c.principal)
                                    .Rate(0)
                                    .Term(10)
                                    .Starting(1, 2020)
                                    .Payment(Money::FromTicks(c.principal.ticks / 10));
        const BalanceChart chart = BalanceChartOf(loan, PrepaymentTable{});
        ASSERT_FALSE(chart.refusal);
        EXPECT_EQ(Labels(chart.svg, "money-labels"), c.labels);
        // One year of payments: the year's bar is the whole principal.
        EXPECT_EQ(Labels(chart.svg, "bar-labels"), c.barLabels);
    }
    // The largest amount a loan holds, paid in one month.
    const LoanRecord most =
        TestLoan("Most").Principal(largest).Rate(0).Term(1).Starting(1, 2020).Payment(largest);
    const BalanceChart chart = BalanceChartOf(most, PrepaymentTable{});
    ASSERT_FALSE(chart.refusal);
    EXPECT_EQ(Labels(chart.svg, "money-labels"),
              (std::vector<std::string>{"$0", "$200,000B", "$400,000B", "$600,000B", "$800,000B",
                                        "$1,000,000B"}));
}

// The points of the polyline `id`.
std::vector<std::string> Points(const std::string& svg, const std::string& id) {
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex("id=\"" + id + "\"[^>]* points=\"([^\"]*)\"")))
        return {};
    std::vector<std::string> points;
    std::istringstream in(m[1].str());
    for (std::string p; in >> p;) points.push_back(p);
    return points;
}

// Each line starts with the amount borrowed at the loan's start, so a loan paid off with its
// first payment still shows its fall; then a point per payment, the last on the zero line.
TEST(BalanceChart, EachLineStartsAtThePrincipal) {
    // 100,000 at 0 % over 10 months: the plot runs from x 96 to 780 and from y 350 (0) up to
    // 70 (100,000), a payment 68.4 to the right of the one before and 28 lower.
    const LoanRecord loan = TestLoan("Flat")
                                .Principal(Money::FromUnits(100000))
                                .Rate(0)
                                .Term(10)
                                .Starting(1, 2020)
                                .Payment(Money::FromUnits(10000));
    PrepaymentTable early;
    early.Set(1, 90000);  // paid off with the first payment
    const BalanceChart chart = BalanceChartOf(loan, early);
    ASSERT_FALSE(chart.refusal);
    const std::vector<std::string> without = Points(chart.svg, "balance-without");
    ASSERT_EQ(without.size(), 11u);
    EXPECT_EQ(without[0], "96.00,70.00");
    EXPECT_EQ(without[1], "164.40,98.00");
    EXPECT_EQ(without[10], "780.00,350.00");
    EXPECT_EQ(Points(chart.svg, "balance-stored"),
              (std::vector<std::string>{"96.00,70.00", "164.40,350.00"}));
}

}  // namespace
}  // namespace ferrow

namespace ferrow {
namespace {

// A loan at 0 % paid in equal shares: the bars are a year's payments.
LoanRecord EqualShares(Money principal, int term, int month) {
    return testing::TestLoan("Zero rate")
        .Principal(principal)
        .Rate(0)
        .Term(term)
        .Starting(month, 2020)
        .Payment(Money::FromTicks(principal.ticks / term));
}

// Both plots' labels in one unit, taken from the larger of their tops: the bars' "$20,000M"
// stood beside the lines' "$1,000B", and their "$50,000,000" beside "$500M".
TEST(BalanceChart, BothMoneyAxesInOneUnit) {
    struct Case {
        const char* name;
        Money principal;  // over 360 months, so a year's bar is a thirtieth of it
        std::vector<std::string> labels, barLabels;
    };
    const Case cases[] = {
        {"billions",
         Money::FromUnits(1500000000000),
         {"$0", "$500B", "$1,000B", "$1,500B"},
         {"$0", "$20B", "$40B", "$60B"}},
        {"millions",
         Money::FromUnits(2000000000),
         {"$0", "$500M", "$1,000M", "$1,500M", "$2,000M"},
         {"$0", "$50M", "$100M"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BalanceChart chart = BalanceChartOf(EqualShares(c.principal, 360, 1), {});
        ASSERT_FALSE(chart.refusal);
        EXPECT_EQ(Labels(chart.svg, "money-labels"), c.labels);
        EXPECT_EQ(Labels(chart.svg, "bar-labels"), c.barLabels);
    }
}

// Every loan has a time label: one within a year that meets no January is told by its first
// and last months; and one payment is "1 payment".
TEST(BalanceChart, TimeLabelsAndCountsForShortLoans) {
    struct Case {
        const char* name;
        int term, month;
        std::vector<std::string> years;
        const char* inDescription;
    };
    const Case cases[] = {
        {"one month from March", 1, 3, {"03-2020"}, "paid off 03-2020 after 1 payment,"},
        {"one month from January", 1, 1, {"2020"}, "paid off 01-2020 after 1 payment,"},
        {"ten months from February", 10, 2, {"02-2020", "11-2020"}, "after 10 payments,"},
        {"two months from December", 2, 12, {"2021"}, "paid off 01-2021 after 2 payments,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BalanceChart chart =
            BalanceChartOf(EqualShares(Money::FromUnits(1200), c.term, c.month), {});
        ASSERT_FALSE(chart.refusal);
        EXPECT_EQ(Labels(chart.svg, "years"), c.years);
        EXPECT_NE(chart.description.find(c.inDescription), std::string::npos) << chart.description;
    }
}

}  // namespace
}  // namespace ferrow
