// The report workspace: its CR LF text, the clipboard buttons on a selection, and the output
// dialogs with the clipboard, the printer and the disk file.
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <set>

#include "core/faulty_filesystem.h"
#include "core/report_check.h"
#include "ui/output/outputselection.h"
#include "ui/output/reportfile.h"
#include "ui/output/reportwriter.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

using ferrow::testing::FsOp;
using ferrow::testing::FsOpName;
using ferrow::testing::SameReportText;

// Drives the main window through its buttons and dialogs, then checks the workspace text, the text
// box and what the fake platform recorded. WorkspaceTest opens a window per test and selects text
// through the text box's own cursor; OutputTest builds on it and scripts the two output dialogs
// before pressing the button that opens them. The same text has two forms here: stored text ends
// lines with CR LF, while positions in the text box count a line end as one character. The last
// test calls the file writer directly, with no window.
class WorkspaceTest : public MainMenuTest {
  protected:
    void SetUp() override { Open({"One"}); }
    QPlainTextEdit* Buffer() { return menu->Buffer(); }
    // Selects `length` characters from `start` of the text as shown (one character per line end).
    void Select(int start, int length) {
        QTextCursor c(Buffer()->document());
        // The first call puts both ends of the selection at start, and the second moves only the
        // caret, so a length of 0 gives a bare caret there.
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        // The cursor above is a separate object; the text box's selection changes only when it is
        // handed back.
        Buffer()->setTextCursor(c);
    }
};

TEST_F(WorkspaceTest, TextKeepsCrLfThroughTheTextBox) {
    state->workspace.SetText("Line one\r\nLine two\r\n");
    // The text box holds a bare LF per line end, so the CR LF expected on the next line has to be
    // put back when the text is read.
    EXPECT_EQ(Buffer()->toPlainText().toStdString(), "Line one\nLine two\n");
    EXPECT_TRUE(SameReportText("Line one\r\nLine two\r\n", state->workspace.Text()));
    state->workspace.Append("Three\r\n");
    EXPECT_TRUE(SameReportText("Line one\r\nLine two\r\nThree\r\n", state->workspace.Text()));
    // A no-break space (Windows-1252 0xA0) in a title survives the round trip.
    state->workspace.SetText(
        "a\xC2\xA0"
        "b\r\n");
    // The plain-text getter of a Qt document turns a no-break space into an ordinary one, so this
    // fails if Text() relies on that getter alone. The literal is cut before the b because b is a
    // hex digit and would otherwise be read as part of the \xA0 escape.
    EXPECT_EQ(state->workspace.Text(),
              "a\xC2\xA0"
              "b\r\n");
}

// Text gathered within one step reads and shows as if it had been added at once, wherever the
// pieces were cut: a line end split between two of them is one line end.
TEST_F(WorkspaceTest, PiecesGatheredInOneStepAreOneText) {
    struct Row {
        const char* name;
        std::vector<std::string> pieces;
    };
    const std::vector<Row> rows = {
        {"whole lines", {"One\r\n", "Two\r\n"}},
        {"CR LF split", {"One\r", "\nTwo\r\n"}},
        {"lone CR then LF later", {"One\r", "Two\n", "\nThree"}},
        {"CR at the very end", {"One", "\r"}},
        {"empty piece between CR and LF", {"One\r", "", "\nTwo"}},
    };
    for (const Row& row : rows) {
        state->workspace.SetText("Before\r\n");
        std::string all = "Before\r\n";
        {
            // The step lives only in this inner block, so it has ended by the time the text is
            // compared below.
            const Workspace::OneStep step(state->workspace);
            for (const std::string& piece : row.pieces) {
                state->workspace.Append(piece);
                all += piece;
            }
        }
        // The reference is the joined string set in one call. For the empty-piece row that is
        // "Before\r\nOne\r\nTwo", so the pieces must show three lines, with no extra break between
        // One and Two.
        ferrow::ui::Workspace once;  // given it all at once
        once.SetText(all);
        EXPECT_EQ(state->workspace.Text(), once.Text()) << row.name;
        EXPECT_EQ(Buffer()->toPlainText(), once.Document()->toPlainText()) << row.name;
    }
}

TEST_F(WorkspaceTest, CopyCutPasteDeleteAndClearOnASelection) {
    state->workspace.SetText("Line one\r\nLine two\r\n");
    // A known old value shows that Copy really wrote to the clipboard.
    platform.clipboard = "old";
    Select(5, 8);  // "one\nLine"
    ClickMain("CopyButton");
    EXPECT_EQ(platform.clipboard, "one\r\nLine");
    EXPECT_EQ(platform.clipboardClears, 0) << "Copy does not clear the clipboard first";
    EXPECT_EQ(state->workspace.Text(), "Line one\r\nLine two\r\n");

    // Cut works on the selection made before Copy, so this also needs Copy to leave the selection
    // in place. Removing those 8 characters joins "Line " and " two", which is where the two
    // spaces come from.
    ClickMain("CutButton");
    EXPECT_EQ(platform.clipboard, "one\r\nLine");
    EXPECT_EQ(state->workspace.Text(), "Line  two\r\n");

    Select(0, 4);  // "Line"
    platform.clipboard = "A\r\nB";
    ClickMain("PasteButton");
    EXPECT_EQ(state->workspace.Text(), "A\r\nB  two\r\n");

    Select(0, 1);  // "A"
    ClickMain("DeleteButton");
    EXPECT_EQ(state->workspace.Text(), "\r\nB  two\r\n");

    // Paste with nothing on the clipboard deletes the selection.
    platform.clipboard.clear();
    // The text shown is now a line end at 0, B at 1 and spaces at 2 and 3, so start 1 skips the
    // empty first line.
    Select(1, 3);  // "B  "
    ClickMain("PasteButton");
    EXPECT_EQ(state->workspace.Text(), "\r\ntwo\r\n");

    // Paste at the caret inserts.
    platform.clipboard = "X";
    Select(1, 0);
    ClickMain("PasteButton");
    EXPECT_EQ(state->workspace.Text(), "\r\nXtwo\r\n");

    ClickMain("ClearButton");
    EXPECT_EQ(state->workspace.Text(), "");
}

TEST_F(WorkspaceTest, CutAndCopyWithNothingSelectedPutAnEmptyText) {
    state->workspace.SetText("abc");
    Select(1, 0);
    platform.clipboard = "old";
    ClickMain("CopyButton");
    EXPECT_EQ(platform.clipboard, "");
    // The old value is put back because Copy has just left the clipboard empty, and Cut's check
    // would then pass even if Cut did nothing.
    platform.clipboard = "old";
    ClickMain("CutButton");
    EXPECT_EQ(platform.clipboard, "");
    EXPECT_EQ(state->workspace.Text(), "abc");
}

// --- Output -----------------------------------------------------------------------------------

const Message kClipboardMessage =
    Message::Plain(" Report has also been placed in the clipboard for you.");

class OutputTest : public WorkspaceTest {
  protected:
    // "Report", then in OutputSelection the chosen device and "OK"; for a disk file the name is
    // typed into ReportFile and its "OK" pressed. Returns whether OutputSelection was still open
    // after "OK".
    bool Output(bool toFile, std::optional<std::string> fileName = std::nullopt,
                bool cancelName = false) {
        bool stillOpen = false;
        // Both scripts have to be registered before the button is clicked at the end, since they
        // run while that click is being handled. The name dialog comes up inside the press of
        // OutputOk, so the visibility read after it already reflects how the name was dealt with.
        platform.OnModal("OutputSelection", [&](QWidget& w) {
            w.findChild<QRadioButton*>(toFile ? "FileButton" : "PrinterButton")->setChecked(true);
            Click(w, "OutputOk");
            stillOpen = w.isVisible();
            // A dialog that stayed open after a refusal is closed here, so that the click that
            // opened it can return.
            if (stillOpen) Click(w, "ExitButton");
        });
        if (toFile) {
            platform.OnModal("ReportFile", [fileName, cancelName](QWidget& w) {
                // No value leaves the name the dialog offers, whereas an empty string clears the
                // box.
                if (fileName)
                    w.findChild<QLineEdit*>("FileName")->setText(QString::fromStdString(*fileName));
                if (cancelName) {
                    // The name has been typed by now, so rejecting tests a filled box that was
                    // never confirmed.
                    static_cast<QDialog&>(w).reject();
                } else {
                    Click(w, "Command2");
                }
            });
        }
        ClickMain("CreateReportButton");
        return stillOpen;
    }
    bool WholeTextSelected() {
        QTextCursor c = Buffer()->textCursor();
        // Qt counts the document's closing paragraph separator as a character, though it can't be
        // selected. Two lines of 13 characters with their line ends make 28, the count is 29, and
        // a full selection ends at 28. An empty document passes with nothing selected.
        return c.selectionStart() == 0 &&
               c.selectionEnd() == Buffer()->document()->characterCount() - 1;
    }
};

TEST_F(OutputTest, PrinterGetsTheWholeTextAsOneItemInTimesNewRoman12) {
    state->workspace.SetText("Report line 1\r\nReport line 2\r\n");
    // Only three characters are selected first, so the checks below show that the output ignores
    // the selection and that the whole text is selected afterwards.
    Select(0, 3);
    EXPECT_FALSE(Output(false));
    EXPECT_EQ(platform.clipboard, "Report line 1\r\nReport line 2\r\n");
    // Unlike Copy, this route does clear the clipboard, once, before the report is placed on it.
    EXPECT_EQ(platform.clipboardClears, 1);
    EXPECT_EQ(platform.messages, std::vector<Message>{kClipboardMessage});
    EXPECT_EQ(platform.printer,
              (std::vector<std::string>{"font Times New Roman 12",
                                        "print Report line 1\r\nReport line 2\r\n", "enddoc"}));
    EXPECT_TRUE(WholeTextSelected());
    EXPECT_FALSE(menu->OutputDialog()->isVisible());
    EXPECT_EQ(platform.pointer, Pointer::Default);
}

TEST_F(OutputTest, ExitOutputsNothing) {
    state->workspace.SetText("text");
    // The dialog is scripted by hand because the Output helper always presses OK.
    platform.OnModal("OutputSelection", [](QWidget& w) { Click(w, "ExitButton"); });
    ClickMain("CreateReportButton");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.printer.empty());
    EXPECT_EQ(platform.clipboardClears, 0);
    EXPECT_TRUE(platform.modalLeftOpen.empty());
}

TEST_F(OutputTest, EmptyWorkspaceStillGoesEverywhere) {
    // No text is set first: the workspace is empty as opened, and the printer still gets its full
    // sequence.
    EXPECT_FALSE(Output(false));
    EXPECT_EQ(platform.clipboard, "");
    EXPECT_EQ(platform.messages, std::vector<Message>{kClipboardMessage});
    EXPECT_EQ(platform.printer,
              (std::vector<std::string>{"font Times New Roman 12", "print ", "enddoc"}));
    platform.messages.clear();
    EXPECT_FALSE(Output(true, "empty.txt"));
    // The file gets a line end after the text, so an empty workspace gives two bytes and not an
    // empty file.
    EXPECT_EQ(ReadBytes(dir / "empty.txt"), "\r\n");
}

TEST_F(OutputTest, DiskFileHoldsTheTextAndCrLfAndIsReplacedNotAppended) {
    state->workspace.SetText("First\r\nreport");
    EXPECT_FALSE(Output(true, "report.txt"));
    EXPECT_EQ(
        platform.messages,
        (std::vector<Message>{kClipboardMessage, Message::Plain("report.txt  has been created!")}));
    EXPECT_TRUE(SameReportText("First\r\nreport\r\n", ReadBytes(dir / "report.txt")));
    EXPECT_TRUE(platform.printer.empty()) << "Disk File does not print";

    // This text differs from the first, so appending would leave "First\r\nreport\r\nSecond\r\n"
    // and fail the check below.
    state->workspace.SetText("Second");
    platform.messages.clear();
    // The choice and the name typed last are offered again.
    platform.OnModal("OutputSelection", [](QWidget& w) {
        EXPECT_TRUE(w.findChild<QRadioButton*>("FileButton")->isChecked());
        Click(w, "OutputOk");
    });
    platform.OnModal("ReportFile", [](QWidget& w) {
        EXPECT_EQ(w.findChild<QLineEdit*>("FileName")->text(), "report.txt");
        Click(w, "Command2");
    });
    ClickMain("CreateReportButton");
    EXPECT_TRUE(SameReportText("Second\r\n", ReadBytes(dir / "report.txt")));
    EXPECT_EQ(platform.messages.back(), Message::Plain("report.txt  has been created!"));
    // No temporary file is left beside it.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.insert(e.path().filename().string());
    // The whole set of names is compared, so a leftover file fails the test whatever it is called.
    EXPECT_EQ(names, (std::set<std::string>{"Ferrow.dat", "Ferrow.lck", "Ferrow.tmp", "Qfen.Ptr",
                                            "report.txt"}));
}

TEST_F(OutputTest, EmptyNameKeepsTheDialogOpenWithTheTextOnTheClipboard) {
    state->workspace.SetText("text");
    // True means OutputSelection stayed open. The clipboard message comes before the refusal, so
    // the report has already been copied when the name turns out to be empty.
    EXPECT_TRUE(Output(true, ""));
    EXPECT_EQ(
        platform.messages,
        (std::vector<Message>{kClipboardMessage, Message::Plain("No FileName was selected!")}));
    EXPECT_EQ(platform.clipboard, "text");
    EXPECT_EQ(platform.pointer, Pointer::Default);
}

TEST_F(OutputTest, ClosingTheNameDialogSavesNothing) {
    state->workspace.SetText("text");
    EXPECT_TRUE(Output(true, "typed.txt", /*cancelName=*/true));
    EXPECT_EQ(platform.messages.back(), Message::Plain("No FileName was selected!"));
    EXPECT_FALSE(std::filesystem::exists(dir / "typed.txt"));
}

TEST_F(OutputTest, FailingNamesAbortAndKeepTheDialogOpen) {
    state->workspace.SetText("text");
    std::filesystem::create_directory(dir / "folder");
    // In turn: a parent folder that doesn't exist, an existing folder, the data directory itself,
    // and a folder name with a trailing slash.
    for (const char* name : {"missing/report.txt", "folder", ".", "folder/"}) {
        platform.messages.clear();
        EXPECT_TRUE(Output(true, name)) << name;
        EXPECT_EQ(platform.messages,
                  (std::vector<Message>{
                      kClipboardMessage,
                      Message::Plain("File Error attempting to Create Disk Report..ABORTED")}))
            << name;
        EXPECT_EQ(platform.pointer, Pointer::Default);
    }
    // A refused folder name must not leave a file inside that folder either.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST_F(OutputTest, NameIsUsedAsTypedInTheDataDirectory) {
    state->workspace.SetText("x");
    std::filesystem::create_directory(dir / "sub");
    EXPECT_FALSE(Output(true, "sub/Report"));
    EXPECT_EQ(ReadBytes(dir / "sub" / "Report"), "x\r\n") << "no extension or folder added";
    // A full path is taken as it stands and not joined to the data directory a second time.
    const auto absolute = (dir / "abs.out").string();
    EXPECT_FALSE(Output(true, absolute));
    EXPECT_EQ(ReadBytes(dir / "abs.out"), "x\r\n");
}

TEST_F(OutputTest, AFailedStepOfTheDiskFileAbortsAndKeepsTheOldFile) {
    // The report file goes through the data directory's file system like every data file.
    ferrow::testing::FaultyFileSystem faulty;
    // The database now points at a local object, so the real file system has to be put back before
    // the test ends. The loop uses only EXPECT checks, which don't return early, so that last line
    // is reached.
    state->db.Fs = &faulty;
    WriteBytes(dir / "report.txt", "old report\r\n");
    state->workspace.SetText("new report");
    for (FsOp op : {FsOp::Write, FsOp::Sync, FsOp::Rename}) {
        SCOPED_TRACE(FsOpName(op));
        // The first call of this one operation fails, so each pass breaks off at a different point
        // of the save.
        faulty.FailNth(op, 1, std::errc::no_space_on_device);
        platform.messages.clear();
        EXPECT_TRUE(Output(true, "report.txt"));
        EXPECT_EQ(platform.messages.back(),
                  Message::Plain("File Error attempting to Create Disk Report..ABORTED"));
        // The old bytes can survive a failed rename only if the new text was written somewhere
        // other than the target.
        EXPECT_EQ(ReadBytes(dir / "report.txt"), "old report\r\n");
        // The fault is lifted so that the next pass meets only its own.
        faulty.Heal();
    }
    state->db.Fs = &RealFileSystem();
}

TEST(ReportWriterTest, FailureLeavesAnExistingFileAsItWas) {
    TempDir dir;
    WriteBytes(dir / "keep.txt", "old");
    std::error_code ec;
    FileSystem& fs = RealFileSystem();
    // An empty name joined to the directory would mean the directory itself, so it has to fail and
    // leave the file in it alone.
    EXPECT_FALSE(WriteReportFile(fs, dir.Path(), "", "new", ec));
    EXPECT_EQ(ReadBytes(dir / "keep.txt"), "old");
    EXPECT_TRUE(WriteReportFile(fs, dir.Path(), "keep.txt", "new", ec)) << ec.message();
    EXPECT_EQ(ReadBytes(dir / "keep.txt"), "new\r\n");
    EXPECT_FALSE(WriteReportFile(fs, dir.Path(), "no/such/dir/keep.txt", "x", ec));
    // The error code is checked after a failure caused by missing folders, so a false result comes
    // with its reason.
    EXPECT_TRUE(ec);
}

}  // namespace
}  // namespace ferrow::ui::testing
