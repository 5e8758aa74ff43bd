// What If and the balance chart's description over 10,000 generated loans (principal 1 to
// 10,000,000, 0 to 30 %, 1 to 999 months, prepayments of the table and recurring ones, payments
// short of the interest) and as many generated questions (new rate and term, extra, lump sum,
// biweekly, refinancing with closing costs): in every column Total Paid is the principal, the
// interest and the closing costs to the cent, and the count, the payoff date, the interest and
// the savings are those of an independent walk (tests/tools/decimal_walk.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "reports/balancechart.h"
#include "reports/whatif.h"
#include "shared/test_loan.h"
#include "tools/decimal_walk.h"

namespace ferrow {
namespace {

using walkcheck::Cents;

// A generated loan and question, and what the independent walk says of them.
struct Generated {
    // The entry holds text as a user would type it into the boxes. An empty string is a question
    // not asked, which is not the same as "0".
    LoanRecord loan;
    PrepaymentTable table;
    WhatIfEntry entry;
};

// Takes amounts of zero or more, since a negative remainder would print a second minus sign.
// 123456 becomes "1234.56" and 5 becomes "0.05".
std::string CentsText(Cents c) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld.%02lld", static_cast<long long>(c / 100),
                  static_cast<long long>(c % 100));
    return buffer;
}

// All draws come from one engine, so each loan depends on every draw before it. Adding, removing
// or reordering a draw changes all the loans that follow.
class Generator {
  public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // A rate of 0 to 30 % with up to three decimals, as typed.
    std::string RateText() {
        if (Chance(0.1)) return "0";
        // 7250 becomes "7.250" and 1 becomes "0.001". The remainder is padded to three digits,
        // without which 7050 would read as 7.5.
        const int thousandths = Int(1, 30000);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d.%03d", thousandths / 1000, thousandths % 1000);
        return buffer;
    }

    Generated Next() {
        Generated g;
        LoanRecord& loan = g.loan;
        loan = testing::TestLoan("Generated");
        // The exponent is drawn evenly, not the amount, so small loans come up as often as large
        // ones: 10^2 to 10^9 cents is 1.00 to 10,000,000.00.
        const double logCents = std::uniform_real_distribution<double>(2, 9)(rng_);
        // The cast drops fractions of a cent before the scaling to ticks, 100 to the cent, so the
        // principal is a whole number of cents.
        loan.Principal =
            Money::FromTicks(static_cast<std::int64_t>(std::pow(10.0, logCents)) * 100);
        loan.AnnualRate = Chance(0.1) ? 0.0f : static_cast<float>(Int(1, 3000)) / 100.0f;
        // A fifth of the loans get a year or less, so that very short terms turn up far more often
        // than an even draw to 999 would give.
        loan.TermMonths = static_cast<std::int16_t>(Chance(0.2) ? Int(1, 12) : Int(1, 999));
        loan.StartMonth = static_cast<std::int16_t>(Int(1, 12));
        // The index counts from 1964, so the year 2000 is stored as 36.
        loan.StartYearIndex = static_cast<std::int16_t>(Int(1990, 2030) - 1964);
        // Principal, rate and term must be set by now because the payment is worked out from them.
        // The prepayments and the question below are in turn sized by this payment.
        loan.MonthlyPayment = Money::FromTicks(StoredPayment(loan) * 100);
        Prepayments(g);
        Question(g);
        return g;
    }

  private:
    // Mostly the payment of the formula; now and then only the first month's interest, or less
    // than the formula's but at least that interest.
    Cents StoredPayment(const LoanRecord& loan) {
        const Cents principal = loan.Principal.ticks / 100;
        const Cents formula = *walkcheck::Payment(principal, loan.AnnualRate, loan.TermMonths);
        // The interest of the first month in cents: 100,000.00 at 7.5 % gives 62500.
        const Cents interest =
            walkcheck::ShortestToCents(static_cast<double>(loan.AnnualRate) / 100 / 12 *
                                       (static_cast<double>(principal) / 100));
        // Paying just the interest leaves the balance where it is, which yields loans that never
        // pay off. At 0 % the interest is zero, hence the floor of one cent.
        if (Chance(0.05)) return std::max<Cents>(interest, 1);
        if (Chance(0.05)) {
            // At least one cent goes to the principal. With a formula payment of 69921 and
            // interest of 62500, a draw of 95 gives 66424, while a draw of 50 gives 34960 and is
            // raised to 62501.
            return std::max<Cents>(interest + 1, formula * Int(50, 99) / 100);
        }
        return formula;
    }

    void Prepayments(Generated& g) {
        LoanRecord& loan = g.loan;
        const std::int64_t units = std::max<std::int64_t>(loan.Principal.ticks / 10000, 1);
        if (Chance(0.3)) {
            const int entries = Int(1, 5);
            for (int i = 0; i < entries; ++i) {
                // Table amounts are whole currency units, up to about half the principal: for
                // 100,000 a draw of 1000 gives 50,001. The added 1 keeps small loans from getting
                // a zero entry.
                g.table.Set(Int(1, std::min<int>(loan.TermMonths, 360)),
                            static_cast<std::int32_t>(std::min<std::int64_t>(
                                Int(1, 1000) * units / 2000 + 1, 2000000000)));
            }
        }
        if (Chance(0.25)) {
            const Cents payment = loan.MonthlyPayment.ticks / 100;
            loan.FixedPrepayment =
                Money::FromTicks(Int(1, 100) * std::max<Cents>(payment, 2) / 100 * 100);
            loan.FixedPrepayFrom = static_cast<std::int16_t>(Int(1, loan.TermMonths));
            // The end is drawn from the start upwards, so the range is never reversed. It may run
            // up to five payments past the term.
            loan.FixedPrepayTo =
                static_cast<std::int16_t>(Int(loan.FixedPrepayFrom, loan.TermMonths + 5));
        }
    }

    void Question(Generated& g) {
        WhatIfEntry& e = g.entry;
        const int term = g.loan.TermMonths;
        // A tiny principal over a long term can have a payment of zero cents. The floor keeps the
        // size of the extra from being worked out from nothing.
        const Cents payment = std::max<Cents>(g.loan.MonthlyPayment.ticks / 100, 1);
        if (Chance(0.25)) e.newRate = RateText();
        if (Chance(0.25)) e.newTerm = std::to_string(Int(1, 999));
        if (Chance(0.25)) {
            e.extraMonthly = CentsText(Int(0, 100) * payment / 100);
            // The number is within the stored term, yet the what-if may pay off sooner. Such
            // questions must be refused, and Expect looks for that.
            if (Chance(0.5)) e.extraFrom = std::to_string(Int(1, term));
        }
        if (Chance(0.2)) {
            e.lumpSum = CentsText(g.loan.Principal.ticks / 100 * Int(1, 60) / 100);
            e.lumpAt = std::to_string(Int(1, term));
        }
        e.biweekly = Chance(0.1);
        // A one-month loan has no payment to refinance after, and Int(1, 0) would be an invalid
        // range.
        if (term > 1 && Chance(0.2)) {
            e.refinanceAt = std::to_string(Int(1, term - 1));
            // Refinancing without a new rate is refused, so one is supplied here. Refinanced
            // relies on that when it reads the rate unchecked.
            if (e.newRate.empty()) e.newRate = RateText();
            // Clearing the term exercises the rule that the new loan then runs the payments left
            // of the stored term.
            if (Chance(0.5)) e.newTerm.clear();
            if (Chance(0.5))
                e.closingCosts = CentsText(g.loan.Principal.ticks / 100 * Int(0, 5) / 100);
        }
    }

    std::mt19937_64 rng_;
};

// The boxes read as the independent walk takes them.
struct Question {
    // Optional, because a rate of 0 is a real question and must differ from an empty box.
    std::optional<float> rate;
    std::optional<int> term;
    Cents extra = 0;
    // A blank From Payment means the extra starts with the first payment.
    int from = 1;
    std::optional<Cents> lump;
    int at = 0;
    bool biweekly = false;
    std::optional<int> refinanceAt;
    Cents costs = 0;
};

// Skips dollar signs and commas: "-$28,438.18" gives -2843818 and "3000" gives 300000. Digits are
// simply joined, so text with a point must have exactly two decimals. Empty text gives 0.
Cents ParseCents(const std::string& text) {
    Cents c = 0;
    bool negative = false;
    for (char ch : text) {
        if (ch == '-') negative = true;
        if (ch >= '0' && ch <= '9') c = c * 10 + (ch - '0');
    }
    if (text.find('.') == std::string::npos) c *= 100;
    return negative ? -c : c;
}

Question Read(const WhatIfEntry& e) {
    Question q;
    if (!e.newRate.empty()) q.rate = static_cast<float>(std::stod(e.newRate));
    if (!e.newTerm.empty()) q.term = std::stoi(e.newTerm);
    if (!e.extraMonthly.empty()) q.extra = ParseCents(e.extraMonthly);
    if (!e.extraFrom.empty()) q.from = std::stoi(e.extraFrom);
    if (!e.lumpSum.empty()) q.lump = ParseCents(e.lumpSum);
    if (!e.lumpAt.empty()) q.at = std::stoi(e.lumpAt);
    q.biweekly = e.biweekly;
    if (!e.refinanceAt.empty()) q.refinanceAt = std::stoi(e.refinanceAt);
    if (!e.closingCosts.empty()) q.costs = ParseCents(e.closingCosts);
    return q;
}

// A twelfth of the payment in cents, halves up.
Cents Biweekly(Cents payment) { return (2 * payment + 12) / 24; }

// What the independent walk expects: a refusal, or both columns and the break-even payment.
struct Expected {
    // When set, the what-if fields may be unfilled or half filled, and CheckOne does not read
    // them.
    bool refused = false;
    Cents storedPayment = 0, whatIfPayment = 0;
    walkcheck::Totals stored, whatIf;
    std::string breakEven;
};

struct Model {
    // A reference, so the generated loan must outlive the model. It also has to stay declared
    // before principal, whose initializer reads it.
    const Generated& g;
    Question q;
    Cents principal = g.loan.Principal.ticks / 100;

    // The prepayments of the loan itself with payment n, in cents. Both ends of the recurring
    // range count.
    Cents Stored(int n) const {
        Cents c = Cents{g.table(n)} * 100;
        const LoanRecord& l = g.loan;
        if (l.FixedPrepayment.ticks > 0 && n >= l.FixedPrepayFrom && n <= l.FixedPrepayTo) {
            c += l.FixedPrepayment.ticks / 100;
        }
        return c;
    }
    // What the question adds with payment n, numbered from the start of the stored loan even after
    // a refinancing. The extra has no end, while the lump sum falls on one payment only.
    Cents Extras(int n) const {
        Cents c = 0;
        if (q.extra > 0 && n >= q.from) c += q.extra;
        if (q.lump && n == q.at) c += *q.lump;
        return c;
    }
    // The offset turns the payment numbers of a new loan into those of the stored one: after
    // refinancing at 60, its payment 1 takes the prepayments of payment 61. With stored set, the
    // question's extras and the biweekly part are left out.
    walkcheck::Walk Walk(Cents p, float rate, int term, Cents pay, int offset, Cents biweekly,
                         int month, int year, bool stored) const {
        return walkcheck::WalkLoan(
            p, rate, term, pay,
            [&](int n) {
                return Stored(n + offset) + (stored ? 0 : Extras(n + offset) + biweekly);
            },
            month, year);
    }
};

// Adds up, from payment k + 1 on, how much less b pays than a, and returns the first payment at
// which that covers the costs. A loan already paid off counts as paying 0.
std::string BreakEven(const walkcheck::Walk& a, const walkcheck::Walk& b, std::size_t k,
                      Cents costs) {
    Cents saved = 0;
    const auto paid = [](const walkcheck::Walk& w, std::size_t i) {
        return i < w.rows.size() ? w.rows[i].principal + w.rows[i].interest : 0;
    };
    for (std::size_t i = k; i < std::max(a.rows.size(), b.rows.size()); ++i) {
        saved += paid(a, i) - paid(b, i);
        // With costs of 3,000.00 and 118.17 less a month after payment 60, 25 payments save
        // 2,954.25 and 26 save 3,072.42, so the index is 85 and the answer is "86".
        if (saved >= costs) return std::to_string(i + 1);
    }
    return "never";
}

// The refinanced column: the walk up to payment k, then the new loan of its balance.
bool Refinanced(const Model& m, const walkcheck::Walk& stored, Expected& x) {
    const LoanRecord& l = m.g.loan;
    const Cents pay = l.MonthlyPayment.ticks / 100;
    const int k = *m.q.refinanceAt;
    // The old loan is walked with the question's extras too, because they apply before the
    // refinancing as well as after it.
    const walkcheck::Walk before =
        m.Walk(m.principal, l.AnnualRate, l.TermMonths, pay, 0, m.q.biweekly ? Biweekly(pay) : 0,
               l.StartMonth, l.StartYear(), false);
    // The loan must still be running after payment k. This also guarantees that the row read next
    // exists.
    if (k >= static_cast<int>(before.rows.size())) return false;
    const walkcheck::Row& last = before.rows[static_cast<std::size_t>(k - 1)];
    const int term = m.q.term.value_or(l.TermMonths - k);
    const std::optional<Cents> newPay = walkcheck::Payment(last.balance, *m.q.rate, term);
    if (!newPay || *newPay <= 0) return false;
    // The new loan starts in the month after payment k. December gives month 1 of the next year,
    // November gives month 12 of the same year.
    walkcheck::Walk w =
        m.Walk(last.balance, *m.q.rate, term, *newPay, k, m.q.biweekly ? Biweekly(*newPay) : 0,
               last.month % 12 + 1, last.year + last.month / 12, false);
    walkcheck::Walk all;
    all.rows.assign(before.rows.begin(), before.rows.begin() + k);
    all.rows.insert(all.rows.end(), w.rows.begin(), w.rows.end());
    // Only the new loan decides this, since the old one is left after payment k.
    all.never = w.never;
    x.whatIfPayment = *newPay;
    x.whatIf = walkcheck::Sum(all, m.q.costs);
    x.breakEven = BreakEven(stored, all, static_cast<std::size_t>(k), m.q.costs);
    return true;
}

Expected Expect(const Generated& g) {
    Model m{g, Read(g.entry)};
    const LoanRecord& l = g.loan;
    Expected x;
    x.storedPayment = l.MonthlyPayment.ticks / 100;
    const walkcheck::Walk stored = m.Walk(m.principal, l.AnnualRate, l.TermMonths, x.storedPayment,
                                          0, 0, l.StartMonth, l.StartYear(), true);
    x.stored = walkcheck::Sum(stored, 0);
    if (m.q.refinanceAt) {
        x.refused = !Refinanced(m, stored, x);
    } else {
        const float rate = m.q.rate.value_or(l.AnnualRate);
        const int term = m.q.term.value_or(l.TermMonths);
        // The stored payment stays unless rate or term changes. It can differ from the formula's,
        // so recomputing it regardless would turn an empty question into a different loan.
        x.whatIfPayment =
            m.q.rate || m.q.term ? *walkcheck::Payment(m.principal, rate, term) : x.storedPayment;
        // A new rate or term whose payment comes to nothing in cents is refused.
        if ((m.q.rate || m.q.term) && x.whatIfPayment <= 0) {
            x.refused = true;
            return x;
        }
        const walkcheck::Walk w = m.Walk(m.principal, rate, term, x.whatIfPayment, 0,
                                         m.q.biweekly ? Biweekly(x.whatIfPayment) : 0, l.StartMonth,
                                         l.StartYear(), false);
        x.whatIf = walkcheck::Sum(w, 0);
    }
    // A start past the last payment would have no effect, so it is refused. A zero extra is
    // exempt, whatever its start.
    if (!x.refused && m.q.extra > 0 && m.q.from > x.whatIf.count) x.refused = true;
    if (!x.refused && m.q.lump && m.q.at > x.whatIf.count) x.refused = true;
    return x;
}

// The block's table, by label: its two columns, blanks trimmed.
std::map<std::string, std::pair<std::string, std::string>> Table(const std::string& block) {
    std::map<std::string, std::pair<std::string, std::string>> table;
    std::istringstream lines(block);
    std::string line;
    const auto trim = [](std::string s) {
        // On an all-blank column the first search finds nothing and the erase empties the string.
        // The second then wraps npos + 1 to 0, which is valid on an empty string.
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A table line has a label of 20 characters and then ": ". Heading lines such as the title
        // have their colon elsewhere and are passed over.
        if (line.size() < 22 || line.compare(20, 2, ": ") != 0) continue;
        // The report drops blanks at the end of a line, so a short line is padded to both
        // 17-character columns. Otherwise the second substr could start past its end and throw.
        line.resize(22 + 34, ' ');
        table[trim(line.substr(0, 20))] = {trim(line.substr(22, 17)), trim(line.substr(39, 17))};
    }
    return table;
}

std::string Date(const walkcheck::Totals& t) {
    if (t.never) return "never";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d-%04d", t.month, t.year);
    return buffer;
}

// Checks a column against the walk; the interest's difference in cents goes to `deviation`.
void CheckColumn(const char* which, const std::string& count, const std::string& date,
                 const std::string& interest, const std::string& paid, const walkcheck::Totals& t,
                 Cents principal, Cents costs, Cents& deviation) {
    SCOPED_TRACE(which);
    EXPECT_EQ(count, t.never ? "never" : std::to_string(t.count));
    EXPECT_EQ(date, Date(t));
    // A loan that never pays off has no totals, so both amounts must be blank rather than zero.
    if (t.never) {
        EXPECT_EQ(interest, "");
        EXPECT_EQ(paid, "");
        return;
    }
    const Cents shownInterest = ParseCents(interest);
    // Uses the interest as shown, not the walk's, so the figures a reader sees must themselves add
    // up.
    EXPECT_EQ(ParseCents(paid), principal + shownInterest + costs) << "Total Paid";
    EXPECT_EQ(ParseCents(paid), t.paid) << "Total Paid against the walk's payments";
    const Cents off = std::abs(shownInterest - t.interest);
    deviation = std::max(deviation, off);
    // The allowance is one cent a payment: 3.60 for a loan of 360 payments.
    EXPECT_LE(off, t.count) << "Total Interest";
}

struct Counts {
    int loans = 0, columns = 0, refused = 0, never = 0, refinanced = 0, charts = 0;
    Cents deviation = 0;
};

// The chart's description of the loan as stored: "As stored: paid off MM-YYYY after N payments,
// total interest $X, total paid $Y." with the walk's count and date and Y = principal + X.
void CheckChart(const Generated& g, const walkcheck::Totals& stored, Counts& counts) {
    if (g.loan.MonthlyPayment.ticks <= 0) return;
    const BalanceChart chart = BalanceChartOf(g.loan, g.table);
    ASSERT_FALSE(chart.refusal) << chart.refusal->text;
    ++counts.charts;
    const std::string& d = chart.description;
    const std::size_t at = d.find("As stored: paid off ");
    ASSERT_NE(at, std::string::npos) << d;
    // Finds the decimal point inside the total paid amount. The search for ". " then starts there
    // and passes over it, because a digit follows, and stops at the end of the sentence.
    const std::size_t end = d.find('.', d.find("total paid", at) + 1);
    const std::string part = d.substr(at, d.find(". ", end) - at);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d-%04d", stored.month, stored.year);
    const std::string payments = stored.count == 1 ? " payment" : " payments";
    EXPECT_EQ(part.substr(0, part.find(", total interest")),
              std::string("As stored: paid off ") + buffer + " after " +
                  std::to_string(stored.count) + payments);
    const std::size_t i = part.find("total interest ");
    const std::size_t p = part.find(", total paid ");
    // 15 is the length of "total interest " and 13 below that of ", total paid ". Both must change
    // with the wording of the description.
    const Cents interest = ParseCents(part.substr(i + 15, p - i - 15));
    const Cents paid = ParseCents(part.substr(p + 13));
    EXPECT_EQ(paid, g.loan.Principal.ticks / 100 + interest) << d;
    EXPECT_EQ(paid, stored.paid) << d;
    EXPECT_LE(std::abs(interest - stored.interest), stored.count) << d;
}

void CheckOne(const Generated& g, Counts& counts) {
    ReportContext ctx;
    ctx.loan = g.loan;
    ctx.owner = "Owner";
    ctx.date = CivilDate{2027, 1, 3};
    const ReportOutput out = WhatIfReport(ctx, g.table, g.entry);
    const Expected x = Expect(g);
    ++counts.loans;
    // Stops here on a mismatch, because a refused report has no table for the checks below to
    // read.
    ASSERT_EQ(out.refused, x.refused) << (out.messages.empty() ? "" : out.messages[0].text);
    if (x.refused) {
        ++counts.refused;
        return;
    }
    // Not const, since looking up a missing label inserts an empty pair. Such a label reads as
    // empty text, and as 0 where an amount is parsed.
    auto t = Table(out.workspace);
    const Cents principal = g.loan.Principal.ticks / 100;
    const Cents costs = ParseCents(g.entry.closingCosts.empty() ? "0" : g.entry.closingCosts);
    EXPECT_EQ(ParseCents(t["Monthly Payment"].first), x.storedPayment);
    EXPECT_EQ(ParseCents(t["Monthly Payment"].second), x.whatIfPayment);
    CheckColumn("as stored", t["Number of Payments"].first, t["Payoff Date"].first,
                t["Total Interest"].first, t["Total Paid"].first, x.stored, principal, 0,
                counts.deviation);
    CheckColumn("what if", t["Number of Payments"].second, t["Payoff Date"].second,
                t["Total Interest"].second, t["Total Paid"].second, x.whatIf, principal, costs,
                counts.deviation);
    counts.columns += 2;
    counts.never += x.stored.never + x.whatIf.never;
    const bool known = !x.stored.never && !x.whatIf.never;
    if (known) {
        // Exact to the cent, unlike the interest within a column. It is negative when the what-if
        // costs more interest.
        EXPECT_EQ(ParseCents(t["Interest Saved"].second), x.stored.interest - x.whatIf.interest);
    } else {
        EXPECT_EQ(t["Interest Saved"].second, "");
    }
    EXPECT_EQ(t["Payments Saved"].second,
              known ? std::to_string(x.stored.count - x.whatIf.count) : "");
    if (!g.entry.refinanceAt.empty()) {
        ++counts.refinanced;
        const Cents net = x.stored.interest - x.whatIf.interest - costs;
        if (known) {
            EXPECT_EQ(ParseCents(t["Net Saved"].second), net);
        }
        // Lower payments can cover the costs early while the longer loan still costs more in the
        // end. A net of zero or less therefore overrides the payment found by BreakEven with
        // "never".
        EXPECT_EQ(t["Break-even Payment"].second, known && net <= 0 ? "never" : x.breakEven);
    }
    // Refused loans have returned above, so the charts number fewer than a quarter of the loans.
    if (counts.loans % 4 == 0) CheckChart(g, x.stored, counts);
}

TEST(WhatIfProperty, TotalsAddUpAndAgreeWithTheIndependentWalk) {
    Generator generator(20270103);
    Counts counts;
    // Stops at the first loan that fails, so the output describes one case instead of thousands.
    for (int i = 0; i < 10000 && !HasFailure(); ++i) {
        const Generated g = generator.Next();
        // Prepayments are not part of this text. The loan number identifies them, as the seed is
        // fixed.
        SCOPED_TRACE("loan " + std::to_string(i) + ": " + std::to_string(g.loan.Principal.ticks) +
                     " ticks at " + std::to_string(g.loan.AnnualRate) + " % over " +
                     std::to_string(g.loan.TermMonths) + ", payment " +
                     std::to_string(g.loan.MonthlyPayment.ticks) + "; rate '" + g.entry.newRate +
                     "' term '" + g.entry.newTerm + "' extra '" + g.entry.extraMonthly +
                     "' from '" + g.entry.extraFrom + "' lump '" + g.entry.lumpSum + "' at '" +
                     g.entry.lumpAt + "' refinance '" + g.entry.refinanceAt + "' costs '" +
                     g.entry.closingCosts + "' biweekly " + std::to_string(g.entry.biweekly));
        CheckOne(g, counts);
    }
    std::printf(
        "loans %d, columns %d, refused %d, never %d, refinanced %d, charts %d, max "
        "interest deviation %lld cents\n",
        counts.loans, counts.columns, counts.refused, counts.never, counts.refinanced,
        counts.charts, static_cast<long long>(counts.deviation));
    EXPECT_EQ(counts.loans, 10000);
    // Each accepted loan adds two columns, so more than 7,500 must get past the refusals. These
    // minimums fail the test if a change to the generator leaves the rarer cases almost unvisited.
    EXPECT_GT(counts.columns, 15000);
    EXPECT_GT(counts.never, 100);
    EXPECT_GT(counts.refinanced, 1000);
}

}  // namespace
}  // namespace ferrow
