// The directory of records: its messages, its list, and which of editor and directory
// "Display Selected" shows or hides.
#include "ui/dirform/dirform.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include "storage/diskerror.h"
#include "ui/datarec/datarec.h"
#include "ui/dirform/titlelistmodel.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

using DirFormTest = MainMenuTest;

std::vector<std::string> ListTexts(QTableView* list) {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        texts.push_back(model->index(i, 0).data().toString().trimmed().toStdString());
    return texts;
}

int Count(QTableView* list) { return list->model()->rowCount(); }

// As a click on entry `row` does: it becomes current and the one selected.
void Choose(QTableView* list, int row) {
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
}

TEST_F(DirFormTest, EmptyFileSaysSoAndOpensEmpty) {
    Open({}, false);
    platform.messages.clear();
    Trigger("EditDir");
    EXPECT_EQ(platform.messages, std::vector<Message>{Message::Information(
                                     "No Active Records on File!", "Attention")});
    DirForm* dir = menu->DirectoryWindow();
    ASSERT_NE(dir, nullptr);
    EXPECT_TRUE(dir->isVisible());
    EXPECT_EQ(dir->windowTitle().toStdString(), "Directory Listing");
    EXPECT_EQ(Count(dir->list()), 0);
    Click(*dir, "Display");
    EXPECT_EQ(platform.messages.back(), Message::Information("No records selected!", "Attention"));
    Click(*dir, "Command1");
}

TEST_F(DirFormTest, ListsEveryTitleWithoutTouchingTheActiveLoan) {
    Open({"One", "Two", "Three"});
    Trigger("EditDir");
    DirForm* dir = menu->DirectoryWindow();
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(ListTexts(dir->list()), (std::vector<std::string>{"One", "Two", "Three"}));
    // The list is read through a buffer of its own: the next report still sees record 1.
    EXPECT_EQ(state->db.CurrentLoan.Title.Trimmed(), "One");
    EXPECT_TRUE(platform.messages.empty());
    Click(*dir, "Command1");
}

// The list's keys move along the titles as in any list: Home and End to the first and the
// last, Down and Up one title, and Tab leaves the list for the buttons.
TEST_F(DirFormTest, KeysMoveAlongTheTitles) {
    Open({"One", "Two", "Three", "Four"});
    Trigger("EditDir");
    DirForm* dir = menu->DirectoryWindow();
    QTableView* list = dir->list();
    Choose(list, 1);
    list->setFocus();
    struct Row {
        const char* name;
        Qt::Key key;
        int row;
    };
    for (const Row& r : {Row{"End", Qt::Key_End, 3}, Row{"Up", Qt::Key_Up, 2},
                         Row{"Home", Qt::Key_Home, 0}, Row{"Down", Qt::Key_Down, 1}}) {
        QTest::keyClick(list, r.key);
        EXPECT_EQ(list->currentIndex().row(), r.row) << r.name;
        EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 1) << r.name;
    }
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(list->currentIndex().row(), 1) << "Tab does not move along the row";
    Click(*dir, "Command1");
}

TEST_F(DirFormTest, DisplaySelectedWithoutASelection) {
    Open({"One", "Two"});
    Trigger("EditDir");
    Click(*menu->DirectoryWindow(), "Display");
    EXPECT_EQ(platform.messages,
              std::vector<Message>{Message::Information("No records selected!", "Attention")});
    EXPECT_EQ(state->db.ActiveRecNo, 1);
    EXPECT_TRUE(menu->DirectoryWindow()->isVisible());
    EXPECT_FALSE(menu->Editor().isVisible());
    Click(*menu->DirectoryWindow(), "Command1");
}

TEST_F(DirFormTest, DisplaySelectedShowsTheEditorOrHidesIt) {
    Open({"One", "Two", "Three"});
    Trigger("EditDir");
    QPointer<DirForm> dir = menu->DirectoryWindow();

    // Editor closed: it opens on the chosen record and the directory goes out of the way.
    Choose(dir->list(), 1);
    Click(*dir, "Display");
    EXPECT_EQ(state->db.ActiveRecNo, 2);
    EXPECT_TRUE(menu->Editor().isVisible());
    EXPECT_EQ(state->db.CurrentLoan.Title.Trimmed(), "Two");
    ASSERT_FALSE(dir.isNull()) << "Display Selected only hides the directory";
    EXPECT_FALSE(dir->isVisible());
    EXPECT_EQ(ListTexts(dir->list()), (std::vector<std::string>{"One", "Two", "Three"}))
        << "filled again";

    // Opened again while the editor is up: the same window, and Display closes the editor.
    Trigger("EditDir");
    EXPECT_EQ(menu->DirectoryWindow(), dir.data());
    EXPECT_TRUE(dir->isVisible());
    Choose(dir->list(), 2);
    Click(*dir, "Display");
    EXPECT_EQ(state->db.ActiveRecNo, 3);
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_TRUE(dir->isVisible()) << "the directory stays open";

    // Pressed again: the editor shows the chosen record.
    Choose(dir->list(), 2);
    Click(*dir, "Display");
    EXPECT_TRUE(menu->Editor().isVisible());
    EXPECT_EQ(state->db.CurrentLoan.Title.Trimmed(), "Three");
    EXPECT_FALSE(dir->isVisible());
    EXPECT_EQ(platform.pointer, Pointer::Default);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Text("ActiveNumber"), " 3") << "the panel names the loan the next report uses";
    EXPECT_EQ(Text("ActiveTitle"), "Three");
    menu->Editor().hide();
}

TEST_F(DirFormTest, AnEntryDeletedMeanwhileIsNotShown) {
    Open({"One", "Two", "Three"});
    Trigger("EditDir");
    DirForm* dir = menu->DirectoryWindow();
    Choose(dir->list(), 2);
    state->db.RecordCount = 2;  // the editor deleted the last record meanwhile
    Click(*dir, "Display");
    EXPECT_EQ(platform.messages,
              std::vector<Message>{Message::Information("No records selected!", "Attention")});
    EXPECT_EQ(state->db.ActiveRecNo, 1);
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_EQ(ListTexts(dir->list()), (std::vector<std::string>{"One", "Two"}));
    Click(*dir, "Command1");
}

TEST_F(DirFormTest, TypedChangesInTheEditorAreStoredWhenDisplayHidesIt) {
    Open({"One", "Two"});
    platform.inputs.push_back("2");
    Trigger("EditGoTo");
    menu->Editor().findChild<QLineEdit*>("title")->setText("Two, typed");
    Trigger("EditDir");
    DirForm* dir = menu->DirectoryWindow();
    Choose(dir->list(), 0);
    Click(*dir, "Display");
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_EQ(TitlesIn(this->dir / "Ferrow.tmp"), (std::vector<std::string>{"One", "Two, typed"}));
    EXPECT_EQ(ListTexts(dir->list()), (std::vector<std::string>{"One", "Two, typed"}));
    Click(*dir, "Command1");
}

TEST_F(DirFormTest, DoubleClickIsDisplaySelected) {
    Open({"One", "Two"});
    Trigger("EditDir");
    DirForm* dir = menu->DirectoryWindow();
    Choose(dir->list(), 1);
    emit dir->list()->doubleClicked(dir->list()->model()->index(1, 0));
    EXPECT_EQ(state->db.ActiveRecNo, 2);
    EXPECT_TRUE(menu->Editor().isVisible());
    menu->Editor().hide();
}

TEST_F(DirFormTest, ExitDestroysItAndTheNextOpeningFillsItAfresh) {
    Open({"One", "Two"});
    Trigger("EditDir");
    QPointer<DirForm> first = menu->DirectoryWindow();
    Click(*first, "Command1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(menu->DirectoryWindow(), nullptr);
    // A record appended meanwhile shows up in the new window.
    state->db.CurrentLoan = Loan(3, "Three");
    ASSERT_TRUE(WriteRecord(state->db, platform, 3));
    state->db.RecordCount = 3;
    Trigger("EditDir");
    EXPECT_EQ(ListTexts(menu->DirectoryWindow()->list()),
              (std::vector<std::string>{"One", "Two", "Three"}));
    Click(*menu->DirectoryWindow(), "Command1");
}

// The list is read anew after each "Display Selected"; the entry chosen before stays chosen, so
// pressing it again needs no new choice.
TEST_F(DirFormTest, TheChosenEntrySurvivesTheRefill) {
    Open({"One", "Two", "Three"});
    Trigger("EditDir");
    QPointer<DirForm> dir = menu->DirectoryWindow();
    Choose(dir->list(), 1);
    Click(*dir, "Display");
    ASSERT_TRUE(menu->Editor().isVisible());

    Trigger("EditDir");
    ASSERT_TRUE(dir->isVisible());
    Click(*dir, "Display");
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
    EXPECT_FALSE(menu->Editor().isVisible());
    EXPECT_TRUE(dir->isVisible());

    Click(*dir, "Display");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(menu->Editor().isVisible());
    EXPECT_EQ(state->db.ActiveRecNo, 2);
    EXPECT_EQ(state->db.CurrentLoan.Title.Trimmed(), "Two");
    menu->Editor().hide();
}

TEST_F(DirFormTest, TheRefillShowsARecordAppendedMeanwhile) {
    Open({"One", "Two"});
    Trigger("EditDir");
    QPointer<DirForm> dir = menu->DirectoryWindow();
    Choose(dir->list(), 0);
    LoanRecord third = Loan(3, "Three");
    std::swap(third, state->db.CurrentLoan);
    ASSERT_TRUE(WriteRecord(state->db, platform, 3));
    std::swap(third, state->db.CurrentLoan);
    state->db.RecordCount = 3;
    Click(*dir, "Display");
    EXPECT_EQ(state->db.CurrentLoan.Title.Trimmed(), "One");
    EXPECT_EQ(ListTexts(dir->list()), (std::vector<std::string>{"One", "Two", "Three"}));
    const QModelIndexList chosen = dir->list()->selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().row(), 0);
    menu->Editor().hide();
}

// A Working file shorter than its count: the titles before the gap are listed, and the read is
// given up after a bounded number of tries however often the user answers Retry.
TEST_F(DirFormTest, AnUnreadableRecordIsAskedAboutABoundedNumberOfTimes) {
    Open({"One", "Two", "Three"});
    state->db.RecordCount = 4;
    platform.questions.clear();
    platform.answers.assign(3 * kDiskRetryLimit, Answer::Retry);
    Trigger("EditDir");
    EXPECT_EQ(platform.questions.size(), static_cast<std::size_t>(kDiskRetryLimit));
    EXPECT_EQ(ListTexts(menu->DirectoryWindow()->list()),
              (std::vector<std::string>{"One", "Two", "Three"}));
    Click(*menu->DirectoryWindow(), "Command1");
}

// The model reads only the blocks of the rows asked for, and a block that fails is reported
// once (the owner asks the user) and shows empty rows instead of being read again at every
// paint.
TEST(TitleListModelTest, ReadsTheBlocksOfTheRowsShownAndReportsAFailureOnce) {
    constexpr int kRows = 3 * TitleListModel::kBlockRows + 7;
    std::vector<std::pair<std::int32_t, std::int32_t>> reads;
    bool failing = false;
    TitleListModel model;
    model.SetSource(
        kRows, [&](std::int32_t first, std::int32_t count, RecordTitles& out, std::error_code& ec) {
            reads.emplace_back(first, count);
            if (failing) {
                ec = std::make_error_code(std::errc::io_error);
                return false;
            }
            for (std::int32_t r = first; r < first + count; ++r) {
                RecordBytes bytes = EncodeRecord(Loan(r, "Row " + std::to_string(r)));
                out.AppendRecords(bytes.data(), 1);
            }
            return true;
        });
    ASSERT_EQ(model.rowCount(), kRows);
    EXPECT_TRUE(reads.empty()) << "nothing is read before a row is shown";

    auto text = [&](int row) { return model.index(row, 0).data().toString().trimmed(); };
    EXPECT_EQ(text(kRows - 1), QString("Row %1").arg(kRows));
    EXPECT_EQ(text(kRows - 2), QString("Row %1").arg(kRows - 1));
    const std::vector<std::pair<std::int32_t, std::int32_t>> lastBlock{
        {3 * TitleListModel::kBlockRows + 1, 7}};
    EXPECT_EQ(reads, lastBlock) << "the last, short block, read once";

    int failures = 0;
    std::pair<int, int> failedRows;
    QObject::connect(&model, &TitleListModel::ReadFailed, [&](int first, int last) {
        ++failures;
        failedRows = {first, last};
    });
    failing = true;
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failedRows, std::make_pair(0, TitleListModel::kBlockRows - 1));
    EXPECT_EQ(text(kRows - 1), QString("Row %1").arg(kRows)) << "a block read before is kept";

    failing = false;
    model.Forget();
    EXPECT_EQ(text(0), "Row 1");
    model.Truncate(2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(text(2), "");
}

// Records the editor deletes while the list is up are not read when their rows are shown
// (no disk question for them); their rows are empty until the next fill.
TEST_F(DirFormTest, RowsOfRecordsDeletedMeanwhileShowEmptyWithoutAQuestion) {
    Open({"One", "Two", "Three"});
    auto dir = std::make_unique<DirForm>(*state);
    std::error_code ec;
    ASSERT_TRUE(state->db.Working.SetRecordCount(2, ec));
    state->db.RecordCount = 2;  // as the editor's delete leaves them
    platform.questions.clear();
    EXPECT_EQ(ListTexts(dir->list()), (std::vector<std::string>{"One", "Two", ""}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(platform.questions.empty());
}

// A record that cannot be read when its row is shown is asked about, as at the opening, and
// the list ends before it when the user gives up.
TEST_F(DirFormTest, ARowThatFailsWhenShownIsAskedAboutAndEndsTheList) {
    Open({"One", "Two", "Three"});
    platform.questions.clear();
    // The file loses its last record after the window counted it, before anything is shown.
    auto dir = std::make_unique<DirForm>(*state);
    ASSERT_EQ(Count(dir->list()), 3);
    std::error_code ec;
    ASSERT_TRUE(state->db.Working.SetRecordCount(2, ec));
    platform.answers.assign(kDiskRetryLimit, Answer::Retry);
    EXPECT_EQ(dir->list()->model()->index(0, 0).data().toString().trimmed(), "")
        << "the block with the lost record is not shown half";
    EXPECT_TRUE(platform.questions.empty()) << "not asked in the middle of a paint";
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.questions.size(), static_cast<std::size_t>(kDiskRetryLimit));
    EXPECT_EQ(ListTexts(dir->list()), (std::vector<std::string>{"One", "Two"}));
}

}  // namespace
}  // namespace ferrow::ui::testing
