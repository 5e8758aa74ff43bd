// The record editor's recurring prepayment boxes: they show the record's fields 9 to 11, a
// store writes what was typed, a refused range is said and not stored, and a new record starts
// with empty boxes.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace ferrow::ui::testing {
namespace {

using DataRecRecurringTest = EditorTest;

// Builds a loan whose recurring prepayment is $100 from payment 13 to payment 120. The range ends
// exactly on the 120-payment term, so it is valid as it stands and a last payment of 121 is
// already out of range. The tests below compare against these numbers, so a change here must be
// carried into them.
LoanRecord Prepaying(int number, const std::string& title) {
    LoanRecord loan = Loan(number, title);
    loan.TermMonths = 120;
    loan.FixedPrepayment = Money::FromUnits(100);
    loan.FixedPrepayFrom = 13;
    loan.FixedPrepayTo = 120;
    return loan;
}

TEST_F(DataRecRecurringTest, BoxesShowTheRecordsRecurringPrepayment) {
    OpenWith({Prepaying(1, "One"), Loan(2, "Two")});
    GoTo(1);
    EXPECT_EQ(BoxText("fixed_prepayment"), "$100.00");
    EXPECT_EQ(BoxText("prepay_from"), "13");
    EXPECT_EQ(BoxText("prepay_to"), "120");
    GoTo(2);
    // A record with no prepayment shows empty boxes, not "$0.00" or "0".
    EXPECT_EQ(BoxText("fixed_prepayment"), "");
    EXPECT_EQ(BoxText("prepay_from"), "");
    EXPECT_EQ(BoxText("prepay_to"), "");
    Editor().hide();
}

TEST_F(DataRecRecurringTest, StoringWritesFieldsNineToEleven) {
    OpenWith({Prepaying(1, "One")});
    GoTo(1);
    Type("fixed_prepayment", "$250.50");
    Type("prepay_from", "2");
    Type("prepay_to", "24");
    Press("ExitButton");
    const LoanRecord r = OnDisk(1);
    EXPECT_EQ(r.FixedPrepayment, Money::FromDouble(250.5));
    EXPECT_EQ(r.FixedPrepayFrom, 2);
    EXPECT_EQ(r.FixedPrepayTo, 24);
    // The streamed text is evaluated only when the expectation fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts().front();
}

TEST_F(DataRecRecurringTest, ARefusedRangeIsSaidAndTheBoxesShowWhatIsStored) {
    OpenWith({Prepaying(1, "One")});
    GoTo(1);
    // The whole message list is compared below, so anything said while opening or moving to the
    // record must be gone first.
    platform.messages.clear();
    Type("title", "Renamed");
    Type("prepay_to", "121");
    Press("ExitButton");
    ASSERT_EQ(platform.MessageTexts(),
              (std::vector<std::string>{
                  "Recurring prepayment not stored: its last payment must be from 1 to the term "
                  "(120)."}));
    // The refusal covers only the prepayment: the title typed in the same store is written, while
    // the last payment stays 120 on disk and its box goes back from 121 to 120.
    const LoanRecord r = OnDisk(1);
    EXPECT_EQ(r.Title.Trimmed(), "Renamed");
    EXPECT_EQ(r.FixedPrepayTo, 120);
    EXPECT_EQ(BoxText("prepay_to"), "120");
}

TEST_F(DataRecRecurringTest, AnExponentOrAStrayCommaIsRefusedNamingTheText) {
    OpenWith({Prepaying(1, "One")});
    // Each text breaks a different rule: "1e3" holds a letter, and "2,50" has only two digits
    // after its comma.
    for (const char* typed : {"1e3", "2,50"}) {
        GoTo(1);  // "* OK *" closed it
        platform.messages.clear();
        Type("fixed_prepayment", typed);
        Press("ExitButton");
        const std::string why = std::string(typed) == "1e3"
                                    ? "only digits, one decimal point and commas between "
                                      "thousands are read."
                                    : "a comma may only separate groups of three digits "
                                      "(1,000,000).";
        EXPECT_EQ(platform.MessageTexts(),
                  (std::vector<std::string>{"Recurring prepayment not stored: \"" +
                                            std::string(typed) + "\" is not a number: " + why}));
        // The stored $100 survives each refusal, so the second text starts from the same record as
        // the first.
        EXPECT_EQ(OnDisk(1).FixedPrepayment, Money::FromUnits(100)) << typed;
        EXPECT_EQ(BoxText("fixed_prepayment"), "$100.00") << typed;
    }
}

TEST_F(DataRecRecurringTest, EmptyingOnlyTheAmountDropsTheRangeToo) {
    OpenWith({Prepaying(1, "One")});
    GoTo(1);
    // The range boxes still hold 13 and 120 here; the empty amount overrides them, and all three
    // fields are stored as zero without a message.
    Type("fixed_prepayment", "");
    Press("ExitButton");
    const LoanRecord r = OnDisk(1);
    EXPECT_EQ(r.FixedPrepayment, Money{});
    EXPECT_EQ(r.FixedPrepayFrom, 0);
    EXPECT_EQ(r.FixedPrepayTo, 0);
    EXPECT_EQ(BoxText("prepay_from"), "");
    EXPECT_EQ(BoxText("prepay_to"), "");
    EXPECT_TRUE(platform.messages.empty()) << platform.MessageTexts().front();
}

TEST_F(DataRecRecurringTest, ANewRecordStartsWithoutOne) {
    OpenWith({Prepaying(1, "One")});
    GoTo(1);
    Press("AddRecord");
    // Record 1 was on show with $100.00 just before, so this catches values carried over into the
    // new record.
    EXPECT_EQ(BoxText("fixed_prepayment"), "");
    Type("title", "New");
    Type("principal", "5000");
    Type("interest", "9");
    Type("term", "12");
    Press("ExitButton");
    // Stops the test here if the record was not added, since the lines below read record 2.
    ASSERT_EQ(RecordsOnDisk(), 2u);
    EXPECT_EQ(OnDisk(2).FixedPrepayment, Money{});
    EXPECT_EQ(OnDisk(2).FixedPrepayTo, 0);
}

}  // namespace
}  // namespace ferrow::ui::testing
