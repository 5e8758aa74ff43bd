// The editing rules on real files: fields to record and back, the editor's store (update and
// append), deleting records, and the detail grid read from and written to detail files.
#include "editing/editing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/editorstate.h"
#include "faulty_filesystem.h"
#include "report_check.h"
#include "scripted_prompter.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"  // kMaxDetailLineBytes
#include "storage/filesystem.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::FileNames;
using testing::MakeLoan;
using testing::NumberedLoans;
using testing::ReadBytes;
using testing::SameReportText;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::WriteBytes;

// A database opened on `dir`, as the start-up leaves it.
void Open(LoanDatabase& db, ScriptedPrompter& prompter, const TempDir& dir) {
    db.Dir = dir.Path();
    // ASSERT leaves only the function it stands in, so when the opening fails the calling test
    // still runs on, with the failure recorded.
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    // Whatever was said during the opening is dropped, so a test that expects no messages, or an
    // exact list of them, sees only those of its own steps.
    prompter.Clear();
}

// Record n (from 1) of the Working file as it is on disk.
LoanRecord RecordOnDisk(const TempDir& dir, int n) {
    // The file is read again on each call, so the record comes from what was really written and
    // not from the database's buffer. Records lie end to end without a header: record 3 starts at
    // 2 * kRecordSize.
    const std::string bytes = ReadBytes(dir / kWorkingFile);
    RecordBytes record{};
    const auto offset = static_cast<std::size_t>(n - 1) * kRecordSize;
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // a record. It does not stop the function, so the size is tested again before the copy; with a
    // file too short, the zeroed bytes are decoded instead of reading beyond the string.
    EXPECT_GE(bytes.size(), offset + kRecordSize) << "record " << n << " is not in the file";
    if (bytes.size() >= offset + kRecordSize)
        std::copy_n(bytes.data() + offset, kRecordSize, record.data());
    return DecodeRecord(record);
}

// The fields as a user would leave them after typing three boxes over a cleared editor, so the
// comments still hold the one blank of ClearedFields. The list entries count from 0 and the
// record's month and year from 1: entries 10 and 28 are stored as 11 and 29.
EditorFields Typed(std::string principal, std::string interest, std::string term) {
    EditorFields f = ClearedFields();
    f.title = "House";
    f.principal = std::move(principal);
    f.interest = std::move(interest);
    f.term = std::move(term);
    f.monthEntry = 10;  // Nov
    f.yearEntry = 28;   // 1993
    return f;
}

// --- Fields --------------------------------------------------------------------------------

struct TakeCase {
    const char* name;
    EditorFields typed;
    // Ticks are ten-thousandths of a unit: 100000 is 1'000'000'000 ticks, and .99 is 9'900.
    std::int64_t principalTicks;
    float rate;
    std::int16_t term;
    // TakeFields may rewrite the term box. A term that reads as less than 1 is stored as 1 and
    // shown as " 1", while "12.5" stays as typed although 12 is stored.
    const char* termShown;
    // The payment is stored in whole cents, so the last two digits of its ticks are 0: 699.21 is
    // 6'992'100. It is 0 when the loan has no payment.
    std::int64_t paymentTicks;
    const char* paymentShown;
};

class TakeFieldsTest : public ::testing::TestWithParam<TakeCase> {};

// The loan starts with a detail file and a recurring prepayment that the typed fields do not
// mention, so the checks at the end show that TakeFields changes the record it is given instead of
// filling a new one.
TEST_P(TakeFieldsTest, StoresWhatWasTyped) {
    const TakeCase& c = GetParam();
    EditorFields fields = c.typed;
    // The text has to differ from the computed payments: the cases without a payment expect to
    // find it still there, which shows that the box was not touched.
    fields.paymentAmount = "$1.00";  // what the box held before
    LoanRecord loan;
    loan.PrepayFileName.Assign("Det7.Dat");
    loan.FixedPrepayment = Money::FromUnits(50);
    TakeFields(fields, loan);
    EXPECT_EQ(loan.Principal.ticks, c.principalTicks);
    EXPECT_FLOAT_EQ(loan.AnnualRate, c.rate);
    EXPECT_EQ(loan.TermMonths, c.term);
    EXPECT_EQ(fields.term, c.termShown);
    EXPECT_EQ(loan.MonthlyPayment.ticks, c.paymentTicks);
    EXPECT_EQ(fields.paymentAmount, c.paymentShown);
    EXPECT_EQ(loan.StartMonth, 11);
    EXPECT_EQ(loan.StartYearIndex, 29);
    // A title fills 25 places in the record: the five letters of "House" and 20 blanks. Utf8()
    // keeps that padding and Trimmed() drops it.
    EXPECT_EQ(loan.Title.Utf8(), "House" + std::string(20, ' '));
    // Fields the editor does not show keep what the buffer held.
    EXPECT_EQ(loan.PrepayFileName.Trimmed(), "Det7.Dat");
    EXPECT_EQ(loan.FixedPrepayment, Money::FromUnits(50));
}

// The one-month cases can be worked by hand, as the payment is the principal and one month's
// interest: 100000 at 7.5 % is 100000 + 625 = 100625, and 10000 at 10 % is 10000 + 83.33. At 0 %
// the principal is simply divided by the term: 10000 / 7 = 1428.57. Each case is named because the
// name becomes part of the test's name, where only letters and digits are suitable.
INSTANTIATE_TEST_SUITE_P(
    Editing, TakeFieldsTest,
    ::testing::Values(
        TakeCase{"Masked", Typed("$100,000.00", "7.5%", "360"), 1'000'000'000, 7.5f, 360, "360",
                 6'992'100, " 699.21"},
        TakeCase{"BlankTerm", Typed("100000", "7.5", ""), 1'000'000'000, 7.5f, 1, " 1",
                 1'006'250'000, " 100625"},
        TakeCase{"ZeroTerm", Typed("10000", "10", "0"), 100'000'000, 10.0f, 1, " 1", 100'833'300,
                 " 10083.33"},
        TakeCase{"NegativeTermReadsAsBelowOne", Typed("10000", "10", "-12"), 100'000'000, 10.0f, 1,
                 " 1", 100'833'300, " 10083.33"},
        TakeCase{"TermRoundsHalfToEven", Typed("10000", "10", "12.5"), 100'000'000, 10.0f, 12,
                 "12.5", 8'791'600, " 879.16"},
        // Rates below 1 percent and 0 % have their payment (tests/tools/loan_walks.py).
        TakeCase{"LowRate", Typed("10000", ".5", "12"), 100'000'000, 0.5f, 12, "12", 8'355'900,
                 " 835.59"},
        TakeCase{"ZeroRate", Typed("10000", "0", "7"), 100'000'000, 0.0f, 7, "7", 14'285'700,
                 " 1428.57"},
        // The monthly rate in single precision: in double this loan would pay 5993.75.
        TakeCase{"RateInSinglePrecision", Typed("$1,000,000.00", "1.02", "180"), 10'000'000'000,
                 1.02f, 180, "180", 59'937'400, " 5993.74"},
        // A negative rate reads as positive (only "." and digits count) ...
        TakeCase{"MinusSignIgnored", Typed("10000", "-.5", "12"), 100'000'000, 0.5f, 12, "12",
                 8'355'900, " 835.59"},
        // ... and a principal below 1 has no payment: the box keeps its old text.
        TakeCase{"PrincipalBelowOne", Typed(".99", "7.5", "12"), 9'900, 7.5f, 12, "12", 0, "$1.00"},
        TakeCase{"LettersOnly", Typed("abc", "x", "y"), 0, 0.0f, 1, " 1", 0, "$1.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Going from record to fields takes one off the month and year: month 3 is entry 2, and year index
// 23 is entry 22. The principal's mask shows no zeros after the point, while the payment keeps its
// cents, and the texts come without their padding.
TEST(Editing, FieldsOfARecordUseTheMasks) {
    LoanRecord loan = MakeLoan("Home loan");
    loan.StartMonth = 3;
    loan.StartYearIndex = 23;
    loan.TermMonths = 360;
    const EditorFields f = FieldsOfRecord(loan);
    EXPECT_EQ(f.title, "Home loan");
    EXPECT_EQ(f.principal, "$100,000.");
    EXPECT_EQ(f.interest, "7.5");
    EXPECT_EQ(f.term, "360");
    EXPECT_EQ(f.comments, "test");
    EXPECT_EQ(f.paymentAmount, "$699.21");
    EXPECT_EQ(f.monthEntry, 2);
    EXPECT_EQ(f.yearEntry, 22);
}

// A cleared box holds a blank and not an empty string, so code that asks whether something was
// typed has to look past blanks, as PlanLeave does. Entry 0 in both lists is January 1965.
TEST(Editing, ClearedFieldsHoldOneBlankAndTheFirstEntries) {
    const EditorFields f = ClearedFields();
    for (const std::string* s :
         {&f.title, &f.principal, &f.interest, &f.term, &f.comments, &f.paymentAmount})
        EXPECT_EQ(*s, " ");
    EXPECT_EQ(f.monthEntry, 0);
    EXPECT_EQ(f.yearEntry, 0);
}

// An entry is the year less 1965, so 2014 is entry 49, 2026 is entry 61 and the list has 2099 -
// 1965 + 1 = 135 entries. Years outside it are held to its ends: 1950 gives entry 0 and 2150 gives
// 134.
TEST(Editing, YearListRunsFrom1965To2099) {
    const auto& years = YearEntries();
    ASSERT_EQ(years.size(), 135u);
    EXPECT_EQ(years.front(), " 1965");
    EXPECT_EQ(years[49], " 2014");
    EXPECT_EQ(years.back(), " 2099");
    EXPECT_EQ(MonthEntries().front(), "Jan");
    EXPECT_EQ(MonthEntries().back(), "Dec");
    EXPECT_EQ(YearEntryFor(2026), 61);
    EXPECT_EQ(YearEntryFor(1950), 0);
    EXPECT_EQ(YearEntryFor(2150), 134);
}

// The first two are year indexes as the record holds them, counted from 1 (index 1 is 1965); the
// entry is the list position for the index shown, one less.
struct GuardCase {
    std::int16_t stored;
    std::int16_t shown;
    int entry;
};

// The year is 1964 plus the index: 135 is 2099, the last one listed, and 136 would be 2100, so it
// becomes 23, which is 1987.
TEST(Editing, OnlyYearsBeyondTheListBecome1987) {
    const std::vector<GuardCase> cases = {
        {50, 50, 49},     // 2014
        {51, 51, 50},     // 2015, which the old list of fifty years could not show
        {135, 135, 134},  // 2099
        {136, 23, 22},    // beyond the list: 1987
        {32767, 23, 22},
    };
    for (const GuardCase& c : cases) {
        LoanRecord loan;
        loan.StartYearIndex = c.stored;
        // GuardStartYear corrects the record in place and returns true only when it changed it. It
        // runs before FieldsOfRecord here, so the entry is taken from an index that is known to be
        // in the list.
        EXPECT_EQ(GuardStartYear(loan), c.stored != c.shown) << c.stored;
        EXPECT_EQ(loan.StartYearIndex, c.shown) << c.stored;
        EXPECT_EQ(FieldsOfRecord(loan).yearEntry, c.entry) << c.stored;
    }
}

// --- Store -----------------------------------------------------------------------------------

TEST(EditingStore, FirstStoreOnAnEmptyDatabaseAppendsRecordOneWithDet1) {
    TempDir dir;
    LoanDatabase db;
    ScriptedPrompter prompter;
    Open(db, prompter, dir);
    // Opening a folder without any loans leaves the database in add mode, and that is what makes
    // the store below append a record.
    ASSERT_TRUE(db.AddMode);

    EditorFields fields = Typed("$100,000.00", "7.5%", "3");
    int builds = 0;
    // The callback runs once for the store as a whole, not once for each of the three payments in
    // the new table.
    EXPECT_EQ(EditorState(db, prompter).Store(fields, [&] { ++builds; }), SaveResult::Appended);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(db.AddMode);
    EXPECT_EQ(db.RecordCount, 1);
    EXPECT_EQ(db.ActiveRecNo, 1);
    EXPECT_EQ(db.LastDetailNo, 1);
    EXPECT_TRUE(prompter.messages.empty());

    EXPECT_EQ(ReadBytes(dir / kWorkingFile).size(), kRecordSize);
    const LoanRecord stored = RecordOnDisk(dir, 1);
    EXPECT_EQ(stored.SerialNo, 1);
    EXPECT_EQ(stored.PrepayFileName.Utf8(), "Det1.Dat    ");
    EXPECT_EQ(stored.Principal, Money::FromUnits(100000));
    EXPECT_EQ(stored.TermMonths, 3);
    // A fresh table has a line for each payment of the term, here three, each with a zero amount
    // and a comment of blanks.
    const std::string fresh =
        " 1,0.0,             \r\n 2,0.0,             \r\n 3,0.0,             \r\n";
    EXPECT_TRUE(SameReportText(fresh, ReadBytes(dir / "Det1.Dat")));
    // The pointer file holds the last number given out, not the next one.
    EXPECT_EQ(ReadBytes(dir / kPointerFile), " 1\r\n");
}

TEST(EditingStore, UpdateWritesOnlyTheLoadedRecord) {
    TempDir dir;
    WriteBytes(dir / kLoanDataFile, DataFileBytes(NumberedLoans(3)));
    LoanDatabase db;
    ScriptedPrompter prompter;
    Open(db, prompter, dir);
    // The active record and the loaded one are set together, and ReadRecord then fills the buffer
    // from the same record. The fields below are made from that buffer, so the title is the only
    // thing the store has to change.
    db.ActiveRecNo = db.LoadedRecNo = 2;
    ASSERT_TRUE(ReadRecord(db, prompter, 2));
    const std::string before = ReadBytes(dir / kWorkingFile);

    EditorFields fields = FieldsOfRecord(db.CurrentLoan);
    fields.title = "Renamed";
    EXPECT_EQ(EditorState(db, prompter).Store(fields), SaveResult::Updated);
    EXPECT_EQ(db.RecordCount, 3);
    const std::string after = ReadBytes(dir / kWorkingFile);
    // The sizes must agree before the pieces are compared: substr throws when its start lies
    // beyond the end of the string, which would end the test without a useful message.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, kRecordSize), before.substr(0, kRecordSize));
    EXPECT_EQ(after.substr(2 * kRecordSize), before.substr(2 * kRecordSize));
    const LoanRecord stored = RecordOnDisk(dir, 2);
    EXPECT_EQ(stored.Title.Trimmed(), "Renamed");
    // The serial number and the detail file name have no box in the editor, so they have to come
    // through the update from the loaded record.
    EXPECT_EQ(stored.SerialNo, 2);
    EXPECT_EQ(stored.PrepayFileName.Trimmed(), "Det2.Dat");
    EXPECT_FALSE(std::filesystem::exists(dir / "Det4.Dat"));
}

TEST(EditingStore, AppendUsesTheNextDetailNumber) {
    TempDir dir;
    WriteBytes(dir / kLoanDataFile, DataFileBytes(NumberedLoans(2)));
    WriteBytes(dir / kPointerFile, " 9\r\n");
    LoanDatabase db;
    ScriptedPrompter prompter;
    db.Dir = dir.Path();
    // The folder is set before this call because the pointer file is looked for there. Open sets
    // the same folder again and does not undo the number read.
    ReadPointerFile(db, prompter);
    Open(db, prompter, dir);
    db.AddMode = true;
    EditorFields fields = Typed("5000", "9", "2");
    EXPECT_EQ(EditorState(db, prompter).Store(fields), SaveResult::Appended);
    EXPECT_EQ(db.RecordCount, 3);
    // Record numbers and detail numbers run separately: the new loan is record 3, yet it gets
    // Det10.Dat because the pointer file stood at 9.
    EXPECT_EQ(RecordOnDisk(dir, 3).PrepayFileName.Trimmed(), "Det10.Dat");
    EXPECT_EQ(RecordOnDisk(dir, 3).SerialNo, 3);
    EXPECT_EQ(ReadBytes(dir / kPointerFile), " 10\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "Det10.Dat"));
}

TEST(EditingStore, AnAppendThatCannotBeWrittenStoresNothing) {
    TempDir dir;
    testing::FaultyFileSystem fs;
    LoanDatabase db;
    // The file system is replaced before the database is opened, so the opening and the store both
    // go through the one that can be made to fail.
    db.Fs = &fs;
    ScriptedPrompter prompter;  // gives every disk error up
    Open(db, prompter, dir);
    // The fault is set only after the opening, which needs to make the Working file. From here on
    // each write to that file fails, while the pointer file and the new table can still be
    // written.
    fs.FailAlways(testing::FsOp::Write, kWorkingFile, std::errc::no_space_on_device);

    EditorFields fields = Typed("5000", "9", "2");
    EXPECT_EQ(EditorState(db, prompter).Store(fields), SaveResult::Failed);
    // The editor stays in add mode and the count does not move, so the record still counts as a
    // new one and can be stored again.
    EXPECT_TRUE(db.AddMode);
    EXPECT_EQ(db.RecordCount, 0);
    // The number was taken before its file was made, so it stays used: a number skipped, never
    // one handed out twice.
    EXPECT_EQ(db.LastDetailNo, 1);
    EXPECT_EQ(ReadBytes(dir / kPointerFile), " 1\r\n");
    // The buffer must not go on naming the table made for the failed append, since no stored
    // record owns it.
    EXPECT_EQ(db.CurrentLoan.PrepayFileName.Trimmed(), "");
    EXPECT_EQ(ReadBytes(dir / kWorkingFile).size(), 0u);
    // Its fresh table, named by no record, goes at the save.
    ASSERT_TRUE(SaveDataFile(db, prompter));
    EXPECT_FALSE(std::filesystem::exists(dir / "Det1.Dat"));
}

// --- Delete ----------------------------------------------------------------------------------

struct PlanCase {
    const char* name;
    bool addMode;
    std::int32_t active, count;
    DeleteAction action;
};

TEST(EditingDelete, Plans) {
    const std::vector<PlanCase> cases = {
        {"empty", false, 0, 0, DeleteAction::Nothing},
        {"adding to an empty file", true, 0, 0, DeleteAction::Nothing},
        {"adding", true, 2, 2, DeleteAction::DiscardNewRecord},
        {"only record", false, 1, 1, DeleteAction::AskPurge},
        {"middle", false, 2, 4, DeleteAction::DeleteRecord},
        {"last", false, 4, 4, DeleteAction::DeleteRecord},
        {"beyond", false, 5, 4, DeleteAction::Nothing},
    };
    // The plan depends only on the mode, the active number and the count, so no files are needed.
    // Add mode with records present drops the new record. Otherwise the active number must lie
    // from 1 to the count, and a count of 1 asks before the whole file goes.
    for (const PlanCase& c : cases) {
        LoanDatabase db;
        ScriptedPrompter prompter;
        db.AddMode = c.addMode;
        db.ActiveRecNo = c.active;
        db.RecordCount = c.count;
        EXPECT_EQ(EditorState(db, prompter).PlanDelete(), c.action) << c.name;
    }
}

TEST(EditingDelete, OnlyRecordQuestion) {
    const Question q = OnlyRecordQuestion();
    EXPECT_EQ(q.title, "About to delete file!");
    EXPECT_EQ(q.text,
              "This is the Last Record in the file.  Deleting it will Purge the whole File.Choose "
              "OK to destroy file");
    EXPECT_EQ(q.buttons, Buttons::OkCancel);
    EXPECT_EQ(q.icon, MessageIcon::Information);
    // Cancel is the default, so accepting the box without choosing does not destroy the file.
    EXPECT_EQ(q.defaultButton, Answer::Cancel);
}

struct DeleteFixture {
    TempDir dir;
    LoanDatabase db;
    ScriptedPrompter prompter;

    // The loans file is written before Open because the opening makes the Working file from it.
    // Each table holds a text of its own, so a table that was renamed or written over would show
    // in its content.
    explicit DeleteFixture(int records) {
        WriteBytes(dir / kLoanDataFile, DataFileBytes(NumberedLoans(records)));
        for (int i = 1; i <= records; ++i)
            WriteBytes(dir / ("Det" + std::to_string(i) + ".Dat"), "detail " + std::to_string(i));
        Open(db, prompter, dir);
    }
};

TEST(EditingDelete, MiddleRecordMovesLaterRecordsForward) {
    DeleteFixture f(4);
    f.db.ActiveRecNo = f.db.LoadedRecNo = 2;
    ASSERT_TRUE(ReadRecord(f.db, f.prompter, 2));
    ASSERT_TRUE(EditorState(f.db, f.prompter).DeleteActive());
    // The active number stays at 2 and so names the loan that moved up into that place, the former
    // record 3.
    EXPECT_EQ(f.db.RecordCount, 3);
    EXPECT_EQ(f.db.ActiveRecNo, 2);
    const std::vector<std::string> titles = {"Loan 1", "Loan 3", "Loan 4"};
    // The serial numbers follow the new places: "Loan 3" is now record 2 with serial number 2. The
    // detail files are not renamed, so that loan's table is still Det3.Dat.
    for (int i = 1; i <= 3; ++i) {
        const LoanRecord r = RecordOnDisk(f.dir, i);
        EXPECT_EQ(r.Title.Trimmed(), titles[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(r.SerialNo, i);
    }
    // The Working file holds exactly the live records, so a run killed now leaves no stale one.
    EXPECT_EQ(ReadBytes(f.dir / kWorkingFile).size(), 3 * kRecordSize);
    // Ferrow.dat still names the deleted loan's table: it stays until the save, which removes it.
    EXPECT_EQ(ReadBytes(f.dir / "Det2.Dat"), "detail 2");
    EXPECT_EQ(ReadBytes(f.dir / "Det3.Dat"), "detail 3");
    EXPECT_EQ(ReadBytes(f.dir / "Det4.Dat"), "detail 4");
    EXPECT_TRUE(f.prompter.messages.empty());
    // Only the save removes Det2.Dat: until then the loans file on disk still has the deleted
    // record, and ending without a save must leave it with its prepayments.
    ASSERT_TRUE(SaveDataFile(f.db, f.prompter));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "Det2.Dat"));
    EXPECT_EQ(ReadBytes(f.dir / "Det3.Dat"), "detail 3");
}

TEST(EditingDelete, LastRecordMakesThePreviousOneActive) {
    DeleteFixture f(4);
    f.db.ActiveRecNo = f.db.LoadedRecNo = 4;
    ASSERT_TRUE(ReadRecord(f.db, f.prompter, 4));
    const std::string before = ReadBytes(f.dir / kWorkingFile);
    ASSERT_TRUE(EditorState(f.db, f.prompter).DeleteActive());
    EXPECT_EQ(f.db.RecordCount, 3);
    // Record 4 no longer exists, so the active number falls back to the new count. No record has
    // to move, and the Working file is just its first three records.
    EXPECT_EQ(f.db.ActiveRecNo, 3);
    EXPECT_EQ(ReadBytes(f.dir / kWorkingFile), before.substr(0, 3 * kRecordSize));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "Det4.Dat"));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "Det3.Dat"));
}

TEST(EditingDelete, DeletesTheActiveRecordWhateverTheBufferHolds) {
    DeleteFixture f(3);
    f.db.ActiveRecNo = 3;
    // The buffer holds record 1 while record 3 is active. A delete that went by the buffer would
    // take away the wrong loan and, at the save, Det1.Dat, which the last two checks would show.
    ASSERT_TRUE(ReadRecord(f.db, f.prompter, 1));  // as after listing the directory backwards
    ASSERT_TRUE(EditorState(f.db, f.prompter).DeleteActive());
    EXPECT_EQ(RecordOnDisk(f.dir, 1).Title.Trimmed(), "Loan 1");
    EXPECT_EQ(RecordOnDisk(f.dir, 2).Title.Trimmed(), "Loan 2");
    EXPECT_EQ(ReadBytes(f.dir / kWorkingFile).size(), 2 * kRecordSize);
    ASSERT_TRUE(SaveDataFile(f.db, f.prompter));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "Det1.Dat"));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "Det3.Dat"));
}

// The question names the record that would go, as the Working file holds it, and says whether
// prepayments go with it; it changes nothing, the record buffer included.
TEST(EditingDelete, TheQuestionNamesTheRecordAndItsPrepayments) {
    struct Case {
        const char* name;
        const char* detail;  // Det2.Dat; nullptr: a folder of that name, which cannot be read
        const char* text;
    };
    // In doubt the question mentions prepayments: a table that cannot be read counts as having
    // some. 0.40 counts although it is less than one whole unit, while zeros in either form do
    // not. Payment 100 lies beyond the term of 60 set below, so its 500 is not counted.
    const std::vector<Case> cases = {
        {"a prepayment", " 1,$0.00,\r\n 2,$1500.00,bonus\r\n", ", and its prepayments?"},
        {"a few cents", " 1,$0.40,\r\n", ", and its prepayments?"},
        {"only zeros", " 1,0.0,             \r\n 2,$0.00,-\r\n", "?"},
        {"beyond the term only", " 100,$500.00,late\r\n", "?"},
        {"unreadable", nullptr, ", and its prepayments?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<LoanRecord> loans = NumberedLoans(3);
        loans[1].Title.Assign("Boat Loan");
        loans[1].TermMonths = 60;
        WriteBytes(dir / kLoanDataFile, DataFileBytes(loans));
        if (c.detail) {
            WriteBytes(dir / "Det2.Dat", c.detail);
        } else {
            std::filesystem::create_directory(dir / "Det2.Dat");
        }
        LoanDatabase db;
        ScriptedPrompter prompter;
        Open(db, prompter, dir);
        db.ActiveRecNo = 2;
        // With record 3 in the buffer and record 2 active, the question can only name "Boat Loan"
        // if it reads the active record from the Working file.
        ASSERT_TRUE(ReadRecord(db, prompter, 3));  // the buffer holds another record
        const LoanRecord buffer = db.CurrentLoan;
        const std::string working = ReadBytes(dir / kWorkingFile);

        const std::optional<Question> q = DeleteQuestion(db, prompter);
        // ASSERT, because the lines below read through the optional, which must not be done when
        // it is empty.
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(q->text, std::string("Delete loan 2, \"Boat Loan\"") + c.text);
        EXPECT_EQ(q->title, "Delete Loan Record");
        EXPECT_EQ(q->buttons, Buttons::YesNo);
        EXPECT_EQ(q->defaultButton, Answer::No);
        EXPECT_EQ(db.CurrentLoan, buffer);
        EXPECT_EQ(ReadBytes(dir / kWorkingFile), working);
        EXPECT_TRUE(prompter.messages.empty());
    }
}

TEST(EditingLeave, ANewRecordIsStoredOnlyWhenTyped) {
    struct Case {
        const char* name;
        bool addMode;
        std::function<void(EditorFields&)> type;
        LeaveAction moving, closing;
    };
    const auto nothing = [](EditorFields&) {};
    // Only the title, the term and the recurring prepayment's boxes count here as typed. Blanks,
    // the month and year lists and the computed payment do not, so a new record with nothing else
    // is dropped without a question. With something typed, moving away stores it and closing the
    // window asks first.
    const std::vector<Case> cases = {
        {"a stored record, untouched", false, nothing, LeaveAction::Store, LeaveAction::Store},
        {"new, untouched", true, nothing, LeaveAction::Drop, LeaveAction::Drop},
        {"new, blanks typed", true, [](EditorFields& f) { f.title = "   "; }, LeaveAction::Drop,
         LeaveAction::Drop},
        {"new, only the lists moved", true,
         [](EditorFields& f) { f.monthEntry = 5, f.yearEntry = 30; }, LeaveAction::Drop,
         LeaveAction::Drop},
        {"new, only the payment box", true, [](EditorFields& f) { f.paymentAmount = "$9.00"; },
         LeaveAction::Drop, LeaveAction::Drop},
        {"new, a title", true, [](EditorFields& f) { f.title = "Boat"; }, LeaveAction::Store,
         LeaveAction::AskToStore},
        {"new, a term", true, [](EditorFields& f) { f.term = "12"; }, LeaveAction::Store,
         LeaveAction::AskToStore},
        {"new, a recurring prepayment", true,
         [](EditorFields& f) {
             f.recurring = RecurringFields{"$100", "", ""};
         },
         LeaveAction::Store, LeaveAction::AskToStore},
        {"new, its last payment", true,
         [](EditorFields& f) {
             f.recurring = RecurringFields{"", "", "12"};
         },
         LeaveAction::Store, LeaveAction::AskToStore},
    };
    for (const Case& c : cases) {
        LoanDatabase db;
        ScriptedPrompter prompter;
        db.AddMode = c.addMode;
        db.RecordCount = 2;
        EditorFields fields = ClearedFields();
        // The recurring boxes are present but empty in each case unless it fills them, so their
        // mere presence must not count as something typed.
        fields.recurring = RecurringFields{};
        c.type(fields);
        EXPECT_EQ(EditorState(db, prompter).PlanLeave(fields, LeaveBy::Moving), c.moving) << c.name;
        EXPECT_EQ(EditorState(db, prompter).PlanLeave(fields, LeaveBy::ClosingWindow), c.closing)
            << c.name;
    }
    const Question q = StoreNewRecordQuestion();
    EXPECT_EQ(q.text, "Store the new loan record?");
    EXPECT_EQ(q.buttons, Buttons::YesNoCancel);
    EXPECT_EQ(q.defaultButton, Answer::Yes);
}

TEST(EditingDelete, TheOnlyRecordIsNotDeletedHere) {
    DeleteFixture f(1);
    // DeleteActive refuses when there is a single record. PlanDelete answers AskPurge for that
    // state, so removing the whole file goes by way of a question and not through here.
    EXPECT_FALSE(EditorState(f.db, f.prompter).DeleteActive());
    EXPECT_EQ(f.db.RecordCount, 1);
    EXPECT_TRUE(std::filesystem::exists(f.dir / "Det1.Dat"));
}

// --- Detail grid -----------------------------------------------------------------------------

LoanRecord DetailLoan(std::int16_t term, const std::string& file = "Det1.Dat") {
    LoanRecord loan = MakeLoan("Car", file, term);
    loan.StartMonth = 11;
    loan.StartYearIndex = 29;  // 1993
    return loan;
}

// The month goes back to 1 and the year goes up after December: from November 1993, payment 3
// falls in January 1994 and payment 12 in October. The grid shows at most 360 payments, so a term
// of 400 gives 360 dates, and a term of 0 or less gives none.
TEST(EditingDetail, PaymentDatesRunMonthByMonth) {
    const std::vector<std::string> want = {" 11- 1993", " 12- 1993", " 1- 1994", " 2- 1994",
                                           " 3- 1994",  " 4- 1994",  " 5- 1994", " 6- 1994",
                                           " 7- 1994",  " 8- 1994",  " 9- 1994", " 10- 1994"};
    EXPECT_EQ(PaymentDates(DetailLoan(12)), want);
    EXPECT_EQ(PaymentDates(DetailLoan(400)).size(), 360u);
    EXPECT_TRUE(PaymentDates(DetailLoan(0)).empty());
    EXPECT_TRUE(PaymentDates(DetailLoan(-3)).empty());
}

TEST(EditingDetail, AmountsAsTheGridShowsThem) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"250", "$250.00"}, {"$1,500", "$1,500.00"},   {"", "$.00"},
        {"abc", "$.00"},    {"0.0", "$.00"},           {"12.345", "$12.35"},
        {"-5", "$5.00"},    {"$1500.00", "$1,500.00"}, {"1234567.8", "$1,234,567.80"},
    };
    // Signs and letters are passed over when an amount is read, so "-5" becomes 5.00 and "abc"
    // becomes zero. Amounts are rounded to the cent, 12.345 to 12.35, and a zero has no digit
    // before its point.
    for (const auto& [typed, shown] : cases) EXPECT_EQ(DetailAmountText(typed), shown) << typed;
    EXPECT_EQ(PaymentNumberText(1), "001");
    EXPECT_EQ(PaymentNumberText(360), "360");
}

std::vector<DetailRow> Rows(const std::vector<std::vector<std::string>>& cells) {
    std::vector<DetailRow> rows;
    // Each inner list must have all four cells, in the order number, date, amount and comment: the
    // indexes are not checked, and a shorter list would be read beyond its end.
    for (const auto& c : cells) rows.push_back(DetailRow{c[0], c[1], c[2], c[3]});
    return rows;
}

TEST(EditingDetail, ReadsAFreshFile) {
    TempDir dir;
    WriteBytes(dir / "Det1.Dat", " 1,0.0,             \r\n 2,0.0,             \r\n");
    EXPECT_EQ(ReadDetailRows(RealFileSystem(), dir.Path(), DetailLoan(2)),
              Rows({{"001", " 11- 1993", "$.00", ""}, {"002", " 12- 1993", "$.00", ""}}));
}

TEST(EditingDetail, ReadsBothFormsOfAmountsAndComments) {
    TempDir dir;
    WriteBytes(dir / "Det1.Dat",
               " 1,$250.00,extra\r\n 2,$1500.00,\"bonus, June\"\r\n 3,$1,000.00,old form\r\n");
    // The last line is in the old form with a comma in its amount: its fields shift.
    EXPECT_EQ(ReadDetailRows(RealFileSystem(), dir.Path(), DetailLoan(3)),
              Rows({{"001", " 11- 1993", "$250.00", "extra"},
                    {"002", " 12- 1993", "$1,500.00", "bonus, June"},
                    {"003", " 1- 1994", "$1.00", "000.00"}}));
}

// How the detail editor reads a file: a bad line is skipped with one message naming it, the
// others are shown; a file that is there but cannot be read keeps the editor closed.
struct GridCase {
    const char* name;
    std::string content;  // empty: no file
    std::vector<DetailRow> rows;
    std::string message;  // empty: none
    bool readable = true;
    // Set up on the file after it is written (a FIFO, a directory, a fault).
    std::function<void(const std::filesystem::path&, testing::FaultyFileSystem&)> arrange;
};

// These are the rows when there is no table to read. Their comment is "-", whereas a payment that
// merely has no line in a readable table gets an empty comment, so the two states can be told
// apart.
const std::vector<DetailRow> kReset =
    Rows({{"001", " 11- 1993", "$.00", "-"}, {"002", " 12- 1993", "$.00", "-"}});

std::string Skipped(const std::string& lines, bool one) {
    return "Det1.Dat: " + lines +
           (one ? " could not be read and is" : " could not be read and are") +
           " left out. The other lines are shown; \"Exit\" writes the file without " +
           (one ? "it." : "them.");
}

// It starts with the bracket that closes the reason, which each case writes in front of it.
const std::string kUnreadable =
    "). The prepayment detail window does not open, so the file is left as it is.";

TEST(EditingDetail, BadLinesAreSkippedAndUnreadableFilesKeepTheEditorClosed) {
    // The x's alone reach the limit, and the number and amount before them take the line beyond
    // it, whatever the limit is.
    const std::string longLine = " 2,$1.00," + std::string(kMaxDetailLineBytes, 'x') + "\r\n";
    // An empty line is neither shown nor reported, but it is counted: in the case of two bad lines
    // the second is empty, so the ones named are 1 and 3. When a file cannot be read at all, none
    // of its lines are shown, even if the content was good.
    const std::vector<GridCase> cases = {
        {"missing file", "", kReset, "", true, nullptr},
        {"line numbered 0", " 0,$5.00,x\r\n 2,$6.00,y\r\n",
         Rows({{"001", " 11- 1993", "$.00", ""}, {"002", " 12- 1993", "$6.00", "y"}}),
         Skipped("line 1", true), true, nullptr},
        {"not a number", " 1,$5.00,x\r\n two,$6.00,y\r\n",
         Rows({{"001", " 11- 1993", "$5.00", "x"}, {"002", " 12- 1993", "$.00", ""}}),
         Skipped("line 2", true), true, nullptr},
        {"two bad lines", " 0,$5.00,x\r\n\r\n -3,$6.00,y\r\n 1,$7.00,z\r\n",
         Rows({{"001", " 11- 1993", "$7.00", "z"}, {"002", " 12- 1993", "$.00", ""}}),
         Skipped("lines 1 and 3", false), true, nullptr},
        {"a line far too long", " 1,$5.00,x\r\n" + longLine,
         Rows({{"001", " 11- 1993", "$5.00", "x"}, {"002", " 12- 1993", "$.00", ""}}),
         Skipped("line 2", true), true, nullptr},
        {"FIFO", "", kReset, "Det1.Dat could not be read (not a regular file" + kUnreadable, false,
         [](const std::filesystem::path& file, testing::FaultyFileSystem&) {
             // An ordinary open of a FIFO for reading waits until something opens it for writing,
             // so the reader has to find out that this is not a regular file without getting
             // stuck.
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         }},
        {"directory", "", kReset, "Det1.Dat could not be read (Is a directory" + kUnreadable, false,
         [](const std::filesystem::path& file, testing::FaultyFileSystem&) {
             std::filesystem::create_directory(file);
         }},
        {"not permitted", " 1,$5.00,x\r\n", kReset,
         "Det1.Dat could not be read (Permission denied" + kUnreadable, false,
         [](const std::filesystem::path&, testing::FaultyFileSystem& fs) {
             // The refusal comes from the test's file system because file modes would not stop a
             // test run as root.
             fs.FailAlways(testing::FsOp::Open, "Det1.Dat", std::errc::permission_denied);
         }},
        {"I/O error", " 1,$5.00,x\r\n", kReset,
         "Det1.Dat could not be read (Input/output error" + kUnreadable, false,
         [](const std::filesystem::path&, testing::FaultyFileSystem& fs) {
             // Here the file opens and only the reading fails, so an error after a good open must
             // also keep the editor closed.
             fs.FailAlways(testing::FsOp::Read, "Det1.Dat", std::errc::io_error);
         }},
    };
    for (const GridCase& c : cases) {
        TempDir dir;
        testing::FaultyFileSystem fs;
        // With no content the path stays free, which the FIFO and the directory need: neither can
        // be made where a file already exists.
        if (!c.content.empty()) WriteBytes(dir / "Det1.Dat", c.content);
        if (c.arrange) c.arrange(dir / "Det1.Dat", fs);
        const DetailGrid grid = ReadDetailGrid(fs, dir.Path(), DetailLoan(2));
        EXPECT_EQ(grid.rows, c.rows) << c.name;
        EXPECT_EQ(grid.readable, c.readable) << c.name;
        EXPECT_EQ(grid.message ? grid.message->text : "", c.message) << c.name;
    }
    TempDir dir;
    // A table name that leads out of the data folder gives the same rows as a missing file.
    EXPECT_EQ(ReadDetailRows(RealFileSystem(), dir.Path(), DetailLoan(2, "../x.Dat")), kReset);
}

// Many bad lines are named in one message, the first ten of them by number.
TEST(EditingDetail, ManyBadLinesMakeOneMessage) {
    TempDir dir;
    std::string content;
    // Line number 0 is no payment, so all 14 lines are bad: the message names ten of them and
    // counts the other 4.
    for (int i = 0; i < 14; ++i) content += " 0,$1.00,x\r\n";
    WriteBytes(dir / "Det1.Dat", content);
    const DetailGrid grid = ReadDetailGrid(RealFileSystem(), dir.Path(), DetailLoan(2));
    ASSERT_TRUE(grid.message);
    EXPECT_EQ(grid.message->text, Skipped("lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 4 more", false));
    EXPECT_EQ(grid.message->icon, MessageIcon::Information);
}

TEST(EditingDetail, LinesBeyondTheTermAreLeftOutAndMissingLinesStartEmpty) {
    TempDir dir;
    WriteBytes(dir / "Det1.Dat", " 1,$5.00,a\r\n 2,$6.00,b\r\n 3,$7.00,c\r\n");
    EXPECT_EQ(ReadDetailRows(RealFileSystem(), dir.Path(), DetailLoan(2)),
              Rows({{"001", " 11- 1993", "$5.00", "a"}, {"002", " 12- 1993", "$6.00", "b"}}));
    // Payment 4 has no line in a file that can be read, so it starts with a zero amount and an
    // empty comment, not the "-" of a missing file.
    EXPECT_EQ(ReadDetailRows(RealFileSystem(), dir.Path(), DetailLoan(4)),
              Rows({{"001", " 11- 1993", "$5.00", "a"},
                    {"002", " 12- 1993", "$6.00", "b"},
                    {"003", " 1- 1994", "$7.00", "c"},
                    {"004", " 2- 1994", "$.00", ""}}));
}

// A stored loan of `term` payments whose table, in Det1.Dat, holds `detail`; Qfen.Ptr at 1.
void OpenDetailLoan(LoanDatabase& db, ScriptedPrompter& prompter, const TempDir& dir,
                    std::int16_t term, const std::string& detail,
                    const std::string& file = "Det1.Dat") {
    WriteBytes(dir / kLoanDataFile, DataFileBytes({DetailLoan(term, file)}));
    WriteBytes(dir / kPointerFile, " 1\r\n");
    // Any other name stands for one of the program's own files, and writing the table there would
    // spoil the set-up before the test begins.
    if (file == "Det1.Dat") WriteBytes(dir / file, detail);
    db.Dir = dir.Path();
    ReadPointerFile(db, prompter);
    Open(db, prompter, dir);
    // The table is loaded once here, so a test can tell prepayments that were loaded again after a
    // save from those left as they were. The messages are cleared after this call as well, since
    // it may add its own to those Open dropped.
    LoadPrepayments(db, prompter);
    prompter.Clear();
}

TEST(EditingDetail, SavingWritesANewTableTheRecordNamesAndReloadsPrepayments) {
    TempDir dir;
    LoanDatabase db;
    ScriptedPrompter prompter;
    const std::string old = " 1,$99.00,\r\n 2,$.00,\r\n 3,$.00,\r\n";
    OpenDetailLoan(db, prompter, dir, 3, old);
    const std::string saved = ReadBytes(dir / kLoanDataFile);
    const auto rows = Rows({{"001", " 11- 1993", "$.00", ""},
                            {"002", " 12- 1993", "$1,500.00", "bonus, June"},
                            {"003", " 1- 1994", "$250.00", "extra"}});
    ASSERT_TRUE(SaveDetailRows(db, prompter, rows));
    // Amounts are written without commas between thousands, "$1,500.00" as $1500.00, because a
    // comma ends a field. A comment with a comma is put in quotes for the same reason.
    EXPECT_TRUE(SameReportText(" 1,$.00,\r\n 2,$1500.00,\"bonus, June\"\r\n 3,$250.00,extra\r\n",
                               ReadBytes(dir / "Det2.Dat")));
    // The saved state is untouched: its record, and the table it names.
    EXPECT_EQ(ReadBytes(dir / "Det1.Dat"), old);
    EXPECT_EQ(ReadBytes(dir / kLoanDataFile), saved);
    // The buffer and the Working file must both name the new table, or a later store from the
    // buffer would bring the old name back.
    EXPECT_EQ(db.CurrentLoan.PrepayFileName.Trimmed(), "Det2.Dat");
    EXPECT_EQ(RecordOnDisk(dir, 1).PrepayFileName.Trimmed(), "Det2.Dat");
    EXPECT_EQ(ReadBytes(dir / kPointerFile), " 2\r\n");
    // The old table had 99 for payment 1, so the 0 shows that the prepayments were replaced by the
    // new table's and not added to them.
    EXPECT_EQ(db.Prepayments(1), 0);
    EXPECT_EQ(db.Prepayments(2), 1500);
    EXPECT_EQ(db.Prepayments(3), 250);
    EXPECT_TRUE(prompter.messages.empty());
    // What was written reads back as it was shown.
    EXPECT_EQ(ReadDetailRows(RealFileSystem(), dir.Path(), db.CurrentLoan), rows);
    // The save keeps the new table and removes the one nothing names any more.
    ASSERT_TRUE(SaveDataFile(db, prompter));
    EXPECT_FALSE(std::filesystem::exists(dir / "Det1.Dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Det2.Dat"));
}

TEST(EditingDetail, AWriteFailureIsReportedAndChangesNothing) {
    TempDir dir;
    testing::FaultyFileSystem fs;
    LoanDatabase db;
    db.Fs = &fs;
    ScriptedPrompter prompter;
    OpenDetailLoan(db, prompter, dir, 1, " 1,$5.00,old\r\n");
    const std::string working = ReadBytes(dir / kWorkingFile);
    // The new table is first written under a temporary name, and the fault is placed there, so the
    // failure comes before Det2.Dat exists and before the record could name it. Code 28 in the
    // message is "no space left on device" on Linux.
    fs.FailAlways(testing::FsOp::Open, "Det2.Dat.tmp", std::errc::no_space_on_device);

    EXPECT_FALSE(SaveDetailRows(db, prompter, Rows({{"001", " 11- 1993", "$9.00", "new"}})));
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Problem with writing out detail file..ERR Code: 28"});
    EXPECT_EQ(ReadBytes(dir / "Det1.Dat"), " 1,$5.00,old\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "Det2.Dat"));
    EXPECT_EQ(ReadBytes(dir / kWorkingFile), working);
    EXPECT_EQ(db.CurrentLoan.PrepayFileName.Trimmed(), "Det1.Dat");
    // The prepayments in memory still belong to the old table, in step with the record, which goes
    // on naming Det1.Dat.
    EXPECT_EQ(db.Prepayments(1), 5);
}

// A damaged record naming one of the program's own files as its table: the new table goes to a
// file of its own, and the file named is never written.
TEST(EditingDetail, NeverWritesOverTheProgramsOwnFiles) {
    TempDir dir;
    LoanDatabase db;
    ScriptedPrompter prompter;
    OpenDetailLoan(db, prompter, dir, 1, "", "FERROW.TMP");
    const std::string saved = ReadBytes(dir / kLoanDataFile);
    EXPECT_TRUE(SaveDetailRows(db, prompter, Rows({{"001", " 11- 1993", "$9.00", "x"}})));
    // The Working file must still be exactly one record long: a table written in its place would
    // be a short line of text.
    EXPECT_EQ(ReadBytes(dir / kWorkingFile).size(), kRecordSize);
    EXPECT_EQ(RecordOnDisk(dir, 1).PrepayFileName.Trimmed(), "Det2.Dat");
    EXPECT_EQ(ReadBytes(dir / kLoanDataFile), saved);
}

// The table of a record being added, or of no record at all, has no record to name it.
TEST(EditingDetail, OnlyAStoredRecordGetsATable) {
    TempDir dir;
    LoanDatabase db;
    ScriptedPrompter prompter;
    OpenDetailLoan(db, prompter, dir, 1, " 1,$5.00,old\r\n");
    // The stored loan is still in the buffer, so only the mode tells the save that there is no
    // stored record to take the table's name. Code 22 is "invalid argument" on Linux.
    db.AddMode = true;
    EXPECT_FALSE(SaveDetailRows(db, prompter, Rows({{"001", " 11- 1993", "$9.00", "x"}})));
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Problem with writing out detail file..ERR Code: 22"});
    // The whole folder is listed to show that the refusal left neither a new table nor a temporary
    // file behind.
    EXPECT_EQ(FileNames(dir.Path()),
              (std::vector<std::string>{"Det1.Dat", "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"}));
}

}  // namespace
}  // namespace ferrow

namespace ferrow {
namespace {

// Files copied from another machine without their Qfen.Ptr start again at 0; the next new loan
// must not take Det1.Dat, which holds the first loan's prepayments.
TEST(EditingStore, AppendNeverBuildsOverAnExistingDetailFile) {
    TempDir dir;
    const std::string prepaid = " 1,$250.00,bonus\r\n 2,$.00,\r\n 3,$.00,\r\n";
    // The name is in capitals to show that letter case does not matter: DET1.DAT makes number 1
    // taken even on a file system where Det1.Dat would be a different file.
    WriteBytes(dir / "DET1.DAT", prepaid);
    WriteBytes(dir / "Det2.Dat", prepaid);
    LoanDatabase db;
    ScriptedPrompter prompter;
    Open(db, prompter, dir);
    // Counting on from 0 would give 1, so the expected 3 can only come from passing over the two
    // tables found in the folder.
    ASSERT_EQ(db.LastDetailNo, 0);

    EditorFields fields = Typed("$100,000.00", "7.5%", "3");
    ASSERT_EQ(EditorState(db, prompter).Store(fields), SaveResult::Appended);
    EXPECT_EQ(RecordOnDisk(dir, 1).PrepayFileName.Utf8(), "Det3.Dat    ");
    EXPECT_EQ(db.LastDetailNo, 3);
    EXPECT_EQ(ReadBytes(dir / "DET1.DAT"), prepaid);
    EXPECT_EQ(ReadBytes(dir / "Det2.Dat"), prepaid);
    EXPECT_EQ(ReadBytes(dir / "Qfen.Ptr"), " 3\r\n");
}

TEST(EditingStore, DetailNumbersStartAgainAfterTheLargest) {
    TempDir dir;
    LoanDatabase db;
    ScriptedPrompter prompter;
    Open(db, prompter, dir);
    // 32767 is the largest signed 16-bit number. The count goes back to 1 after it, and as
    // Det1.Dat exists, the answer is 2; from 32766 the number 32767 itself is still given out.
    db.LastDetailNo = 32767;
    WriteBytes(dir / "Det1.Dat", "x");
    EXPECT_EQ(NextDetailNumber(db), 2);
    db.LastDetailNo = 32766;
    EXPECT_EQ(NextDetailNumber(db), 32767);
}

}  // namespace
}  // namespace ferrow
