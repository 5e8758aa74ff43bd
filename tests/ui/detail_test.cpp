// The prepayment detail window, opened from the record editor's "PrePayments" button on real
// detail files: the grid and its dates, double-click and "Update", "Exit" writing the file and
// reloading Prepayments, a failed write, and closing without writing.
#include "ui/detail/detail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <functional>

#include "core/faulty_filesystem.h"
#include "editor_fixture.h"

namespace ferrow::ui::testing {
namespace {

// A loan of `term` payments from November 1993 with detail file Det1.Dat.
LoanRecord NovemberLoan(std::int16_t term) {
    // The November start puts the year change between the second and third payments, so even a
    // three-payment loan shows whether the dates roll over: its last row must read " 1- 1994".
    return TestLoan("Car")
        .Serial(1)
        .Principal(Units(100000))
        .Rate(7.5f)
        .Term(term)
        .Starting(11, 1993)
        .DetailFile(DetailFileName(1));
}

// The fresh detail file of `lines` payments, as the program builds it.
std::string FreshFile(int lines) {
    // "Exit" writes an untouched row as "$.00" with an empty comment, not as "0.0" and thirteen
    // blanks. A table that still equals this text has therefore not been rewritten by the window.
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += NumberToText(i) + ",0.0," + std::string(13, ' ') + "\r\n";
    return text;
}

class DetailTest : public EditorTest {
  protected:
    // Opens the record editor on record 1, presses "PrePayments" and runs `script` on the
    // detail window while it is open modally; the editor is closed again afterwards.
    void WithDetail(const std::function<void(Detail&)>& script) {
        // The button acts on the record the editor shows, so record 1 is made current first; it is
        // the one that names Det1.Dat.
        GoTo(1);
        // The script's expectations run inside the modal handler. If the window never opened they
        // would all be skipped and the test would pass, so the flag is checked after the button
        // press.
        bool ran = false;
        // The handler has to be in place before the press, because the window is modal and control
        // comes back here only once it has closed.
        platform.OnModal("DETAIL", [&](QWidget& w) {
            ran = true;
            auto* detail = qobject_cast<Detail*>(&w);
            // ASSERT_NE leaves only this lambda, not WithDetail, so the checks after the press and
            // the hiding of the editor still run.
            ASSERT_NE(detail, nullptr);
            script(*detail);
        });
        Press("PrePayment");
        EXPECT_TRUE(ran) << "the detail window was not shown modally";
        // Once the modal run is over the editor must no longer point at the window; a second
        // WithDetail in the same test depends on a fresh opening that reads the file again.
        EXPECT_EQ(Editor().DetailWindow(), nullptr);
        Editor().hide();
    }
    static QTableWidget* Grid(Detail& d) { return d.findChild<QTableWidget*>("ThisGrid"); }
    static std::string Cell(Detail& d, int row, int column) {
        // QTableWidget returns null for a cell that was never filled. The separate text keeps that
        // apart from a cell that is there but empty, which several tests expect in the comment
        // column.
        QTableWidgetItem* item = Grid(d)->item(row, column);
        return item ? item->text().toStdString() : std::string("(no cell)");
    }
    static void Enter(Detail& d, int payment, const std::string& amount,
                      const std::string& comment) {
        // The date box has one entry for each payment in order, so payment 1 is index 0. "Update"
        // takes its row from this box, and it changes only the grid; the file waits for "Exit".
        d.findChild<QComboBox*>("DateBox")->setCurrentIndex(payment - 1);
        d.findChild<QLineEdit*>("Amount")->setText(QString::fromStdString(amount));
        d.findChild<QLineEdit*>("Comments")->setText(QString::fromStdString(comment));
        Click(d, "Update");
    }
};

TEST_F(DetailTest, ShowsTheGridWithTheDatesOfTheLoan) {
    OpenWith({NovemberLoan(12)});
    WriteBytes(dir / "Det1.Dat", FreshFile(12));
    WithDetail([&](Detail& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Prepayment Detail for: Det1.Dat");
        QTableWidget* grid = Grid(d);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->columnCount(), 4);
        ASSERT_EQ(grid->rowCount(), 12);
        const std::vector<std::string> headings = {"Pymt-Num", "Date", "Amount", "Comment"};
        // 900, 900, 1000 and 2500 twips at least, and wide enough that no text is cut.
        const std::vector<int> widths = {60, 60, 67, 167};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(grid->horizontalHeaderItem(c)->text().toStdString(),
                      headings[static_cast<std::size_t>(c)]);
            // At 15 twips to a pixel, 900 gives 60, 1000 gives 66.7 and is rounded up to 67, and
            // 2500 gives 166.7, rounded up to 167. The check is a lower bound because a wider font
            // may widen the columns.
            EXPECT_GE(grid->columnWidth(c), widths[static_cast<std::size_t>(c)]) << c;
        }
        // A two-digit month makes this one of the longest dates in the column. It is measured with
        // the grid's own font, so the check holds whatever font the machine has.
        EXPECT_GE(grid->columnWidth(1), grid->fontMetrics().horizontalAdvance(" 10- 1994"));
        // Month and year are each written with a leading blank and without a padding zero, so
        // January 1994 is " 1- 1994". The grid and the date box must show the same texts.
        const std::vector<std::string> dates = {" 11- 1993", " 12- 1993", " 1- 1994", " 2- 1994",
                                                " 3- 1994",  " 4- 1994",  " 5- 1994", " 6- 1994",
                                                " 7- 1994",  " 8- 1994",  " 9- 1994", " 10- 1994"};
        auto* dateBox = d.findChild<QComboBox*>("DateBox");
        ASSERT_EQ(dateBox->count(), 12);
        EXPECT_EQ(dateBox->currentIndex(), 0);
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(Cell(d, r, 0), PaymentNumberText(r + 1));
            EXPECT_EQ(Cell(d, r, 1), dates[static_cast<std::size_t>(r)]);
            EXPECT_EQ(dateBox->itemText(r).toStdString(), dates[static_cast<std::size_t>(r)]);
            EXPECT_EQ(Cell(d, r, 2), "$.00");
            EXPECT_EQ(Cell(d, r, 3), "");
        }
        EXPECT_EQ(d.findChild<QLineEdit*>("Text1")->text().toStdString(),
                  "Double Click to set date, and enter amount,comments below");
        // Nothing was entered, yet "Exit" still writes the table; the file check after the window
        // has closed relies on that.
        Click(d, "Exit");
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(platform.pointer, Pointer::Default);
    // The expected text differs from FreshFile(12) in every line: "0.0" became "$.00" and the
    // blanks of the comment are gone. TableOf(1) follows the file that the record names, which
    // matters because "Exit" may write under a new name.
    std::string unchanged;
    for (int i = 1; i <= 12; ++i) unchanged += NumberToText(i) + ",$.00,\r\n";
    EXPECT_TRUE(SameFileText(unchanged, TableOf(1)));
}

TEST_F(DetailTest, AnEntryForPaymentThreeIsWrittenAndLoaded) {
    OpenWith({NovemberLoan(4)});
    WriteBytes(dir / "Det1.Dat", FreshFile(4));
    WithDetail([&](Detail& d) {
        // A double click picks the row's date; the grid's own current row plays no part.
        emit Grid(d)->cellDoubleClicked(2, 1);
        EXPECT_EQ(d.findChild<QComboBox*>("DateBox")->currentIndex(), 2);
        d.findChild<QLineEdit*>("Amount")->setText("250");
        d.findChild<QLineEdit*>("Comments")->setText("extra");
        // Moves the grid's current row away from payment 3. If "Update" took its target from the
        // grid, 250 would land in row 0, which is checked below to read "$.00" still.
        Grid(d)->setCurrentCell(0, 0);
        Click(d, "Update");
        EXPECT_EQ(Cell(d, 2, 2), "$250.00");
        EXPECT_EQ(Cell(d, 2, 3), "extra");
        EXPECT_EQ(Cell(d, 0, 2), "$.00");
        EXPECT_EQ(d.findChild<QLineEdit*>("Amount")->text().toStdString(), "250")
            << "entries are kept";
        EXPECT_TRUE(SameFileText(FreshFile(4), TableOf(1))) << "nothing is written before Exit";
        Click(d, "Exit");
    });
    EXPECT_TRUE(
        SameFileText(" 1,$.00,\r\n 2,$.00,\r\n 3,$250.00,extra\r\n 4,$.00,\r\n", TableOf(1)));
    // Prepayments is indexed by payment number, so grid row 2 is entry 3. The value arrives
    // through the reload after "Exit", with no further step in the test.
    EXPECT_EQ(state->db.Prepayments(3), 250);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(DetailTest, AmountsWithThousandsAndCommentsWithCommasReadBackAsShown) {
    OpenWith({NovemberLoan(2)});
    WriteBytes(dir / "Det1.Dat", FreshFile(2));
    WithDetail([&](Detail& d) {
        Enter(d, 1, "$1,500", "bonus, June");
        EXPECT_EQ(Cell(d, 0, 2), "$1,500.00");
        Click(d, "Exit");
    });
    // The comma separates the fields of a line, so the amount loses its thousands comma in the
    // file ("$1500.00") and a comment that holds a comma is put in quotes.
    EXPECT_TRUE(SameFileText(" 1,$1500.00,\"bonus, June\"\r\n 2,$.00,\r\n", TableOf(1)));
    EXPECT_EQ(state->db.Prepayments(1), 1500);
    // The second opening reads the written file back, which shows that the quotes and the missing
    // thousands comma are undone. Nothing is changed this time, so reject() closes without a
    // question and needs no queued answer.
    WithDetail([&](Detail& d) {
        EXPECT_EQ(Cell(d, 0, 2), "$1,500.00");
        EXPECT_EQ(Cell(d, 0, 3), "bonus, June");
        d.reject();
    });
}

TEST_F(DetailTest, AMissingFileGivesZeroRowsAndClosingWithoutSavingWritesNothing) {
    OpenWith({NovemberLoan(3)});
    ASSERT_FALSE(std::filesystem::exists(dir / "Det1.Dat"));
    WithDetail([&](Detail& d) {
        ASSERT_EQ(Grid(d)->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Cell(d, r, 0), PaymentNumberText(r + 1));
            EXPECT_EQ(Cell(d, r, 2), "$.00");
            // With no file to read, the comment starts as "-" and not empty as it does for a fresh
            // file. "Exit" writes this mark out, as the end of the test shows.
            EXPECT_EQ(Cell(d, r, 3), "-");
        }
        EXPECT_EQ(Cell(d, 2, 1), " 1- 1994");
        Enter(d, 2, "75", "gone");
        platform.answers.push_back(Answer::No);  // "Save the changes to the prepayments?"
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(std::filesystem::exists(dir / "Det1.Dat"));
    EXPECT_TRUE(platform.messages.empty()) << "the missing file is not reported";
    // Exactly one question: the close asked about the typed row and took the queued No. The 75
    // entered for payment 2 must not turn up in the next opening either.
    EXPECT_EQ(platform.questions.size(), 1u);

    WithDetail([&](Detail& d) { Click(d, "Exit"); });
    EXPECT_TRUE(SameFileText(" 1,$.00,-\r\n 2,$.00,-\r\n 3,$.00,-\r\n", TableOf(1)));
}

TEST_F(DetailTest, AFailedWriteIsReportedAndTheWindowStaysOpen) {
    // The data files keep the file system they were opened with, which outlives the fixture.
    static ferrow::testing::FaultyFileSystem faulty;
    // The object is static, so a failure set in an earlier run within the same process would still
    // be active here.
    faulty.Heal();
    // Must come before OpenWith, since the data files keep the file system they are opened with;
    // set later, the injected failure would not reach them.
    fileSystem = &faulty;
    OpenWith({NovemberLoan(2)});
    WriteBytes(dir / "Det1.Dat", FreshFile(2));
    WithDetail([&](Detail& d) {
        // The new table's file cannot be made.
        faulty.FailAlways(ferrow::testing::FsOp::Open, "Det2.Dat.tmp", std::errc::is_a_directory);
        Enter(d, 1, "10", "x");
        Click(d, "Exit");
        // The number in the message is the system's error code: is_a_directory is EISDIR, which is
        // 21 on Linux.
        EXPECT_EQ(platform.MessageTexts(),
                  std::vector<std::string>{"Problem with writing out detail file..ERR Code: 21"});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Cell(d, 0, 2), "$10.00") << "the grid is kept";
        // The write failed, so the row still counts as changed and reject() asks. The No lets the
        // window close; without it the modal run could not end in a defined way.
        platform.answers.push_back(Answer::No);
        d.reject();
    });
    faulty.Heal();
    EXPECT_EQ(TableOf(1), FreshFile(2)) << "the record still names its table";
    EXPECT_FALSE(std::filesystem::exists(dir / "Det2.Dat"));
    EXPECT_EQ(platform.pointer, Pointer::Default);
}

// A bad line is skipped with one message before the window shows; the other lines are there,
// and "Exit" writes them back.
TEST_F(DetailTest, ABadLineIsNamedAndTheOthersAreShown) {
    OpenWith({NovemberLoan(3)});
    WriteBytes(dir / "Det1.Dat", " 1,$5.00,five\r\n 0,$9.00,bad\r\n 3,$7.00,seven\r\n");
    WithDetail([&](Detail& d) {
        EXPECT_EQ(platform.MessageTexts(),
                  std::vector<std::string>{
                      "Det1.Dat: line 2 could not be read and is left out. The other lines are "
                      "shown; \"Exit\" writes the file without it."});
        EXPECT_EQ(Cell(d, 0, 2), "$5.00");
        EXPECT_EQ(Cell(d, 0, 3), "five");
        EXPECT_EQ(Cell(d, 1, 2), "$.00");
        EXPECT_EQ(Cell(d, 2, 2), "$7.00");
        EXPECT_EQ(Cell(d, 2, 3), "seven");
        Click(d, "Exit");
    });
    // The rejected line is gone and payment 2 is written as a zero row, so the file has one line
    // for each payment again.
    EXPECT_EQ(TableOf(1), " 1,$5.00,five\r\n 2,$.00,\r\n 3,$7.00,seven\r\n");
}

// A file that is there but cannot be read: a message, and no window whose "Exit" could write
// empty rows over it.
TEST_F(DetailTest, AnUnreadableFileKeepsTheWindowClosed) {
    // One kind of unreadable file: `make` creates it at the given path, and `reason` is the part
    // of the message that changes with the kind.
    struct Row {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    // A directory yields the system's own error text, a FIFO a reason of the program's. Opening a
    // FIFO for reading normally blocks until a writer appears, so this row would hang if the
    // file's kind were not looked at first.
    const Row rows[] = {
        {"a directory", [](const auto& p) { std::filesystem::create_directory(p); },
         "Is a directory"},
        {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
    };
    OpenWith({NovemberLoan(2)});
    for (const Row& row : rows) {
        // The platform object collects messages and shown windows over the whole test, so both are
        // emptied for each row to make the exact comparisons below count only this press.
        platform.messages.clear();
        platform.modalShown.clear();
        std::filesystem::remove(dir / "Det1.Dat");
        row.make(dir / "Det1.Dat");
        GoTo(1);
        Press("PrePayment");
        EXPECT_EQ(std::count(platform.modalShown.begin(), platform.modalShown.end(), "DETAIL"), 0)
            << row.what;
        EXPECT_EQ(
            platform.MessageTexts(),
            std::vector<std::string>{std::string("Det1.Dat could not be read (") + row.reason +
                                     "). The prepayment detail window does not open, so "
                                     "the file is left as it is."})
            << row.what;
        EXPECT_EQ(platform.pointer, Pointer::Default);
        Editor().hide();
        std::filesystem::remove(dir / "Det1.Dat");
    }
}

TEST_F(DetailTest, PrePaymentsStoresTheRecordFirst) {
    OpenWith({NovemberLoan(2)});
    WriteBytes(dir / "Det1.Dat", FreshFile(2));
    GoTo(1);
    // The new term is only typed, not saved. The button has to store it first, otherwise the
    // window would build two rows from the old record instead of three.
    Type("term", "3");
    platform.OnModal("DETAIL", [&](QWidget& w) {
        EXPECT_EQ(OnDisk(1).TermMonths, 3) << "stored before the window opens";
        auto& d = static_cast<Detail&>(w);
        ASSERT_EQ(Grid(d)->rowCount(), 3);
        EXPECT_EQ(Cell(d, 2, 2), "$.00") << "a payment the file does not hold yet starts at zero";
        Click(d, "Exit");
    });
    Press("PrePayment");
    // There is no `ran` flag here as in WithDetail; this check is what proves that the window
    // opened and the handler's expectations were reached.
    EXPECT_EQ(platform.modalShown.back(), "DETAIL");
    EXPECT_TRUE(SameFileText(" 1,$.00,\r\n 2,$.00,\r\n 3,$.00,\r\n", TableOf(1)));
    Editor().hide();
}

TEST_F(DetailTest, ATermAbove360ShowsAndWrites360Rows) {
    // 400 payments are more than the 360 rows the table is limited to, so the grid, the date box
    // and the written file must all stop at 360.
    OpenWith({NovemberLoan(400)});
    WriteBytes(dir / "Det1.Dat", FreshFile(360));
    WithDetail([&](Detail& d) {
        EXPECT_EQ(Grid(d)->rowCount(), 360);
        EXPECT_EQ(d.findChild<QComboBox*>("DateBox")->count(), 360);
        Click(d, "Exit");
    });
    const auto lines = FileLines(TableOf(1));
    ASSERT_EQ(lines.size(), 360u);
    // FileLines gives the line end as visible characters, hence the doubled backslashes.
    EXPECT_EQ(lines.back(), " 360,$.00,\\r\\n");
}

// --- Leaving by the close button or Escape ---------------------------------------------------

enum class CloseBy { CloseButton, Escape };

struct LeaveCase {
    const char* name;
    CloseBy by;
    Answer answer;
    // True for Yes only. In the Cancel cases the test presses "Exit" itself later, so the amount
    // reaches the file there too, and the final checks use `written || staysOpen`.
    bool written;    // the file holds the typed amount afterwards
    bool staysOpen;  // Cancel: the window and its entries remain
};

// GoogleTest finds this by the argument's type and prints the case name in failures instead of the
// raw bytes of the struct.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// DetailTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DetailLeaveTest : public DetailTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(DetailLeaveTest, ChangedRowsAreNeverDroppedSilently) {
    const LeaveCase& c = GetParam();
    OpenWith({NovemberLoan(3)});
    WriteBytes(dir / "Det1.Dat", FreshFile(3));
    WithDetail([&](Detail& d) {
        Enter(d, 2, "125", "extra");
        // Queued before the window is closed, because the question is asked and answered within
        // the close itself.
        platform.answers.push_back(c.answer);
        if (c.by == CloseBy::Escape) {
            QTest::keyClick(&d, Qt::Key_Escape);
        } else {
            d.close();
        }
        // Escape goes to QDialog::reject(), while close() sends a close event whose default
        // handling calls reject() as well. Asking in both places would show up here as two
        // questions.
        ASSERT_EQ(platform.questions.size(), 1u);
        const Question& q = platform.questions[0];
        EXPECT_EQ(q.text, "Save the changes to the prepayments?");
        EXPECT_EQ(q.buttons, Buttons::YesNoCancel);
        EXPECT_EQ(d.isVisible(), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(Cell(d, 1, 2), "$125.00") << "every entry is still there";
            EXPECT_EQ(TableOf(1), FreshFile(3));
            Click(d, "Exit");  // and "Exit" still writes them
        }
    });
    const bool holdsAmount = TableOf(1).find("$125.00,extra") != std::string::npos;
    EXPECT_EQ(holdsAmount, c.written || c.staysOpen);
    // The loaded prepayments must agree with the file: 125 after Yes, or after Cancel followed by
    // "Exit", and 0 after No.
    EXPECT_EQ(state->db.Prepayments(2), c.written || c.staysOpen ? 125 : 0);
    if (!c.written && !c.staysOpen) {
        EXPECT_EQ(TableOf(1), FreshFile(3));
    }
}

// Each of the three answers is paired with both ways of leaving. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, DetailLeaveTest,
    ::testing::Values(
        LeaveCase{"CloseButtonYesWrites", CloseBy::CloseButton, Answer::Yes, true, false},
        LeaveCase{"CloseButtonNoDiscards", CloseBy::CloseButton, Answer::No, false, false},
        LeaveCase{"CloseButtonCancelStays", CloseBy::CloseButton, Answer::Cancel, false, true},
        LeaveCase{"EscapeYesWrites", CloseBy::Escape, Answer::Yes, true, false},
        LeaveCase{"EscapeNoDiscards", CloseBy::Escape, Answer::No, false, false},
        LeaveCase{"EscapeCancelStays", CloseBy::Escape, Answer::Cancel, false, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(DetailTest, UnchangedRowsCloseWithoutAQuestion) {
    OpenWith({NovemberLoan(3)});
    WriteBytes(dir / "Det1.Dat", FreshFile(3));
    WithDetail([&](Detail& d) {
        // "Update" with what the row already holds changes nothing.
        Enter(d, 1, "0", "");
        d.findChild<QLineEdit*>("Comments")->setText("");
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(platform.questions.empty());
    // An exact match shows that the file was not written at all: "Exit" would have turned "0.0"
    // and the blanks into "$.00" and an empty comment.
    EXPECT_EQ(TableOf(1), FreshFile(3));
}

}  // namespace
}  // namespace ferrow::ui::testing
