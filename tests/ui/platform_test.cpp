// The real platform layer, in the parts that need no user: settings, clipboard line ends, the
// pointer, modal display of a window that hides itself, the manual's place and the calculator
// search (whose message is caught instead of shown).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QMessageBox>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/faulty_filesystem.h"
#include "ui/platform/qtplatform.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

// Messages are caught here rather than shown in a box nobody would close.
class CaughtQtPlatform : public QtPlatform {
  public:
    // Holds the messages in the order they came. Tests check its size or emptiness before they
    // rely on an entry.
    std::vector<Message> messages;
    // The base class is deliberately not called, so no box opens and the code under test runs on
    // at once.
    void Show(const Message& message) override { messages.push_back(message); }
};

TEST(QtPlatformTest, SettingsRoundTrip) {
    QtPlatform platform;
    platform.SetSetting("owner", "Ann & Bob Smith");
    EXPECT_EQ(platform.Setting("owner", ""), "Ann & Bob Smith");
    EXPECT_EQ(platform.Setting("no such key", "fallback"), "fallback");
    // An empty string that was stored is still a value, so the fallback "x" must not take its
    // place as it does for a key never set.
    platform.SetSetting("owner", "");
    EXPECT_EQ(platform.Setting("owner", "x"), "");
}

TEST(QtPlatformTest, ClipboardGetsNativeLineEnds) {
    QtPlatform platform;
    platform.ClipboardSetText("line 1\r\nline 2\r\n");
    // Read straight from Qt and not through ClipboardText(), so that a conversion on the way back
    // cannot hide what was really stored.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "line 1\nline 2\n");
    platform.ClipboardClear();
    EXPECT_EQ(platform.ClipboardText(), "");
}

TEST(QtPlatformTest, HourglassAndDefaultPointer) {
    QtPlatform platform;
    // The override cursor belongs to the whole application, so one left over from an earlier test
    // would make the checks below meaningless.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    platform.SetPointer(Pointer::Hourglass);
    platform.SetPointer(Pointer::Hourglass);  // a second hourglass is the same one
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. Had the second Hourglass pushed another one, taking a
    // single one off here would leave a wait cursor showing.
    platform.SetPointer(Pointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtPlatformTest, RunModalReturnsWhenTheWindowHides) {
    QtPlatform platform;
    QWidget plain;
    // RunModal blocks, so the hide has to be queued first. A zero timer fires only once an event
    // loop runs, which is when the window is already up.
    QTimer::singleShot(0, &plain, [&plain] {
        EXPECT_TRUE(plain.isVisible());
        EXPECT_TRUE(plain.isModal());
        plain.hide();
    });
    platform.RunModal(plain);
    EXPECT_FALSE(plain.isVisible());
    EXPECT_FALSE(plain.isModal()) << "modal only while it is shown that way";

    // A QDialog has a modal loop of its own. Here it is hidden without accept() or reject(), and
    // RunModal must still return.
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.hide(); });
    platform.RunModal(dialog);
    EXPECT_FALSE(dialog.isVisible());
}

// The box's own Enter key answers with the question's default button (Cancel for a purge).
struct DefaultButtonCase {
    const char* name;
    Buttons buttons;
    // With nullopt the question names no default, and the platform's own choice is tested.
    std::optional<Answer> defaultButton;
    Answer enter;  // what Enter answers
};

// GoogleTest finds this by argument type and prints the row's name instead of its raw bytes.
void PrintTo(const DefaultButtonCase& c, std::ostream* os) { *os << c.name; }

class DefaultButtonTest : public ::testing::TestWithParam<DefaultButtonCase> {};

TEST_P(DefaultButtonTest, EnterAnswersWithTheDefaultButton) {
    QtPlatform platform;
    Question q;
    q.text = "Delete?";
    q.buttons = GetParam().buttons;
    q.defaultButton = GetParam().defaultButton;
    // Tells an answer given by the key press from one that came back without a message box having
    // been active.
    bool seen = false;
    // Queued before Ask, which blocks until the box is answered. The key then arrives from inside
    // the box's own event loop.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(platform.Ask(q), GetParam().enter);
    EXPECT_TRUE(seen);
}

// The first two rows show the same buttons and differ only in the default, so the same key must
// give Cancel in one and Ok in the other.
INSTANTIATE_TEST_SUITE_P(
    Boxes, DefaultButtonTest,
    ::testing::Values(
        DefaultButtonCase{"OkCancelWithCancel", Buttons::OkCancel, Answer::Cancel, Answer::Cancel},
        DefaultButtonCase{"OkCancelUnset", Buttons::OkCancel, std::nullopt, Answer::Ok},
        DefaultButtonCase{"YesNoWithNo", Buttons::YesNo, Answer::No, Answer::No},
        DefaultButtonCase{"YesNoCancelWithYes", Buttons::YesNoCancel, Answer::Yes, Answer::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtPlatformTest, ManualIsFoundBesideTheSources) {
    const std::optional<QString> manual = FindManual();
    ASSERT_TRUE(manual.has_value());
    EXPECT_TRUE(QFileInfo(*manual).isFile());
    EXPECT_TRUE(manual->endsWith("/manual.html"));
}

// PATH limited to a folder of our own for one test.
class ScopedPath {
  public:
    // The old value is saved in the initializer, before the body overwrites it. The environment is
    // shared by the whole process, so the change reaches programs started meanwhile.
    explicit ScopedPath(const std::string& path) : old_(qgetenv("PATH")) {
        qputenv("PATH", path.c_str());
    }
    // Runs also when an ASSERT leaves the test early, so that later tests do not inherit the
    // narrowed PATH.
    ~ScopedPath() { qputenv("PATH", old_); }

  private:
    QByteArray old_;
};

TEST(QtPlatformTest, ManualIsSearchedFromTheProgramsOwnPlace) {
    using std::filesystem::path;
    // The program paths are invented: the test looks at the list of places and their order, not at
    // files on the disk.
    const std::vector<path> installed = ManualCandidates("/opt/fw/bin/ferrowick");
    // An ASSERT, since the lines below index into the list.
    ASSERT_GE(installed.size(), 4u);
    EXPECT_EQ(installed[0], "/opt/fw/bin/share/doc/ferrowick/manual.html");
    EXPECT_EQ(installed[2], "/opt/fw/share/doc/ferrowick/manual.html") << "a moved install";
    // This program lies two folders below /usr, so the search has to climb from
    // /usr/libexec/ferrowick to /usr before it goes down into share. Only the presence of the
    // place is checked, not its rank.
    const std::vector<path> helper = ManualCandidates("/usr/libexec/ferrowick/desktop");
    EXPECT_NE(std::find(helper.begin(), helper.end(), "/usr/share/doc/ferrowick/manual.html"),
              helper.end());
    const std::vector<path> build = ManualCandidates("/src/ferrowick/build/ferrowick");
    EXPECT_NE(std::find(build.begin(), build.end(), "/src/ferrowick/build/docs/manual.html"),
              build.end());
}

// Runs `check` on the first modal window of type T that opens, then closes it with `close`.
template <typename T>
void WhenModalOpens(std::function<void(T&)> check, std::function<void(T&)> close) {
    // Call this before the code that opens the window, because that code blocks. It returns at
    // once, and the timer then looks every 5 ms from whichever event loop is running. A modal
    // window of another type is passed over.
    auto* poll = new QTimer;
    poll->setInterval(5);
    // On the heap because it outlives this call. The handler holds the bare pointer and frees it
    // in the round that ends the polling.
    auto* started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, check, close] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the callbacks, since they may run an event loop of their own, as the
            // PDF test does with its file dialog. A live timer would then enter here again for the
            // same window.
            poll->stop();
            check(*window);
            close(*window);
        } else if (started->elapsed() > 10000) {
            poll->stop();
            // ADD_FAILURE and not FAIL, which would return here and skip the clean-up below.
            ADD_FAILURE() << "no modal window opened";
        } else {
            // Nothing has opened yet, so both objects are kept for the next tick.
            return;
        }
        // The timer is still emitting the signal that called this handler, so its deletion waits
        // for the event loop.
        poll->deleteLater();
        delete started;
    });
    poll->start();
}

// The message box's centre lies on the window that asked.
struct AskerRow {
    const char* name;
    QRect main;      // the main window's place
    QRect other;     // a second window, shown after it (empty: none)
    bool modal;      // the second window asks from a modal run
    bool otherAsks;  // the box belongs to the second window
};

void PrintTo(const AskerRow& row, std::ostream* out) { *out << row.name; }

class BoxPlacement : public ::testing::TestWithParam<AskerRow> {};

TEST_P(BoxPlacement, BoxOpensOverTheWindowThatAsked) {
    const AskerRow& row = GetParam();
    // The union covers both windows, and an empty second rectangle adds nothing to it. On a
    // smaller screen the windows might not stay where the row puts them.
    ASSERT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(row.main | row.other));
    QtPlatform platform;
    QMainWindow main;
    main.setGeometry(row.main);
    main.show();
    // Declared after its parent, so it is destroyed first and the parent does not try to delete an
    // object on the stack.
    QDialog other(&main);
    if (!row.other.isEmpty()) other.setGeometry(row.other);
    QRect asker = row.otherAsks ? row.other : row.main;
    QPoint centre;
    auto showBox = [&platform] { platform.ShowPlain("Invalid Record Number Entered!"); };
    // The centre has to be read while the box is open. done() then ends the box's loop and lets
    // ShowPlain return.
    WhenModalOpens<QMessageBox>([&centre](QMessageBox& box) { centre = box.geometry().center(); },
                                [](QMessageBox& box) { box.done(QMessageBox::Ok); });
    if (row.modal) {
        // The box has to be asked for from within the dialog's own modal run, so the call is
        // queued. Hiding the dialog afterwards is what lets RunModal return.
        QTimer::singleShot(0, &other, [&] {
            showBox();
            other.hide();
        });
        platform.RunModal(other);
    } else {
        if (!row.other.isEmpty()) other.show();
        showBox();
    }
    // In the rows with a second window the asker spans x 440 to 779 and y 360 to 579. A box
    // centred on the screen (400, 300) or on the main window (about 220, 170) would fail.
    EXPECT_TRUE(asker.contains(centre)) << "box centre " << centre.x() << "," << centre.y();
    other.hide();
    main.hide();
}

INSTANTIATE_TEST_SUITE_P(
    QtPlatformTest, BoxPlacement,
    // Places on the offscreen platform's 800 by 600 screen, far from its centre (400, 300).
    ::testing::Values(
        AskerRow{"MainWindowAlone", {380, 280, 400, 300}, {}, false, false},
        AskerRow{"ModalDialog", {20, 20, 400, 300}, {440, 360, 340, 220}, true, true},
        AskerRow{"ModelessWindowShownLast", {20, 20, 400, 300}, {440, 360, 340, 220}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtPlatformTest, PrintJobIsPreviewedPageByPage) {
    QtPlatform platform;
    // Starts at -1, so that a preview that never opened differs from one without pages.
    int pages = -1;
    bool pdf = false;
    WhenModalOpens<QPrintPreviewDialog>(
        [&](QPrintPreviewDialog& preview) {
            auto* view = preview.findChild<QPrintPreviewWidget*>();
            // In a lambda an ASSERT leaves only the lambda. The close callback still runs and
            // dismisses the preview, and the page count below then fails too.
            ASSERT_NE(view, nullptr);
            // Has the preview laid out now, so that the count taken next belongs to this job.
            view->updatePreview();
            pages = view->pageCount();
            pdf = preview.findChild<QAction*>("SaveAsPdf") != nullptr;
        },
        [](QPrintPreviewDialog& preview) { preview.reject(); });
    platform.PrinterSetFont("Times New Roman", 12);
    platform.PrinterPrint("1995\r\nline");
    platform.PrinterNewPage();
    platform.PrinterPrint("1996\r\nline");
    platform.PrinterEndDoc();
    // One page break between two texts gives two pages. The line ends inside each text must not
    // add another.
    EXPECT_EQ(pages, 2);
    EXPECT_TRUE(pdf) << "a PDF can be saved from the preview";
}

TEST(QtPlatformTest, LongTextRunsOnToMorePages) {
    std::vector<QtPlatform::PrintItem> job{
        {QtPlatform::PrintItem::Kind::Font, "Liberation Mono", 12},
        {QtPlatform::PrintItem::Kind::Text, {}, 0}};
    // job[1] is the Text item above. All 200 lines go into this one item with no page break asked
    // for, so each new page has to come from the layout itself.
    for (int i = 0; i < 200; ++i) job[1].text += QString("line %1\r\n").arg(i);
    QPrinter printer(QPrinter::HighResolution);
    // PDF output to a file needs no printer on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    TempDir dir;
    printer.setOutputFileName(QString::fromStdString((dir / "job.pdf").string()));
    // 200 lines of 12 point do not fit one page (about 55 each) nor two.
    EXPECT_GE(QtPlatform::RenderJob(job, printer), 3);
}

// A job laid out on an A4 page with 15 mm margins at 1200 dots per inch: about 509 points of
// line (Qt takes A4 as 595 points wide). Liberation Mono advances 1229/2048 em a character, so n
// characters at p points take n * 0.6001 * p points.
class PrintFitTest : public ::testing::Test {
  protected:
    PrintFitTest() {
        buffer.open(QIODevice::WriteOnly);
        // At 1200 dots per inch a point is 1200 / 72, about 16.7 dots. The writer's width and
        // height are in these dots.
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    }
    QtPlatform::PrintLayout LayOut(const std::vector<QtPlatform::PrintItem>& job) {
        // Kept for ExpectInside, so LayOut has to run first: until then the width is 0 and any
        // visible text would count as too wide.
        width = writer.width();
        return QtPlatform::LayOutJob(job, writer, width, writer.height());
    }
    // Every placed piece ends inside the width, measured as the painter draws it.
    void ExpectInside(const QtPlatform::PrintLayout& layout) {
        for (const QtPlatform::PlacedLine& line : layout.lines) {
            // The metrics are taken for the writer and not the screen, because the same point size
            // has another advance in dots at another resolution.
            EXPECT_LE(QFontMetricsF(line.font, &writer).horizontalAdvance(line.text), width)
                << line.text.toStdString();
        }
    }
    // Runs through the digits, so 12 characters give "012345678901". There is no blank to break
    // at, and a lost or doubled character shows up in a comparison.
    static QString Line(int characters) {
        QString line;
        for (int i = 0; i < characters; ++i) line += QChar('0' + i % 10);
        return line;
    }
    // The order of these three matters: the buffer uses the bytes and the writer uses the buffer.
    // Members are built in this order and destroyed in reverse.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QPdfWriter writer{&buffer};
    double width = 0;
};

using Kind = QtPlatform::PrintItem::Kind;

TEST_F(PrintFitTest, FixedWidthTakesTheLargestSizeAtWhichTheLongestLineFits) {
    EXPECT_NEAR(writer.width() * 72.0 / 1200, 509, 1.5) << "the page the figures assume";
    struct Row {
        const char* name;
        int longest;
        double points;  // largest half point with longest * 0.6001 * points <= 509
    };
    // In the first row 89 characters take 53.41 points for each point of size: 507.4 at 9.5, which
    // fits, and 534.1 at 10, which does not.
    const Row rows[] = {
        {"ScheduleLine", 89, 9.5},         // 9.53
        {"PrepaymentLine", 93, 9.0},       // 9.12
        {"ShortLines", 40, 12.0},          // 21.2, but never above the size asked for
        {"SevenPointsJustFit", 120, 7.0},  // 7.07
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The longest line stands in the middle, and a second Text item is shorter by 8. In the
        // first row its 81 characters alone would fit at 10 points (486), yet 9.5 is expected
        // throughout: one size serves the whole job.
        const QString text = Line(row.longest - 4) + "\r\n" + Line(row.longest) + "\r\n" + "end";
        const auto layout = LayOut({{Kind::Font, "Liberation Mono", 12},
                                    {Kind::Text, text, 0},
                                    {Kind::Font, "Liberation Mono", 12},
                                    {Kind::Text, Line(row.longest - 8), 0}});
        // Three lines from the first text and one from the second; a wrapped line would raise the
        // count.
        ASSERT_EQ(layout.lines.size(), 4u) << "no line wraps";
        // Comparing for equality is fine here, since half points are exact in binary.
        for (const auto& line : layout.lines) EXPECT_EQ(line.font.pointSizeF(), row.points);
        EXPECT_EQ(layout.lines[1].text, Line(row.longest));
        ExpectInside(layout);
    }
}

TEST_F(PrintFitTest, LinesThatDoNotFitWrapAtABlankAndNothingIsCutOff) {
    struct Row {
        const char* name;
        const char* face;
        QString line;
    };
    QString words;
    // Each word is followed by a blank, the last one too. That makes 10 * 6 + 30 * 7 = 270
    // characters.
    for (int i = 0; i < 40; ++i) words += QString("word%1 ").arg(i);
    // Even at 7 points 200 characters need about 840 points of the 509 there are. The first row
    // has no blank, so it has to break between characters.
    const Row rows[] = {
        {"FixedWidthBelowSevenPoints", "Liberation Mono", Line(200)},
        {"FixedWidthWords", "Liberation Mono", words + words},
        {"Proportional", "Times New Roman", words},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto layout = LayOut({{Kind::Font, row.face, 12}, {Kind::Text, row.line, 0}});
        ASSERT_GT(layout.lines.size(), 1u);
        QString joined;
        // Joined with nothing in between, so a piece must keep the blank it was broken after, or
        // the text comes out shorter than the original.
        for (const auto& line : layout.lines) joined += line.text;
        EXPECT_EQ(joined, row.line) << "every character printed once, in order";
        ExpectInside(layout);
        if (row.line.contains(' ')) {
            // The last piece is left out, as no break follows it.
            for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
                EXPECT_TRUE(layout.lines[i].text.endsWith(' ')) << "broken after a blank";
            }
        }
        if (QString(row.face) == "Liberation Mono") {
            EXPECT_EQ(layout.lines[0].font.pointSizeF(), 7.0);
        }
        // Line after line down the page.
        for (std::size_t i = 1; i < layout.lines.size(); ++i)
            EXPECT_GT(layout.lines[i].top, layout.lines[i - 1].top);
    }
}

TEST_F(PrintFitTest, TheDesignedFaceKeepsItsSize) {
    const auto layout = LayOut({{Kind::Font, "Times New Roman", 12}, {Kind::Text, "short", 0}});
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].font.pointSizeF(), 12.0);
}

// Larger than the screen's free area at any scale (the offscreen screen is 800 by 600 device
// pixels, half that in points at scale 2): a dialog of one size, a resizable window and the
// print preview all open inside it.
TEST(HiDpiScreenFit, DialogsAndThePreviewOpenNoLargerThanTheScreen) {
    QtPlatform platform;
    // frameGeometry() counts the window's frame as well, so the title bar has to be on the screen
    // too.
    auto inside = [](QWidget& w) {
        const QRect area = w.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(w.frameGeometry()))
            << w.objectName().toStdString() << " " << w.frameGeometry().width() << "x"
            << w.frameGeometry().height() << " in " << area.width() << "x" << area.height();
    };
    QDialog fixed;
    fixed.setObjectName("FixedDialog");
    // A fixed size sets the minimum and the maximum alike, so this dialog can only shrink if those
    // limits are changed.
    fixed.setFixedSize(1000, 900);
    fixed.show();
    inside(fixed);
    fixed.hide();
    QWidget window(nullptr, Qt::Window);
    window.setObjectName("Window");
    window.resize(1200, 1000);
    // Cutting the size alone is not enough here: a window 800 wide that stays at x = 300 would end
    // at 1100.
    window.move(300, 200);
    window.show();
    inside(window);
    window.hide();
    bool previewed = false;
    WhenModalOpens<QPrintPreviewDialog>(
        [&](QPrintPreviewDialog& preview) {
            inside(preview);
            previewed = true;
        },
        [](QPrintPreviewDialog& preview) { preview.reject(); });
    platform.PrinterPrint("line");
    platform.PrinterEndDoc();
    EXPECT_TRUE(previewed);
}

// "Save as PDF..." in the preview, answered with `name` in the data folder.
struct PdfRow {
    const char* testName;
    const char* name;
    bool failWrite;  // the file system fails the first write
    bool saved;
};

class SavePdfTest : public ::testing::TestWithParam<PdfRow> {};

TEST_P(SavePdfTest, ThePdfGoesThroughTheDatabaseFileSystem) {
    const PdfRow& row = GetParam();
    TempDir dir;
    // Declared before the database and the platform, so it outlives both; the database holds only
    // a pointer to it.
    ferrow::testing::FaultyFileSystem faulty;
    if (row.failWrite)
        faulty.FailNth(ferrow::testing::FsOp::Write, 1, std::errc::no_space_on_device);
    LoanDatabase db;
    db.Dir = dir.Path();
    db.Fs = &faulty;
    CaughtQtPlatform platform;
    platform.UseStorage(db);
    const std::filesystem::path target = dir / row.name;
    WhenModalOpens<QPrintPreviewDialog>(
        [&](QPrintPreviewDialog& preview) {
            // Set up before the action is triggered, because the file dialog blocks inside
            // trigger(). The outer poll has already stopped, so only this one is looking.
            WhenModalOpens<QFileDialog>(
                [&](QFileDialog& dialog) {
                    dialog.selectFile(QString::fromStdString(target.string()));
                },
                [](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); });
            auto* pdf = preview.findChild<QAction*>("SaveAsPdf");
            ASSERT_NE(pdf, nullptr);
            pdf->trigger();
        },
        [](QPrintPreviewDialog& preview) { preview.reject(); });
    platform.PrinterSetFont("Times New Roman", 12);
    platform.PrinterPrint("1995\r\nline");
    platform.PrinterEndDoc();
    if (row.saved) {
        // The text after << is evaluated only when the check fails, and then there is a first
        // message to read.
        EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].text;
        EXPECT_EQ(ReadBytes(target).substr(0, 5), "%PDF-");
    } else {
        ASSERT_EQ(platform.messages.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(platform.messages[0].text.rfind(
                      "File Error attempting to create " + target.string() + "..ABORTED", 0),
                  0u)
            << platform.messages[0].text;
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    // Nothing but the file itself is left in the folder (no temporary file).
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, row.saved ? 1u : 0u);
}

// The last row fails without any fault set: the name is one the data folder uses for its own
// files, so the save has to be refused.
INSTANTIATE_TEST_SUITE_P(QtPlatformTest, SavePdfTest,
                         ::testing::Values(PdfRow{"ANewFile", "report.pdf", false, true},
                                           PdfRow{"AFailedWrite", "report.pdf", true, false},
                                           PdfRow{"ADetailFileNameOfTheDataFolder", "CL000001.dat",
                                                  false, false}),
                         [](const auto& info) { return std::string(info.param.testName); });

TEST(QtPlatformTest, ManualOpensInItsOwnViewerWithoutABrowser) {
    TempDir empty;
    // An empty folder as the whole PATH means that no browser can be found there.
    ScopedPath path(empty.Path().string());
    qunsetenv("BROWSER");
    // With a browser present OpenManual could take another way, and the rest would not test the
    // viewer.
    ASSERT_FALSE(DesktopHasBrowser());
    CaughtQtPlatform platform;
    platform.OpenManual();
    EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].text;
    QWidget* viewer = nullptr;
    // The viewer is known only by its object name here. Hidden windows are skipped, so a closed
    // viewer does not count.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "ManualViewer" && w->isVisible()) viewer = w;
    }
    ASSERT_NE(viewer, nullptr);
    auto* text = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->toPlainText().indexOf("user manual"), -1);
    platform.OpenManual();  // a second time: the same viewer, not another
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "ManualViewer" && w->isVisible()) ++viewers;
    }
    EXPECT_EQ(viewers, 1);
    viewer->close();
}

// The program's own manual viewer closes with Escape and with Ctrl+W, as desktop viewers do.
TEST(QtPlatformTest, ManualViewerClosesWithEscapeAndCtrlW) {
    TempDir dir;
    WriteBytes(dir / "manual.html", "<html><body><p>The user manual</p></body></html>");
    const QKeyCombination closers[] = {Qt::Key_Escape, Qt::CTRL | Qt::Key_W};
    for (const QKeyCombination keys : closers) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        // A new platform for each key, so that the second round does not start from the viewer the
        // first one closed.
        CaughtQtPlatform platform;
        platform.OpenManualViewer(QString::fromStdString((dir / "manual.html").string()));
        // Closing may delete the viewer. QPointer then turns null, which is why the last check
        // accepts a viewer that is gone as well as one that is hidden.
        QPointer<QWidget> viewer = platform.ManualViewer();
        ASSERT_NE(viewer, nullptr);
        // Qt matches shortcuts only in the active window, so the key must not be sent sooner.
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
        QWidget* text = viewer->findChild<QTextBrowser*>();
        ASSERT_NE(text, nullptr);
        // Sent to the text and not to the window, since that is where a reader's keys go. The
        // browser must not swallow them.
        QTest::keyClick(text, keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(!viewer || !viewer->isVisible());
    }
}

TEST(QtPlatformTest, CalculatorSearchNamesWhatItTried) {
    TempDir empty;
    ScopedPath path(empty.Path().string());
    CaughtQtPlatform platform;
    // An empty setting names no calculator, which leaves the built-in list to be searched.
    platform.SetSetting(kCalculatorSetting, "");
    platform.StartCalculator();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "No desktop calculator could be started. Tried: gnome-calculator, kcalc, galculator, "
              "qalculate-gtk, mate-calc, xcalc.");
}

TEST(QtPlatformTest, CalculatorIsTheFirstOneOnThePath) {
    TempDir bin;
    const auto marker = bin / "started";
    // In the search order galculator comes third and xcalc last, so with both present the first
    // must win.
    for (const char* name : {"galculator", "xcalc"}) {
        const auto script = bin / name;
        // Written whole, then renamed, so that the mark never shows half-written.
        std::ofstream(script) << "#!/bin/sh\necho " << name << " > '" << marker.string()
                              << ".part' && mv '" << marker.string() << ".part' '"
                              << marker.string() << "'\n";
        // Without the execute right the scripts could not be started.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // The script calls mv, so the system folders stay on the PATH, behind our own.
    ScopedPath path(bin.Path().string() + ":/usr/bin:/bin");
    CaughtQtPlatform platform;
    platform.SetSetting(kCalculatorSetting, "");
    platform.StartCalculator();
    EXPECT_TRUE(platform.messages.empty());
    // The program does not wait for the calculator; wait here for its mark, up to 10 s.
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(marker) && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_EQ(ReadBytes(marker), "galculator\n");
}

}  // namespace
}  // namespace ferrow::ui::testing
