// Shared set-up for the tests of the report commands and their windows: two loans with
// prepayment detail files in a fresh data directory, the main window opened on them, and the
// context a builder would be given at this moment, so a test can call the builder directly
// and compare.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "core/report_check.h"
#include "reports/report.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/filesystem.h"
#include "storage/prepayments.h"
#include "ui/reports/reportcommands.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {

using ferrow::testing::SameReportText;

// 100000 at 7.5 % over 360 months from July 1994; 500 prepaid with payments 3 and 15.
inline LoanRecord HouseLoan() {
    return TestLoan("House on Elm")
        .Serial(1)
        .Comments("first mortgage")
        .Principal(Units(100000))
        .Rate(7.5f)
        .Term(360)
        .Starting(7, 1994)
        .Payment(Cents(69921))
        .DetailFile(DetailFileName(1));
}

// 15000 at 9 % over 48 months from March 2020; 1000 prepaid with payment 5.
inline LoanRecord CarLoan() {
    return TestLoan("Car")
        .Serial(2)
        .Principal(Units(15000))
        .Rate(9.0f)
        .Term(48)
        .Starting(3, 2020)
        .Payment(Cents(37328))
        .DetailFile(DetailFileName(2));
}

class CommandsTest : public MainMenuTest {
  protected:
    // Writes the loans and their detail files (prepayments by payment number), then opens.
    void OpenLoans(const std::vector<LoanRecord>& loans,
                   const std::vector<std::map<int, int>>& prepayments) {
        std::string bytes;
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < loans.size(); ++i) {
            const RecordBytes b = EncodeRecord(loans[i]);
            bytes.append(b.data(), b.size());
            titles.push_back(loans[i].Title.Trimmed());
            std::string detail;
            for (int n = 1; n <= loans[i].TermMonths; ++n) {
                auto it = prepayments[i].find(n);
                const int amount = it == prepayments[i].end() ? 0 : it->second;
                detail += FormatDetailLine(n, "$" + std::to_string(amount) + ".00", "");
            }
            WriteBytes(dir / loans[i].PrepayFileName.Trimmed(), detail);
        }
        WriteBytes(dir / kLoanDataFile, bytes);
        Open(titles, false);
    }
    void OpenHouseAndCar() {
        OpenLoans({HouseLoan(), CarLoan()}, {{{3, 500}, {15, 500}}, {{5, 1000}}});
    }

    ReportCommands& commands() {
        auto* c = menu->findChild<ReportCommands*>("ReportCommands");
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // What a builder is given now: the active loan, the owner, the fake date, the workspace.
    ReportContext Context() const {
        return ReportContext{state->db.CurrentLoan, state->ownerName, platform.today, Workspace()};
    }
    PrepaymentLoad ActivePrepayments() const {
        return LoadPrepayments(RealFileSystem(), dir.Path(), state->db.CurrentLoan);
    }
    std::string Workspace() const { return state->workspace.Text(); }

    static void Type(QWidget& window, const char* box, const QString& text) {
        auto* edit = window.findChild<QLineEdit*>(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setText(text);
    }
    static std::string BoxText(QWidget& window, const char* box) {
        auto* edit = window.findChild<QLineEdit*>(box);
        return edit ? edit->text().toStdString() : "<no " + std::string(box) + ">";
    }
    static void Choose(QWidget& window, const char* option) {
        auto* button = window.findChild<QRadioButton*>(option);
        ASSERT_NE(button, nullptr) << option;
        button->click();
    }
    // Closing by the window's close command.
    static void CloseWindow(QWidget& window) { window.close(); }
    static void PressEscape(QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); }

    static constexpr const char* kBefore = "Earlier notes\r\nkept in front\r\n";
};

}  // namespace ferrow::ui::testing
