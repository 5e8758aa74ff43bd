// The desktop program on a data folder a killed run left behind, and the report disk file
// asked to overwrite one of the program's own files.
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

std::set<std::string> Entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// --- Recovery at the start -------------------------------------------------------------------

class RecoveryTest : public MainMenuTest {
  protected:
    // Ferrow.dat with two loans, and the Working file of a killed run that had three.
    void OpenAfterAKill(Answer answer) {
        WriteBytes(dir / kWorkingFile, RecordsBytes({"One", "Two, edited", "Three"}));
        platform.answers.push_back(answer);
        Open({"One", "Two"});
    }
};

TEST_F(RecoveryTest, YesGoesOnWithTheKilledRunsChanges) {
    OpenAfterAKill(Answer::Yes);
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].title, "Recover Unsaved Changes?");
    EXPECT_EQ(platform.questions[0].buttons, Buttons::YesNo);
    EXPECT_EQ(state->db.RecordCount, 3);
    EXPECT_EQ(Text("ActiveNumber"), " 1");
    Trigger("ExitExit");
    EXPECT_EQ(TitlesIn(dir / kLoanDataFile),
              (std::vector<std::string>{"One", "Two, edited", "Three"}));
    // The lock file stays, empty, for the next run, and the database Yes replaced is kept.
    std::set<std::string> entries = Entries(dir.Path());
    const auto replaced = std::find_if(entries.begin(), entries.end(), [](const std::string& e) {
        return e.starts_with("Ferrow-replaced-") && e.ends_with(".dat");
    });
    ASSERT_NE(replaced, entries.end());
    EXPECT_EQ(TitlesIn(dir / *replaced), (std::vector<std::string>{"One", "Two"}));
    entries.erase(replaced);
    EXPECT_EQ(entries, (std::set<std::string>{"Ferrow.dat", "Ferrow.lck", "Qfen.Ptr"}));
    EXPECT_EQ(ReadBytes(dir / kLockFile), "");
}

TEST_F(RecoveryTest, NoStartsFromTheDataFileAndKeepsTheChanges) {
    OpenAfterAKill(Answer::No);
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(state->db.RecordCount, 2);
    std::string kept;
    for (const std::string& name : Entries(dir.Path()))
        if (StartsWith(name, "Ferrow-unsaved-")) kept = name;
    ASSERT_FALSE(kept.empty()) << "the changes are kept";
    EXPECT_NE(platform.questions[0].text.find(kept), std::string::npos)
        << "the question names the file: " << platform.questions[0].text;
    Trigger("ExitExit");
    EXPECT_EQ(TitlesIn(dir / kLoanDataFile), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(TitlesIn(dir / kept), (std::vector<std::string>{"One", "Two, edited", "Three"}));
}

// --- The report disk file refuses the program's own files -----------------------------------

class DiskFileRefusalTest : public MainMenuTest {};

TEST_F(DiskFileRefusalTest, OwnFilesAreRefusedAndTheDialogStaysOpen) {
    Open({"One", "Two"});
    const std::string before = ReadBytes(dir / kLoanDataFile);
    const std::string detail = "keep these prepayments";
    WriteBytes(dir / "Det2.Dat", detail);
    WriteBytes(dir / "det7.dat", detail);  // no record names it: still a detail file's name
    const std::string inside = (dir.Path() / ".." / dir.Path().filename() / "FERROW.DAT").string();
    const std::vector<std::string> refused = {"Ferrow.dat", "ferrow.TMP",     "QFEN.PTR",
                                              "Ferrow.lck", "Ferrow.dat.tmp", "Det2.Dat",
                                              "det7.dat",   "DET40.DAT",      inside};
    state->workspace.SetText("report text");
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        platform.messages.clear();
        bool stayedOpen = false;
        platform.OnModal("OutputSelection", [&](QWidget& w) {
            w.findChild<QRadioButton*>("FileButton")->setChecked(true);
            Click(w, "OutputOk");
            if (w.isVisible()) Click(w, "ExitButton");
        });
        platform.OnModal("ReportFile", [&](QWidget& w) {
            w.findChild<QLineEdit*>("FileName")->setText(QString::fromStdString(name));
            Click(w, "Command2");
            stayedOpen = w.isVisible();
            // The user gives up on this name.
            static_cast<QDialog&>(w).reject();
        });
        ClickMain("CreateReportButton");
        EXPECT_TRUE(stayedOpen) << "the name dialog stays open for another name";
        ASSERT_GE(platform.messages.size(), 2u);
        EXPECT_EQ(
            platform.messages[1],
            Message::Plain(name + " is one of the program's own files in the data folder, so the "
                                  "report cannot be saved under that name. Please choose another "
                                  "name."));
    }
    EXPECT_EQ(ReadBytes(dir / kLoanDataFile), before);
    EXPECT_EQ(ReadBytes(dir / "Det2.Dat"), detail);
    EXPECT_EQ(ReadBytes(dir / "det7.dat"), detail);
    EXPECT_FALSE(std::filesystem::exists(dir / "DET40.DAT"));
}

// A name refused once may be followed by a good one in the same dialog.
TEST_F(DiskFileRefusalTest, AnotherNameIsThenSaved) {
    Open({"One"});
    state->workspace.SetText("report text");
    platform.OnModal("OutputSelection", [&](QWidget& w) {
        w.findChild<QRadioButton*>("FileButton")->setChecked(true);
        Click(w, "OutputOk");
    });
    platform.OnModal("ReportFile", [&](QWidget& w) {
        auto* box = w.findChild<QLineEdit*>("FileName");
        box->setText("Det1.Dat");
        box->deselect();
        Click(w, "Command2");
        ASSERT_TRUE(w.isVisible());
        // Back in the box with the refused name selected, for the next keys to replace.
        EXPECT_EQ(w.focusWidget(), box);
        EXPECT_EQ(box->selectedText(), "Det1.Dat");
        box->setText("Det1.txt");
        Click(w, "Command2");
    });
    ClickMain("CreateReportButton");
    EXPECT_EQ(ReadBytes(dir / "Det1.txt"), "report text\r\n");
    EXPECT_EQ(platform.messages.back(), Message::Plain("Det1.txt  has been created!"));
}

}  // namespace
}  // namespace ferrow::ui::testing
