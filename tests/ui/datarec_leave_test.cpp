// The record editor's two ways of losing a loan by accident: Delete Record asks before a loan
// goes, and a new record is left without storing when nothing was typed into it (or when the user
// says so on closing the window). Each case checks the window, the question and the disk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <optional>

#include "editor_fixture.h"
#include "storage/datafiles.h"
#include "ui/dirform/dirform.h"
#include "ui/platform/qtplatform.h"

namespace ferrow::ui::testing {
namespace {

// Puts the question to the program's real message box and presses Return there, as a user in a
// hurry would: what the box's default button answers.
Answer PressReturnOnTheBox(const Question& question) {
    QtPlatform real;
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            QTest::keyClick(box, Qt::Key_Return);
    });
    return real.Ask(question);
}

// --- Delete Record ---------------------------------------------------------------------------

const std::vector<std::string> kTitles = {"One", "Two", "Lake House", "Four"};

// A detail file as the program writes it, with 250.00 prepaid with payment 3.
const char* const kWithPrepayment = " 1,$0.00,-\r\n 2,$0.00,-\r\n 3,$250.00,bonus\r\n";
// One the program builds for a new loan: nothing prepaid.
const char* const kNothingPrepaid = " 1,0.0,             \r\n";

enum class Reply { Yes, No, Cancel, Return };

struct DeleteCase {
    const char* name;
    int record;
    const char* detail;  // its detail file; nullptr: there is none
    Reply reply;
    const char* text;
    bool deleted;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteQuestionTest : public EditorTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteQuestionTest, OnlyYesDeletesTheLoan) {
    const DeleteCase& c = GetParam();
    OpenWithTitles(kTitles);
    const std::filesystem::path detail = dir / DetailFileName(c.record);
    if (c.detail) {
        WriteBytes(detail, c.detail);
    } else {
        std::filesystem::remove(detail);
    }
    GoTo(c.record);
    Type("comments", "typed, not stored");
    const std::string working = ReadBytes(dir / kWorkingFile);
    switch (c.reply) {
        case Reply::Yes:
            platform.answers.push_back(Answer::Yes);
            break;
        case Reply::No:
        case Reply::Cancel:
            platform.answers.push_back(Answer::No);
            break;
        case Reply::Return:
            platform.asker = PressReturnOnTheBox;
            break;
    }
    Press("DeleteRecord");

    ASSERT_EQ(platform.questions.size(), 1u);
    const Question& q = platform.questions[0];
    EXPECT_EQ(q.title, "Delete Loan Record");
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.buttons, Buttons::YesNo);
    EXPECT_EQ(q.defaultButton, Answer::No);
    EXPECT_EQ(q.icon, MessageIcon::Question);
    EXPECT_TRUE(Editor().isVisible());

    std::vector<std::string> titles = kTitles;
    if (c.deleted) {
        titles.erase(titles.begin() + (c.record - 1));
        EXPECT_EQ(state->db.RecordCount, 3);
        // The saved loan data still names it: it goes with the next save.
        if (c.detail) {
            EXPECT_TRUE(std::filesystem::exists(detail));
        }
        const int shown = std::min(c.record, 3);
        EXPECT_EQ(BoxText("title"), titles[static_cast<std::size_t>(shown - 1)]);
        EXPECT_EQ(BoxText("MaxRec"), " 3");
    } else {
        EXPECT_EQ(state->db.RecordCount, 4);
        EXPECT_EQ(ReadBytes(dir / kWorkingFile), working) << "nothing written, nothing moved";
        if (c.detail) {
            EXPECT_EQ(ReadBytes(detail), c.detail);
        }
        EXPECT_EQ(BoxText("title"), kTitles[static_cast<std::size_t>(c.record - 1)]);
        EXPECT_EQ(BoxText("comments"), "typed, not stored") << "the boxes keep what was typed";
        EXPECT_EQ(BoxText("CurRec"), NumberToText(c.record));
        EXPECT_EQ(BoxText("MaxRec"), " 4");
    }
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), titles);
    for (int other = 1; other <= 4; ++other) {
        if (other == c.record) continue;
        EXPECT_EQ(ReadBytes(dir / DetailFileName(other)), "detail " + std::to_string(other));
    }
    Editor().hide();
}

INSTANTIATE_TEST_SUITE_P(
    DataRec, DeleteQuestionTest,
    ::testing::Values(DeleteCase{"YesDeletesALoanWithPrepayments", 2, kWithPrepayment, Reply::Yes,
                                 "Delete loan 2, \"Two\", and its prepayments?", true},
                      DeleteCase{"ReturnKeepsALoanWithPrepayments", 2, kWithPrepayment,
                                 Reply::Return, "Delete loan 2, \"Two\", and its prepayments?",
                                 false},
                      DeleteCase{"ReturnKeepsTheLastLoan", 4, kNothingPrepaid, Reply::Return,
                                 "Delete loan 4, \"Four\"?", false},
                      DeleteCase{"YesDeletesTheLastLoan", 4, kNothingPrepaid, Reply::Yes,
                                 "Delete loan 4, \"Four\"?", true},
                      DeleteCase{"NoKeepsALoanWithoutDetailFile", 3, nullptr, Reply::No,
                                 "Delete loan 3, \"Lake House\"?", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Leaving a new record --------------------------------------------------------------------

enum class Way { SecondAdd, Ok, CloseButton, Escape, Next, Previous, GoTo, Directory };

struct LeaveCase {
    const char* name;
    Way way;
    bool typed;                  // a title typed into the new record
    std::optional<Reply> reply;  // to "Store the new loan record?"; none: it must not be asked
    bool stored;
    bool editorOpen;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveAddModeTest : public EditorTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveAddModeTest, StoresOnlyATypedRecordAndAsksOnlyWhenClosing) {
    const LeaveCase& c = GetParam();
    OpenWithTitles({"One", "Two", "Three"});
    GoTo(2);
    Press("AddRecord");
    if (c.typed) Type("title", "Boat");
    if (c.reply == Reply::Yes) platform.answers.push_back(Answer::Yes);
    if (c.reply == Reply::No) platform.answers.push_back(Answer::No);
    if (c.reply == Reply::Cancel) platform.answers.push_back(Answer::Cancel);
    if (c.reply == Reply::Return) platform.asker = PressReturnOnTheBox;
    const bool cancel = c.reply == Reply::Cancel;

    DirForm* directory = nullptr;
    switch (c.way) {
        case Way::SecondAdd:
            Press("AddRecord");
            break;
        case Way::Ok:
            Press("ExitButton");
            break;
        case Way::CloseButton:
            Editor().close();
            break;
        case Way::Escape:
            QTest::keyClick(Box("title"), Qt::Key_Escape);
            break;
        case Way::Next:
            ClickMain("NextButton");
            break;
        case Way::Previous:
            ClickMain("PreviousButton");
            break;
        case Way::GoTo:
            GoTo(1);
            break;
        case Way::Directory:
            Trigger("EditDir");
            directory = menu->DirectoryWindow();
            ASSERT_NE(directory, nullptr);
            directory->list()->selectionModel()->setCurrentIndex(
                directory->list()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
            Click(*directory, "Display");
            break;
    }

    if (c.reply) {
        ASSERT_EQ(platform.questions.size(), 1u);
        EXPECT_EQ(platform.questions[0].text, "Store the new loan record?");
        EXPECT_EQ(platform.questions[0].buttons, Buttons::YesNoCancel);
    } else {
        EXPECT_TRUE(platform.questions.empty()) << "a move or OK asks nothing";
    }
    EXPECT_EQ(Editor().isVisible(), c.editorOpen);
    std::vector<std::string> titles = {"One", "Two", "Three"};
    if (c.stored) titles.push_back("Boat");
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), titles);
    EXPECT_EQ(std::filesystem::exists(dir / "Det4.Dat"), c.stored);
    EXPECT_EQ(ReadBytes(dir / kPointerFile), c.stored ? " 4\r\n" : " 3\r\n");
    EXPECT_EQ(state->db.RecordCount, c.stored ? 4 : 3);
    // Still adding only where the user is still at the new record.
    EXPECT_EQ(state->db.AddMode, c.way == Way::SecondAdd || cancel);
    if (cancel) {
        EXPECT_EQ(BoxText("title"), "Boat") << "Cancel keeps what was typed";
    }
    if (!c.editorOpen) {
        EXPECT_NE(Text("ActiveTitle"), "") << "the panel names a stored loan";
    }

    if (directory) Click(*directory, "Command1");
    platform.asker = nullptr;
    if (Editor().isVisible()) Editor().hide();
}

INSTANTIATE_TEST_SUITE_P(
    DataRec, LeaveAddModeTest,
    ::testing::Values(
        LeaveCase{"SecondAddUntouched", Way::SecondAdd, false, std::nullopt, false, true},
        LeaveCase{"OkUntouched", Way::Ok, false, std::nullopt, false, false},
        LeaveCase{"CloseButtonUntouched", Way::CloseButton, false, std::nullopt, false, false},
        LeaveCase{"EscapeUntouched", Way::Escape, false, std::nullopt, false, false},
        LeaveCase{"NextUntouched", Way::Next, false, std::nullopt, false, true},
        LeaveCase{"PreviousUntouched", Way::Previous, false, std::nullopt, false, true},
        LeaveCase{"GoToUntouched", Way::GoTo, false, std::nullopt, false, true},
        LeaveCase{"DirectoryUntouched", Way::Directory, false, std::nullopt, false, false},
        LeaveCase{"OkTyped", Way::Ok, true, std::nullopt, true, false},
        LeaveCase{"CloseButtonTypedYes", Way::CloseButton, true, Reply::Yes, true, false},
        LeaveCase{"CloseButtonTypedNo", Way::CloseButton, true, Reply::No, false, false},
        LeaveCase{"CloseButtonTypedCancel", Way::CloseButton, true, Reply::Cancel, false, true},
        LeaveCase{"EscapeTypedReturnStores", Way::Escape, true, Reply::Return, true, false},
        LeaveCase{"EscapeTypedNo", Way::Escape, true, Reply::No, false, false},
        LeaveCase{"NextTypedStoresFirst", Way::Next, true, std::nullopt, true, true},
        LeaveCase{"DirectoryTypedStoresFirst", Way::Directory, true, std::nullopt, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Ending the program with the editor open in Add mode asks nothing: what was typed is saved
// along, a record nothing was typed into is not.
TEST_F(EditorTest, EndingTheProgramStoresATypedNewRecordWithoutAsking) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        OpenWithTitles({"One", "Two"});
        GoTo(1);
        Press("AddRecord");
        if (typed) Type("title", "Boat");
        Trigger("ExitExit");
        EXPECT_TRUE(platform.questions.empty());
        EXPECT_FALSE(Editor().isVisible());
        EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
        std::vector<std::string> titles = {"One", "Two"};
        if (typed) titles.push_back("Boat");
        EXPECT_EQ(TitlesIn(dir / kLoanDataFile), titles);
        menu.reset();
        platform.endStatuses.clear();
    }
}

// On an empty database the editor starts adding: closing it untouched stores no blank loan, and
// the first loan typed is record 1 with Det1.Dat as before.
TEST_F(EditorTest, AnEmptyDatabaseGetsNoBlankLoan) {
    Open({}, false);
    platform.messages.clear();
    Editor().ShowModeless();
    Press("ExitButton");
    EXPECT_EQ(RecordsOnDisk(), 0u);
    EXPECT_EQ(state->db.RecordCount, 0);
    EXPECT_TRUE(state->db.AddMode);
    EXPECT_FALSE(std::filesystem::exists(dir / "Det1.Dat"));

    Editor().ShowModeless();
    Type("title", "House");
    Press("ExitButton");
    EXPECT_EQ(TitlesIn(dir / kWorkingFile), std::vector<std::string>{"House"});
    EXPECT_TRUE(std::filesystem::exists(dir / "Det1.Dat"));
    EXPECT_TRUE(platform.questions.empty());
}

}  // namespace
}  // namespace ferrow::ui::testing
