// Typing into the record editor: a box that holds only the cleared blank is typed over however
// it is entered, no title or comment is stored with a blank the user did not type, and the
// month and year lists find an entry by what is typed, blanks in front or not.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

#include "editor_fixture.h"
#include "ui/typing.h"

namespace ferrow::ui::testing {
namespace {

using DataRecTypingTest = EditorTest;

// Lets the click's deferred selection run.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The editor the application's active window, so that focus moves reach its boxes. (A window
// of the main window counts as active while the main window is; that is not enough here.)
bool ActivateEditor(QWidget& editor) {
    editor.activateWindow();
    return QTest::qWaitFor([&editor] { return QApplication::activeWindow() == &editor; });
}

TEST_F(DataRecTypingTest, ABoxHoldingTheClearedBlankIsTypedOver) {
    struct Row {
        const char* box;
        bool byClick;  // else by Tab from the box before it
        const char* typed;
    };
    const Row rows[] = {
        {"title", true, "Lake House"},  {"comments", true, "second home"},
        {"principal", false, "150000"}, {"comments", false, "by tab"},
        {"interest", true, "6.5"},
    };
    OpenWithTitles({"One"});
    GoTo(1);
    ASSERT_TRUE(ActivateEditor(Editor()));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.box) + (row.byClick ? " by click" : " by tab"));
        Press("AddRecord");
        QLineEdit* box = Box(row.box);
        ASSERT_EQ(box->text().toStdString(), " ") << "cleared";
        if (row.byClick) {
            // The caret would land after the blank, where the click is.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        } else {
            QWidget* before = box->previousInFocusChain();
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
            ASSERT_TRUE(box->hasFocus());
        }
        Settle();
        QTest::keyClicks(box, row.typed);
        EXPECT_EQ(box->text().toStdString(), row.typed);
        Press("DeleteRecord");  // drops the record being added
    }
    Editor().hide();
}

TEST_F(DataRecTypingTest, NoBlankTheUserDidNotTypeIsStored) {
    OpenWithTitles({"One"});
    GoTo(1);
    ASSERT_TRUE(ActivateEditor(Editor()));
    Press("AddRecord");
    // The user moves past the selected blank and types behind it.
    for (const char* name : {"title", "comments"}) {
        QLineEdit* box = Box(name);
        box->setFocus();
        Settle();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, name == std::string("title") ? "Car" : "red");
    }
    EXPECT_EQ(BoxText("title"), "Car");
    EXPECT_EQ(BoxText("comments"), "red");
    Type("principal", "5000");
    Type("interest", "9");
    Type("term", "12");
    Press("ExitButton");
    ASSERT_EQ(RecordsOnDisk(), 2u);
    EXPECT_EQ(OnDisk(2).Title.Trimmed(), "Car");
    EXPECT_EQ(OnDisk(2).Comments.Trimmed(), "red");

    // A blank the user types in front of a title is the user's own and stays.
    GoTo(2);
    QLineEdit* title = Box("title");
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Home);
    QTest::keyClicks(title, " ");
    EXPECT_EQ(BoxText("title"), " Car");
}

TEST_F(DataRecTypingTest, TypingAYearOrAMonthSelectsIt) {
    struct Row {
        const char* list;
        const char* typed;
        const char* selected;
    };
    const Row rows[] = {
        {"YearBox", "1994", " 1994"}, {"YearBox", "2014", " 2014"}, {"YearBox", "20", " 2000"},
        {"YearBox", "2099", " 2099"}, {"MonthBox", "mar", "Mar"},   {"MonthBox", "Ju", "Jun"},
        {"MonthBox", "d", "Dec"},
    };
    OpenWithTitles({"One"});
    GoTo(1);
    ASSERT_TRUE(ActivateEditor(Editor()));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.list) + " " + row.typed);
        QComboBox* list = List(row.list);
        list->setCurrentIndex(0);
        // Entered afresh, so the typing is a new search rather than more of the last one.
        Box("title")->setFocus();
        list->setFocus();
        QTest::keyClicks(list, row.typed);
        EXPECT_EQ(Selected(row.list), row.selected);
    }
    // In the open list the same typing moves to the entry.
    QComboBox* years = List("YearBox");
    years->setCurrentIndex(0);
    years->showPopup();
    QTest::keyClicks(years->view(), "1987");
    EXPECT_EQ(years->view()->currentIndex().data().toString().toStdString(), " 1987");
    years->hidePopup();
    Editor().hide();
}

TEST(TypingTest, EntriesAreFoundByAnyOfTheirWords) {
    struct Row {
        const char* entry;
        const char* typed;
        bool found;
    };
    const Row rows[] = {
        {" 1994", "1994", true},    {" 1994", "19", true},   {" 1994", "94", false},
        {"Jan", "j", true},         {"Jan", "JA", true},     {"Jan", "an", false},
        {" 3- 1993", "1993", true}, {" 3- 1993", "3", true}, {" 3- 1993", "3-1993", true},
        {"12- 1993", "2", false},   {" 1994", "", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EntryMatchesTyping(row.entry, row.typed), row.found)
            << "'" << row.entry << "' by '" << row.typed << "'";
    }
}

}  // namespace
}  // namespace ferrow::ui::testing
