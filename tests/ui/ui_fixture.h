// Shared set-up for the widget tests: a fresh data directory, Ferrow.dat made of records with
// known titles, and a main window on the fake platform, opened the way the program opens it.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "shared/temp_dir.h"
#include "shared/test_loan.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/loanrecord.h"
#include "ui/appstate.h"
#include "ui/mainmenu/mainmenu.h"

namespace ferrow::ui::testing {

using ferrow::testing::Cents;
using ferrow::testing::TempDir;
using ferrow::testing::TestLoan;
using ferrow::testing::Units;

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline LoanRecord Loan(int number, const std::string& title) {
    return TestLoan(title)
        .Serial(number)
        .Principal(Units(100000))
        .Rate(7.5f)
        .Term(360)
        .Starting(1, 1994)
        .DetailFile(DetailFileName(number));
}

inline std::string RecordsBytes(const std::vector<std::string>& titles) {
    std::string bytes;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const RecordBytes b = EncodeRecord(Loan(static_cast<int>(i) + 1, titles[i]));
        bytes.append(b.data(), b.size());
    }
    return bytes;
}

// The titles of the records of a data file, blanks at the end removed.
inline std::vector<std::string> TitlesIn(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    std::vector<std::string> titles;
    for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        RecordBytes b;
        std::copy_n(bytes.data() + at, kRecordSize, b.data());
        titles.push_back(DecodeRecord(b).Title.Trimmed());
    }
    return titles;
}

// A main window on a data directory, opened through Welcome (whose "Continue" is pressed).
class MainMenuTest : public ::testing::Test {
  protected:
    void Open(const std::vector<std::string>& titles, bool withDataFile = true) {
        if (withDataFile) WriteBytes(dir / kLoanDataFile, RecordsBytes(titles));
        platform.OnModal("Welcome", [](QWidget& w) { Click(w, "Command1"); });
        state = std::make_unique<AppState>(platform, dir.Path());
        if (fileSystem) state->db.Fs = fileSystem;
        state->ownerName = platform.Setting(kOwnerSetting, "");
        menu = std::make_unique<MainMenu>(*state);
        ASSERT_TRUE(menu->Open());
    }
    void TearDown() override {
        menu.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Every window of a test goes with it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(w->isVisible()) << "left open: " << w->objectName().toStdString();
        }
    }

    static void Click(QWidget& parent, const char* name) {
        auto* button = parent.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // A control of the main window's client area (the editor has controls of the same names).
    template <typename T = QWidget>
    T* Control(const char* name) const {
        return menu->centralWidget()->findChild<T*>(name);
    }
    void ClickMain(const char* name) {
        auto* button = Control<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    void Trigger(const char* item) {
        QAction* action = menu->Action(item);
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    std::string Text(const char* name) const {
        return Control<QLineEdit>(name)->text().toStdString();
    }

    TempDir dir;
    FakePlatform platform;
    std::unique_ptr<AppState> state;
    // The file system the data files are opened through when set before Open (one that outlives
    // the test); the real one otherwise.
    FileSystem* fileSystem = nullptr;
    std::unique_ptr<MainMenu> menu;
};

}  // namespace ferrow::ui::testing
