// The record editor's recurring prepayment boxes: what is shown for a record, what typed texts
// store, which ones are refused with a message, and that a refused one never reaches the file
// (nor passes from the record shown to a new one).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editing/editing.h"
#include "editing/editorstate.h"
#include "scripted_prompter.h"
#include "storage/datafiles.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::NumberedLoans;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::WriteBytes;

// A 120-month loan whose record already prepays 50 a month with payments 2 to 6.
LoanRecord Stored() {
    // No row of kRecurringCases types an amount of 50, so finding 50 in the loan afterwards shows
    // that the record's own value was kept.
    return testing::TestLoan("House").Term(120).Recurring(testing::Units(50), 2, 6);
}

// Title, principal, rate and term are fixed and valid, so only the recurring boxes can cause a
// refusal. The typed term equals the one in Stored(), and it is the 120 that the range messages
// quote.
EditorFields Typed(const char* amount, const char* from, const char* to) {
    EditorFields f;
    f.title = "House";
    f.principal = "100000";
    f.interest = "7.5";
    f.term = "120";
    // Giving the optional a value means the boxes exist, even when all three texts are empty. That
    // is a different case from fields whose recurring was reset.
    f.recurring = RecurringFields{amount, from, to};
    return f;
}

// One row of typed texts and its outcome. A refused row repeats the 50, 2 and 6 of Stored() as its
// stored values, because a refusal must leave the loan's prepayment alone.
struct RecurringCase {
    const char* name;
    const char* amount;
    const char* from;
    const char* to;
    double storedAmount;  // what the record holds afterwards
    int storedFrom, storedTo;
    const char* message;  // "" when the typed texts were stored
};

class TakeRecurringTest : public ::testing::TestWithParam<RecurringCase> {};

// Both outcomes are checked on both arguments: TakeFields writes to the loan and also rewrites the
// texts in the fields to what the boxes should show next.
TEST_P(TakeRecurringTest, StoresOrRefuses) {
    const RecurringCase& c = GetParam();
    EditorFields fields = Typed(c.amount, c.from, c.to);
    LoanRecord loan = Stored();
    const std::optional<Message> refusal = TakeFields(fields, loan);
    EXPECT_EQ(loan.FixedPrepayment, Money::FromDouble(c.storedAmount));
    EXPECT_EQ(loan.FixedPrepayFrom, c.storedFrom);
    EXPECT_EQ(loan.FixedPrepayTo, c.storedTo);
    if (*c.message == '\0') {
        // The streamed text is evaluated only when the expectation fails, that is when there is a
        // refusal, so the empty optional is not dereferenced here.
        EXPECT_FALSE(refusal) << refusal->text;
        // Without an amount the boxes show none, as they will when the record is read again.
        const RecurringFields shown =
            c.storedAmount == 0 ? RecurringFields{} : RecurringFields{c.amount, c.from, c.to};
        // Accepted texts stay as typed: "2.5" is stored as 2 but still shown as "2.5". The row
        // with "0", "3" and "9" stores nothing, so all three boxes must come back empty.
        EXPECT_EQ(fields.recurring, shown);
    } else {
        // This has to be an ASSERT, since the next lines dereference the optional.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, c.message);
        EXPECT_EQ(refusal->title, "QFEN");
        // The boxes go back to what the record holds.
        EXPECT_EQ(fields.recurring, (RecurringFields{"$50.00", "2", "6"}));
    }
}

// The rows also fix the order of the checks. An empty or zero amount clears the whole prepayment
// before the range is looked at, so "0" to "5" without an amount is accepted. With an amount, the
// first payment is checked before the last: 121 to 121 is refused for its first. Only when both
// lie in 1 to 120 are they compared, as in 13 to 12. Halves go to the even number, so 2.5 gives 2
// and 7.5 gives 8.
const RecurringCase kRecurringCases[] = {
    {"Typed", "100", "13", "120", 100, 13, 120, ""},
    {"MaskedAmount", "$1,250.50", "1", "1", 1250.5, 1, 1, ""},
    {"WholeTerm", "25", "1", "120", 25, 1, 120, ""},
    {"EmptyBoxesMeanNone", "", "", "", 0, 0, 0, ""},
    {"ZeroAmountClearsIt", "$.00", "", "", 0, 0, 0, ""},
    {"ZeroAmountClearsTheRange", "0", "3", "9", 0, 0, 0, ""},
    {"EmptyAmountClearsTheRange", "", "13", "24", 0, 0, 0, ""},
    {"PaymentNumbersRoundHalfToEven", "10", "2.5", "7.5", 10, 2, 8, ""},
    {"NoFirstPayment", "100", "", "120", 50, 2, 6,
     "Recurring prepayment not stored: its first payment must be from 1 to the term (120)."},
    {"FirstBeyondTheTerm", "100", "121", "121", 50, 2, 6,
     "Recurring prepayment not stored: its first payment must be from 1 to the term (120)."},
    {"LastBeyondTheTerm", "100", "13", "121", 50, 2, 6,
     "Recurring prepayment not stored: its last payment must be from 1 to the term (120)."},
    {"NoLastPayment", "100", "13", "", 50, 2, 6,
     "Recurring prepayment not stored: its last payment must be from 1 to the term (120)."},
    {"LastBeforeFirst", "100", "13", "12", 50, 2, 6,
     "Recurring prepayment not stored: its last payment (12) comes before its first (13)."},
    {"NoAmountDropsEvenABadRange", "", "0", "5", 0, 0, 0, ""},
    // Read whole, never as the digits they contain ("1e3" was once 13.00).
    {"Exponent", "1e3", "1", "12", 50, 2, 6,
     "Recurring prepayment not stored: \"1e3\" is not a number: only digits, one decimal point "
     "and commas between thousands are read."},
    {"CommaAsADecimalPoint", "12,50", "1", "12", 50, 2, 6,
     "Recurring prepayment not stored: \"12,50\" is not a number: a comma may only separate "
     "groups of three digits (1,000,000)."},
    {"ExponentInAPaymentNumber", "100", "1e1", "12", 50, 2, 6,
     "Recurring prepayment not stored: \"1e1\" is not a number: only digits, one decimal point "
     "and commas between thousands are read."},
    {"Negative", "-100", "1", "12", 50, 2, 6,
     "Recurring prepayment not stored: its amount must not be negative."},
    {"BeyondTheMoneyRange", "922,337,203,685,477.59", "1", "12", 50, 2, 6,
     "Recurring prepayment not stored: its amount 922337203685477.59 is beyond the largest "
     "amount the program holds (922,337,203,685,477.58)."},
    {"ThousandsAndBlanks", " $1,000.00 ", " 1 ", "12", 1000, 1, 12, ""},
};
// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Editing, TakeRecurringTest, ::testing::ValuesIn(kRecurringCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditingRecurring, TheLargestAmountIsStored) {
    // A unit is 10,000 ticks, so the first text ends in ...775,800 ticks. The second, with four
    // decimals, reaches 9,223,372,036,854,775,807, the largest 64-bit value, and must not
    // overflow.
    for (const char* text : {"922,337,203,685,477.58", "922337203685477.5807"}) {
        EditorFields fields = Typed(text, "1", "12");
        LoanRecord loan = Stored();
        EXPECT_FALSE(TakeFields(fields, loan)) << text;
        // The length tells the two texts apart: the one with commas has 22 characters, the plain
        // one exactly 20.
        EXPECT_EQ(loan.FixedPrepayment.ticks, std::string(text).size() > 20
                                                  ? 9'223'372'036'854'775'800
                                                  : 9'223'372'036'854'775'807)
            << text;
    }
}

TEST(EditingRecurring, BoxesShowTheRecord) {
    EXPECT_EQ(FieldsOfRecord(Stored()).recurring, (RecurringFields{"$50.00", "2", "6"}));
    LoanRecord big = Stored();
    big.FixedPrepayment = Money::FromDouble(1234.5);
    big.FixedPrepayFrom = 13;
    big.FixedPrepayTo = 120;
    EXPECT_EQ(RecurringFieldsOf(big), (RecurringFields{"$1,234.50", "13", "120"}));
    // No amount: the boxes stay empty, whatever range the record holds.
    LoanRecord none = Stored();
    // Only the amount is cleared. The range 2 to 6 stays in the record, which shows that the
    // amount alone decides whether the boxes are filled.
    none.FixedPrepayment = Money{};
    EXPECT_EQ(RecurringFieldsOf(none), RecurringFields{});
}

TEST(EditingRecurring, FieldsWithoutTheBoxesKeepTheRecordsValues) {
    EditorFields fields = Typed("", "", "");
    // Without a value, recurring means that there were no such boxes, and the record is left
    // alone. Empty boxes would have cleared the prepayment to zero instead.
    fields.recurring.reset();
    LoanRecord loan = Stored();
    EXPECT_FALSE(TakeFields(fields, loan));
    EXPECT_EQ(loan.FixedPrepayment, Money::FromUnits(50));
    EXPECT_EQ(loan.FixedPrepayFrom, 2);
    EXPECT_EQ(loan.FixedPrepayTo, 6);
}

TEST(EditingRecurring, TheStoreShowsTheRefusalAndWritesTheRest) {
    TempDir dir;
    LoanRecord stored = Stored();
    stored.PrepayFileName.Assign("Det1.Dat");
    WriteBytes(dir / kLoanDataFile, DataFileBytes({stored}));
    LoanDatabase db;
    db.Dir = dir.Path();
    ScriptedPrompter prompter;
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));

    // Both numbers lie within the term, but the last comes before the first, so only the
    // prepayment is at fault.
    EditorFields fields = Typed("100", "13", "12");
    fields.title = "Renamed";
    // A refused prepayment does not fail the store: the result is Updated, and the new title below
    // must be in the record.
    EXPECT_EQ(EditorState(db, prompter).Store(fields), SaveResult::Updated);
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Recurring prepayment not stored: its last payment (12) "
                                        "comes before its first (13)."}));
    LoanRecord back;
    // Reading the record again replaces the buffer, so the checks that follow look at what was
    // stored and not at what Store left in memory.
    ASSERT_TRUE(ReadRecord(db, prompter, 1));
    back = db.CurrentLoan;
    EXPECT_EQ(back.Title.Trimmed(), "Renamed");
    EXPECT_EQ(back.FixedPrepayment, Money::FromUnits(50));
    EXPECT_EQ(back.FixedPrepayFrom, 2);
    EXPECT_EQ(back.FixedPrepayTo, 6);

    // The refusal above has to go first, or the check for no messages after the second store would
    // find it.
    prompter.Clear();
    fields = Typed("$100.00", "13", "120");
    EXPECT_EQ(EditorState(db, prompter).Store(fields), SaveResult::Updated);
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_TRUE(ReadRecord(db, prompter, 1));
    EXPECT_EQ(db.CurrentLoan.FixedPrepayment, Money::FromUnits(100));
    EXPECT_EQ(db.CurrentLoan.FixedPrepayFrom, 13);
    EXPECT_EQ(db.CurrentLoan.FixedPrepayTo, 120);
}

TEST(EditingRecurring, ANewRecordNeverInheritsTheOneShownBefore) {
    TempDir dir;
    WriteBytes(dir / kLoanDataFile, DataFileBytes(NumberedLoans(1)));
    LoanDatabase db;
    db.Dir = dir.Path();
    ScriptedPrompter prompter;
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    db.CurrentLoan = Stored();  // what the buffer held when " Add New  Record" was pressed
    // AddMode makes Store append a record instead of updating the one shown. The buffer's 50 from
    // 2 to 6 must not travel along.
    db.AddMode = true;

    EditorFields fields = Typed("100", "200", "300");  // refused: beyond the term
    EXPECT_EQ(EditorState(db, prompter).Store(fields), SaveResult::Appended);
    EXPECT_EQ(prompter.messages.size(), 1u);
    ASSERT_TRUE(ReadRecord(db, prompter, 2));
    // Zero is the right value here, not 50: a refused prepayment falls back to what the new record
    // holds, which is none.
    EXPECT_EQ(db.CurrentLoan.FixedPrepayment, Money{});
    EXPECT_EQ(db.CurrentLoan.FixedPrepayFrom, 0);
    EXPECT_EQ(db.CurrentLoan.FixedPrepayTo, 0);
    // The boxes follow the new record too, so neither the refused texts nor the old record's
    // values stay on the screen.
    EXPECT_EQ(fields.recurring, RecurringFields{});
}

}  // namespace
}  // namespace ferrow
