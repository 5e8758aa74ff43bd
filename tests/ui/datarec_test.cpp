// The record editor on real files: opening on an empty and on a filled database, storing,
// adding, deleting in its three cases, "Update Record", the year list, the scroll bar, and
// the window's controls. Each case checks the window and what reached the disk.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QToolButton>

#include "core/faulty_filesystem.h"
#include "editor_fixture.h"
#include "storage/datafiles.h"

namespace ferrow::ui::testing {
namespace {

// Works the editor and the main window through their buttons, boxes and scroll bar, then compares
// the boxes, the database state and the data files. Records count from 1, and loan n opened by
// title has a Det<n>.Dat reading "detail n", which tells an untouched detail file from a newly
// built one. Answers and modal handlers are set up before the click that needs them, because the
// question or the modal window comes up during that click. Messages are cleared wherever a case
// must count only those of its last step.
const std::vector<std::string> kFour = {"One", "Two", "Three", "Four"};

using DataRecTest = EditorTest;

TEST_F(DataRecTest, HasEveryControlWithItsCaption) {
    OpenWithTitles({"One"});
    EXPECT_EQ(Editor().windowTitle().toStdString(), "Loan Data Record");
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"PrePayment", "PrePayments"},
        {"AddRecord", " Add New  Record"},
        {"DeleteRecord", "Delete Record"},
        {"Command1", "Update Record"},
        {"ExitButton", "* OK *"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = In<QPushButton>(Editor(), name);
        // Must be an ASSERT: the next line dereferences the button.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text().toStdString(), caption) << name;
    }
    EXPECT_EQ(In<QGroupBox>(Editor(), "Frame1")->title().toStdString(), "Detail");
    EXPECT_EQ(In<QGroupBox>(Editor(), "Frame2")->title().toStdString(), "PrePayment Options");
    // findChild also matches on the class, so a control with the right name that is not a line
    // edit counts as absent here.
    for (const char* name : {"status", "title", "principal", "interest", "term", "comments",
                             "payment_amount", "CurRec", "MaxRec"})
        EXPECT_NE(Editor().findChild<QLineEdit*>(name), nullptr) << name;
    EXPECT_NE(Editor().findChild<QScrollBar*>("HScroller"), nullptr);
    ASSERT_EQ(List("MonthBox")->count(), 12);
    EXPECT_EQ(List("MonthBox")->itemText(0).toStdString(), "Jan");
    // 1965 to 2099, both included: 2099 - 1965 + 1 = 135 years.
    ASSERT_EQ(List("YearBox")->count(), 135);
    EXPECT_EQ(List("YearBox")->itemText(0).toStdString(), " 1965");
    EXPECT_EQ(List("YearBox")->itemText(134).toStdString(), " 2099");
}

TEST_F(DataRecTest, ShowsTheRecordWithItsMasks) {
    LoanRecord loan = Loan(1, "Home");
    loan.Principal = Money::FromUnits(100000);
    loan.AnnualRate = 7.5f;
    loan.TermMonths = 360;
    loan.StartMonth = 3;
    // A year index counts from 1 at 1965, so the year is 1964 plus the index: 1964 + 29 = 1993.
    // The months count from 1 as well, 3 being Mar.
    loan.StartYearIndex = 29;
    loan.Comments.Assign("first");
    // One unit is 10,000 ticks, so 6,992,100 ticks are 699.21.
    loan.MonthlyPayment = Money::FromTicks(6992100);
    OpenWith({loan, Loan(2, "Two")});
    GoTo(1);
    EXPECT_EQ(BoxText("title"), "Home");
    // The principal's mask drops the cents but keeps the decimal point, unlike the payment's mask
    // below.
    EXPECT_EQ(BoxText("principal"), "$100,000.");
    EXPECT_EQ(BoxText("interest"), "7.5");
    EXPECT_EQ(BoxText("term"), "360");
    EXPECT_EQ(BoxText("comments"), "first");
    EXPECT_EQ(BoxText("payment_amount"), "$699.21");
    EXPECT_EQ(Selected("MonthBox"), "Mar");
    EXPECT_EQ(Selected("YearBox"), " 1993");
    EXPECT_EQ(BoxText("CurRec"), " 1");
    EXPECT_EQ(BoxText("MaxRec"), " 2");
    EXPECT_EQ(BoxText("status"), "");
    // Qt sends no close event for hide(), so the window goes away without the store that closing
    // it brings.
    Editor().hide();
}

// With no records the editor is already adding, so the first ExitButton appends a loan without
// AddRecord being pressed.
TEST_F(DataRecTest, FirstStoreOnAnEmptyDatabaseAppendsRecordOneWithDet1) {
    Open({}, false);
    // Drops whatever was said while opening, so that the check at the end covers the store alone.
    platform.messages.clear();
    Editor().ShowModeless();
    // On an empty database the new record is shown as 0 of 0; on a filled one AddRecord counts it
    // in, as " 2" of " 2" after one loan.
    EXPECT_EQ(BoxText("CurRec"), " 0");
    EXPECT_EQ(BoxText("MaxRec"), " 0");
    // Today (20 December 2026 on the fake) is preselected.
    EXPECT_EQ(Selected("MonthBox"), "Dec");
    EXPECT_EQ(Selected("YearBox"), " 2026");

    Type("title", "House");
    // The dollar sign, the comma and the percent sign below are typed on purpose: the store has to
    // read the figures through them.
    Type("principal", "$100,000.00");
    Type("interest", "7.5%");
    Type("term", "");
    Press("ExitButton");
    EXPECT_FALSE(Editor().isVisible());

    ASSERT_EQ(RecordsOnDisk(), 1u);
    const LoanRecord r = OnDisk(1);
    EXPECT_EQ(r.SerialNo, 1);
    EXPECT_EQ(r.Title.Trimmed(), "House");
    EXPECT_EQ(r.Principal, Money::FromUnits(100000));
    EXPECT_FLOAT_EQ(r.AnnualRate, 7.5f);
    EXPECT_EQ(r.TermMonths, 1);  // a blank term becomes 1
    EXPECT_EQ(r.StartMonth, 12);
    // 2026 - 1964 = 62.
    EXPECT_EQ(r.StartYearIndex, 62);
    // The name is padded with blanks to 12 characters, so other cases trim it before comparing.
    EXPECT_EQ(r.PrepayFileName.Utf8(), "Det1.Dat    ");
    // The blank term made this a loan of one month: 7.5 % a year is 0.625 % a month, and 100,000 *
    // 1.00625 = 100,625.
    EXPECT_EQ(r.MonthlyPayment, Money::FromUnits(100625));
    EXPECT_TRUE(SameFileText(" 1,0.0,             \r\n", ReadBytes(dir / "Det1.Dat")));
    // The pointer file holds the number of records, written with a leading blank and a line end.
    EXPECT_EQ(ReadBytes(dir / kPointerFile), " 1\r\n");
    EXPECT_EQ(Text("ActiveNumber"), " 1");
    EXPECT_EQ(Text("ActiveTitle"), "House");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(DataRecTest, UpdateRecordShowsThePaymentFromTheModalEditor) {
    OpenWithTitles({"One"});
    // The handler runs while the editor is modal, inside the ClickMain below, so it has to be
    // registered first and has to close the window itself with ExitButton.
    platform.OnModal("DataRec", [&](QWidget&) {
        Type("principal", "$100,000.00");
        Type("interest", "7.5");
        Type("term", "360");
        Press("Command1");
        EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Payment will be 699.21"});
        EXPECT_EQ(BoxText("payment_amount"), "$699.21");
        // The stored payment is rounded to the cent, like the one shown: the formula gives about
        // 699.2145, and 6,992,100 ticks are exactly 699.21.
        EXPECT_EQ(OnDisk(1).MonthlyPayment, Money::FromTicks(6992100));
        Press("ExitButton");
    });
    // Command1 names two buttons: on the main window it opens the editor, inside the editor it is
    // Update Record.
    ClickMain("Command1");
    EXPECT_TRUE(platform.modalLeftOpen.empty());
    EXPECT_EQ(RecordsOnDisk(), 1u);
    EXPECT_EQ(OnDisk(1).SerialNo, 1);
    EXPECT_EQ(ReadBytes(dir / "Det1.Dat"), "detail 1") << "an update builds no detail file";
}

// A refused store says why and nothing else: no payment box after it, and the typed figures
// stay on screen to be mended rather than giving way to the stored record.
TEST_F(DataRecTest, UpdateRecordRefusedKeepsWhatWasTyped) {
    struct Case {
        const char* principal;
        const char* interest;
        const char* term;
    };
    // The second principal fits by itself. At 30 % a year one month adds 2.5 %, so its single
    // payment would come to 943,000,000,000,000, and the refusal has to come from the computed
    // payment.
    const Case cases[] = {
        {"999999999999999", "7.5", "360"},  // beyond the largest amount
        {"920000000000000", "30", "1"},     // its one payment would be
    };
    OpenWithTitles({"One"});
    GoTo(1);
    // Taken once, before the loop: no refused round may change the record, so both rounds compare
    // with the same copy.
    const LoanRecord before = OnDisk(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.principal);
        platform.messages.clear();
        Type("principal", c.principal);
        Type("interest", c.interest);
        Type("term", c.term);
        Press("Command1");
        const std::vector<std::string> said = platform.MessageTexts();
        ASSERT_EQ(said.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the reason after it open.
        EXPECT_EQ(said[0].rfind("Record not stored: ", 0), 0u) << said[0];
        // The box must hold the very characters typed; a reload from the record would have put the
        // mask's dollar sign and commas in.
        EXPECT_EQ(BoxText("principal"), c.principal);
        EXPECT_EQ(BoxText("interest"), c.interest);
        EXPECT_EQ(BoxText("term"), c.term);
        EXPECT_EQ(OnDisk(1).Principal, before.Principal);
        EXPECT_EQ(OnDisk(1).MonthlyPayment, before.MonthlyPayment);
    }
    // Mended, it stores.
    platform.messages.clear();
    Type("principal", "$100,000.00");
    Type("interest", "7.5");
    Type("term", "360");
    Press("Command1");
    EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Payment will be 699.21"});
    EXPECT_EQ(OnDisk(1).Principal, Money::FromUnits(100000));
    Press("ExitButton");
}

TEST_F(DataRecTest, AddingTwiceStoresOnlyWhatWasTyped) {
    OpenWithTitles({"One"});
    GoTo(1);
    Press("AddRecord");
    // A cleared box holds one blank, not an empty text, so a test for "nothing typed" has to count
    // blanks as nothing.
    EXPECT_EQ(BoxText("title"), " ");
    EXPECT_EQ(BoxText("principal"), " ");
    // The new record is counted on screen as number 2 of 2 although the disk still holds one.
    EXPECT_EQ(BoxText("CurRec"), " 2");
    EXPECT_EQ(BoxText("MaxRec"), " 2");
    EXPECT_EQ(Selected("MonthBox"), "Dec");
    EXPECT_EQ(Selected("YearBox"), " 2026");
    EXPECT_EQ(RecordsOnDisk(), 1u) << "the new record waits for the next store";

    // Nothing typed: the second press stores no blank loan and starts the new record afresh.
    Press("AddRecord");
    EXPECT_EQ(RecordsOnDisk(), 1u);
    EXPECT_TRUE(state->db.AddMode);
    EXPECT_FALSE(std::filesystem::exists(dir / "Det2.Dat"));
    EXPECT_EQ(BoxText("CurRec"), " 2");

    // Typed: the press stores it first, with its detail file.
    Type("principal", "$5,000");
    // One press does two things: it stores the typed record as number 2, then starts record 3,
    // which is what CurRec and MaxRec show afterwards.
    Press("AddRecord");
    ASSERT_EQ(RecordsOnDisk(), 2u);
    const LoanRecord typed = OnDisk(2);
    EXPECT_EQ(typed.SerialNo, 2);
    // The title box was left blank, and the stored title fills its field of 25 characters with
    // blanks.
    EXPECT_EQ(typed.Title.Utf8(), std::string(25, ' '));
    EXPECT_EQ(typed.Principal, Money::FromUnits(5000));
    EXPECT_EQ(typed.TermMonths, 1);
    EXPECT_EQ(typed.StartMonth, 12);
    EXPECT_EQ(typed.StartYearIndex, 62);
    // No rate typed: a 0 % loan of one month pays its principal.
    EXPECT_EQ(typed.MonthlyPayment, Money::FromUnits(5000));
    EXPECT_EQ(typed.PrepayFileName.Trimmed(), "Det2.Dat");
    EXPECT_TRUE(SameFileText(" 1,0.0,             \r\n", ReadBytes(dir / "Det2.Dat")));
    EXPECT_EQ(ReadBytes(dir / kPointerFile), " 2\r\n");
    EXPECT_EQ(BoxText("CurRec"), " 3");
    EXPECT_EQ(BoxText("MaxRec"), " 3");

    // Leaving stores the fields on screen as the third record.
    Type("title", "Boat");
    Press("ExitButton");
    ASSERT_EQ(RecordsOnDisk(), 3u);
    EXPECT_EQ(OnDisk(3).Title.Trimmed(), "Boat");
    EXPECT_EQ(OnDisk(3).PrepayFileName.Trimmed(), "Det3.Dat");
    EXPECT_EQ(Text("ActiveNumber"), " 3");
    EXPECT_EQ(Text("ActiveTitle"), "Boat");
}

TEST_F(DataRecTest, DeletingRecordTwoOfFourMovesTheLaterRecordsForward) {
    OpenWithTitles(kFour);
    GoTo(2);
    platform.answers.push_back(Answer::Yes);
    Press("DeleteRecord");
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].text, "Delete loan 2, \"Two\"?");
    // Record 3 has moved into place 2, so the editor stays at the same number and shows the next
    // loan.
    EXPECT_EQ(BoxText("title"), "Three");
    EXPECT_EQ(BoxText("CurRec"), " 2");
    EXPECT_EQ(BoxText("MaxRec"), " 3");
    EXPECT_EQ(state->db.RecordCount, 3);
    // The Working file holds exactly the live records.
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), (std::vector<std::string>{"One", "Three", "Four"}));
    // The serial number follows the position, while the detail file name stays with its loan:
    // "Three" is now record 2 and still uses Det3.Dat. After a deletion the file must therefore be
    // found by the stored name, not by the record number.
    EXPECT_EQ(OnDisk(2).SerialNo, 2);
    EXPECT_EQ(OnDisk(3).SerialNo, 3);
    EXPECT_EQ(OnDisk(2).PrepayFileName.Trimmed(), "Det3.Dat");
    // The saved Ferrow.dat still names the deleted loan's table; the save removes it.
    EXPECT_EQ(ReadBytes(dir / "Det2.Dat"), "detail 2");
    EXPECT_EQ(ReadBytes(dir / "Det3.Dat"), "detail 3");
    EXPECT_EQ(ReadBytes(dir / "Det4.Dat"), "detail 4");
    Press("ExitButton");
    EXPECT_EQ(Text("ActiveNumber"), " 2");
    EXPECT_EQ(Text("ActiveTitle"), "Three");
}

TEST_F(DataRecTest, DeletingTheLastOfFourShowsRecordThree) {
    OpenWithTitles(kFour);
    GoTo(4);
    const std::string before = ReadBytes(dir / kWorkingFile);
    platform.answers.push_back(Answer::Yes);
    Press("DeleteRecord");
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].text, "Delete loan 4, \"Four\"?");
    // No loan follows the deleted one, so the editor steps back to the new last record.
    EXPECT_EQ(BoxText("title"), "Three");
    EXPECT_EQ(BoxText("CurRec"), " 3");
    EXPECT_EQ(BoxText("MaxRec"), " 3");
    // The scroll bar's range must shrink with the count, or it could be moved to a record that is
    // gone.
    EXPECT_EQ(In<QScrollBar>(Editor(), "HScroller")->maximum(), 3);
    // Records lie one after another at kRecordSize bytes each, so the first three loans are the
    // first 3 * kRecordSize bytes.
    EXPECT_EQ(ReadBytes(dir / kWorkingFile), before.substr(0, 3 * kRecordSize))
        << "no record moves; the last is cut off";
    EXPECT_EQ(ReadBytes(dir / "Det4.Dat"), "detail 4") << "until the save";
    EXPECT_EQ(ReadBytes(dir / "Det3.Dat"), "detail 3");
    Editor().hide();
}

struct OnlyRecordCase {
    const char* name;
    // Given in order; their number is also the number of questions the deletion must ask.
    std::vector<Answer> answers;
    bool purged;
    // Not simply the opposite of purged: a Cancel at the second question keeps the loan but closes
    // the editor, while a Cancel at the first leaves it open.
    bool editorOpen;
};

class DeleteOnlyRecordTest : public EditorTest,
                             public ::testing::WithParamInterface<OnlyRecordCase> {};

TEST_P(DeleteOnlyRecordTest, AsksAndPurges) {
    const OnlyRecordCase& c = GetParam();
    OpenWithTitles({"One"});
    GoTo(1);
    const std::string before = ReadBytes(dir / kWorkingFile);
    for (Answer a : c.answers) platform.answers.push_back(a);
    Press("DeleteRecord");

    // An ASSERT, since the lines below index into the questions.
    ASSERT_EQ(platform.questions.size(), c.answers.size());
    EXPECT_EQ(platform.questions[0].title, "About to delete file!");
    EXPECT_EQ(platform.questions[0].text,
              "This is the Last Record in the file.  Deleting it will Purge the whole File.Choose "
              "OK to destroy file");
    EXPECT_EQ(platform.questions[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(platform.questions[0].icon, MessageIcon::Information);
    EXPECT_EQ(platform.questions[0].defaultButton, Answer::Cancel) << "Enter alone keeps the loan";
    if (c.answers.size() > 1) {
        EXPECT_EQ(platform.questions[1].title, "Delete All ?");
        EXPECT_EQ(platform.questions[1].defaultButton, Answer::Cancel);
    }
    EXPECT_EQ(Editor().isVisible(), c.editorOpen);
    if (c.purged) {
        EXPECT_EQ(state->db.RecordCount, 0);
        // After a purge the database is in the state of a new one: no records, and already adding.
        EXPECT_TRUE(state->db.AddMode);
        EXPECT_EQ(RecordsOnDisk(), 0u);
        // A purge removes the detail file at once, whereas deleting one loan of several leaves it
        // until the save.
        EXPECT_FALSE(std::filesystem::exists(dir / "Det1.Dat"));
        EXPECT_EQ(Text("ActiveNumber"), " 0");
        EXPECT_EQ(Text("ActiveTitle"), "");
        EXPECT_EQ(platform.MessageTexts(), std::vector<std::string>{"Building New Loan Data Base"});
    } else {
        EXPECT_EQ(state->db.RecordCount, 1);
        EXPECT_EQ(ReadBytes(dir / kWorkingFile), before);
        EXPECT_EQ(ReadBytes(dir / "Det1.Dat"), "detail 1");
    }
    Editor().hide();
}

INSTANTIATE_TEST_SUITE_P(
    DataRec, DeleteOnlyRecordTest,
    ::testing::Values(OnlyRecordCase{"OkTwice", {Answer::Ok, Answer::Ok}, true, false},
                      OnlyRecordCase{"OkThenCancel", {Answer::Ok, Answer::Cancel}, false, false},
                      OnlyRecordCase{"Cancel", {Answer::Cancel}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataRecTest, DeleteWhileAddingDropsOnlyTheNewRecord) {
    OpenWithTitles({"One", "Two"});
    GoTo(2);
    Press("AddRecord");
    // The record being added has not reached the disk, so the press only ends Add mode and returns
    // to loan 2, where adding began.
    Press("DeleteRecord");
    EXPECT_FALSE(state->db.AddMode);
    EXPECT_EQ(state->db.RecordCount, 2);
    EXPECT_EQ(BoxText("title"), "Two");
    EXPECT_EQ(BoxText("MaxRec"), " 2");
    EXPECT_EQ(ReadBytes(dir / "Det2.Dat"), "detail 2");
    Press("ExitButton");
    // Leaving afterwards must not bring the dropped record back as a third loan.
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), (std::vector<std::string>{"One", "Two"}));
}

// A new record typed into the editor is stored before the main window moves, as a stored
// record's edits are; the move then starts from it, the last record.
TEST_F(DataRecTest, NextStoresATypedNewRecordFirst) {
    OpenWithTitles({"One", "Two"});
    // Starting at loan 1 tells the two outcomes apart: a move counted from there would show "Two",
    // one counted from the new record stays at 3.
    GoTo(1);
    Press("AddRecord");
    Type("title", "Typed");
    ClickMain("NextButton");
    EXPECT_FALSE(state->db.AddMode);
    EXPECT_EQ(state->db.RecordCount, 3);
    EXPECT_EQ(BoxText("title"), "Typed") << "the new record is the last: Next goes no further";
    EXPECT_EQ(Text("ActiveNumber"), " 3");
    EXPECT_EQ(Text("ActiveTitle"), "Typed");
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), (std::vector<std::string>{"One", "Two", "Typed"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "Det3.Dat")) << "stored as any new record is";
    Press("ExitButton");
}

// A new record the disk refused stays in the editor as typed: neither a move to another record
// nor the Edit button drops it after the error was shown.
TEST_F(DataRecTest, ANewRecordThatCouldNotBeStoredStaysInTheEditor) {
    // The data files keep the file system they were opened with, which outlives the fixture.
    static ferrow::testing::FaultyFileSystem faulty;
    // The object is static and keeps its state between uses, so an earlier fault must be cleared
    // before the files are opened.
    faulty.Heal();
    // Has to come before OpenWithTitles, because the files keep whichever file system they were
    // opened with.
    fileSystem = &faulty;
    OpenWithTitles({"One", "Two"});
    GoTo(1);
    Press("AddRecord");
    Type("title", "Typed");
    // Every write fails from now on, as on a disk that went away.
    faulty.Arm({ferrow::testing::FsOp::Write, 1, std::errc::io_error, false, false, true, {}});
    for (const char* control : {"NextButton", "Command1"}) {
        SCOPED_TRACE(control);
        // Eight refusals are more than one click should need, so each question raised by the
        // failed write finds an answer.
        platform.answers.assign(8, Answer::No);
        platform.questions.clear();
        platform.messages.clear();
        ClickMain(control);
        // Either a question or a message will do; only complete silence fails.
        EXPECT_FALSE(platform.questions.empty() && platform.messages.empty())
            << "the failed write is told";
        EXPECT_TRUE(state->db.AddMode);
        EXPECT_TRUE(menu->Editor().isVisible());
        EXPECT_EQ(BoxText("title"), "Typed");
        EXPECT_EQ(state->db.RecordCount, 2);
    }
    faulty.Heal();
    // Drops the unused refusals. With writing possible again, the same click must store the text
    // that survived both failures.
    platform.answers.clear();
    ClickMain("NextButton");
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), (std::vector<std::string>{"One", "Two", "Typed"}));
    Press("ExitButton");
}

enum class Leave { Previous, GoToFirst, GoToLast, EditButton };

struct LeaveCase {
    const char* name;
    bool typed;  // a principal typed into the new record
    Leave leave;
    int active;  // ActiveRecNo afterwards
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveNewRecordTest : public DataRecTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveNewRecordTest, StoresWhatWasTypedAndNothingElse) {
    const LeaveCase& c = GetParam();
    OpenWithTitles({"One", "Two", "Three"});
    GoTo(2);
    Press("AddRecord");
    // Typing only a principal shows that any filled box makes the record worth storing; its title
    // stays blank, hence the "" expected below.
    if (c.typed) Type("principal", "$5,000");
    switch (c.leave) {
        case Leave::Previous:
            ClickMain("PreviousButton");
            break;
        case Leave::GoToFirst:
            GoTo(1);
            break;
        case Leave::GoToLast:
            GoTo(3);
            break;
        case Leave::EditButton:
            ClickMain("Command1");
            break;
    }
    EXPECT_FALSE(state->db.AddMode);
    std::vector<std::string> titles = {"One", "Two", "Three"};
    if (c.typed) titles.push_back("");
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), titles);
    if (c.typed) {
        EXPECT_EQ(OnDisk(4).Principal, Money::FromUnits(5000));
    }
    EXPECT_EQ(state->db.ActiveRecNo, c.active);
    EXPECT_EQ(Text("ActiveNumber"), NumberToText(c.active));
    if (menu->Editor().isVisible()) menu->Editor().hide();
}

// A typed record becomes number 4 before the move, so Previous ends at 3. An untouched one is
// dropped and the move starts from loan 2, so Previous ends at 1.
INSTANTIATE_TEST_SUITE_P(
    Moves, LeaveNewRecordTest,
    ::testing::Values(LeaveCase{"PreviousAfterTyping", true, Leave::Previous, 3},
                      LeaveCase{"GoToAfterTyping", true, Leave::GoToFirst, 1},
                      LeaveCase{"EditButtonAfterTyping", true, Leave::EditButton, 4},
                      LeaveCase{"PreviousUntouched", false, Leave::Previous, 1},
                      LeaveCase{"GoToUntouched", false, Leave::GoToLast, 3}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

struct YearCase {
    const char* name;
    std::int16_t stored;
    const char* shown;
    // The index after loading, and on disk after the next store; it differs from stored only when
    // that lies past the end of the list.
    std::int16_t kept;
};

class YearIndexTest : public EditorTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(YearIndexTest, ShowsTheYearAndStoresItBack) {
    const YearCase& c = GetParam();
    LoanRecord loan = Loan(1, "One");
    loan.StartYearIndex = c.stored;
    OpenWith({loan});
    GoTo(1);
    EXPECT_EQ(Selected("YearBox"), c.shown);
    // An index out of range is replaced in memory as soon as the record is shown, but reaches the
    // disk only with the store below.
    EXPECT_EQ(state->db.CurrentLoan.StartYearIndex, c.kept);
    EXPECT_EQ(OnDisk(1).StartYearIndex, c.stored) << "showing writes nothing";
    Press("ExitButton");
    EXPECT_EQ(OnDisk(1).StartYearIndex, c.kept);
}

// The list ends at index 135, which is 1964 + 135 = 2099. Index 136 would be 2100 and is replaced
// by 23, which is 1964 + 23 = 1987.
INSTANTIATE_TEST_SUITE_P(DataRec, YearIndexTest,
                         ::testing::Values(YearCase{"Index50Is2014", 50, " 2014", 50},
                                           YearCase{"Index51Is2015", 51, " 2015", 51},
                                           YearCase{"Index135Is2099", 135, " 2099", 135},
                                           YearCase{"Index136Becomes1987", 136, " 1987", 23}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataRecTest, TheScrollBarStoresAndMovesToItsPosition) {
    OpenWithTitles({"One", "Two", "Three"});
    GoTo(1);
    auto* bar = In<QScrollBar>(Editor(), "HScroller");
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->pageStep(), 1);
    EXPECT_EQ(bar->value(), 1);
    Type("title", "First");
    // Setting the value emits valueChanged as a drag would; the edits of record 1 must be stored
    // before the boxes are filled from record 3.
    bar->setValue(3);
    EXPECT_EQ(state->db.ActiveRecNo, 3);
    EXPECT_EQ(BoxText("title"), "Three");
    EXPECT_EQ(BoxText("CurRec"), " 3");
    EXPECT_EQ(OnDisk(1).Title.Trimmed(), "First");
    // A click on the bar's arrow: one step down, from 3 to 2.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(BoxText("title"), "Two");
    Editor().hide();
}

TEST_F(DataRecTest, EscapeAndTheCloseButtonStoreLikeOk) {
    OpenWithTitles({"One"});
    GoTo(1);
    Type("title", "Closed");
    // close() sends the same close event as the button in the title bar, so this takes the user's
    // way out without pressing ExitButton.
    Editor().close();
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(OnDisk(1).Title.Trimmed(), "Closed");
    EXPECT_EQ(Text("ActiveTitle"), "Closed");
}

TEST_F(DataRecTest, ThePictureStartsTheCalculator) {
    OpenWithTitles({"One"});
    GoTo(1);
    In<QToolButton>(Editor(), "Picture1")->click();
    // The test platform counts the starts, so the case can check for exactly one.
    EXPECT_EQ(platform.calculatorStarts, 1);
    EXPECT_TRUE(Editor().isVisible());
    Editor().hide();
}

TEST_F(DataRecTest, NextOnTheMainWindowFillsTheHiddenEditor) {
    OpenWithTitles({"One", "Two"});
    // The editor is never shown here, yet its boxes must follow the move, so that it opens later
    // on the right loan.
    ClickMain("NextButton");
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(BoxText("title"), "Two");
    EXPECT_EQ(BoxText("CurRec"), " 2");
}

}  // namespace
}  // namespace ferrow::ui::testing
