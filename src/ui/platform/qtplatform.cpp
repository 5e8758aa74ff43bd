// The real platform layer. Boxes get the asking window as parent, which centres them over it;
// while one is up the hourglass gives way to the arrow, since the user has to point at its
// buttons.
#include "ui/platform/qtplatform.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>
#include <utility>

#include "storage/exportfile.h"
#include "ui/accessibility.h"
#include "ui/workspaceface.h"

namespace ferrow::ui {
namespace {

// Implements the desktop calls with Qt, most of them as one blocking box or dialog that runs its
// own event loop. Printing is the longest path: print calls only collect items in job_,
// PrinterEndDoc opens a preview, and RenderJob lays the same items out again for whichever device
// asks, be it preview, printer or PDF writer. The hourglass_ flag and Qt's stack of override
// cursors must stay in step, which is why SetPointer and ArrowScope push and pop in pairs. An
// event filter on the application remembers the last window shown or activated, so that boxes find
// a parent.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Box texts break their lines with CR (as "a\rb"), CR LF or LF.
QString BoxText(const std::string& text) {
    QString shown = Q(text);
    // CR LF has to be folded before lone CR. The other way round, "a\r\nb" would become "a\n\nb"
    // and show an empty line between the two.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

// The arrow for as long as a box or a modal window of ours waits for the user.
class ArrowScope {
  public:
    // Qt keeps override cursors on a stack, so the arrow is pushed above the hourglass and the
    // hourglass reappears when it is popped. The flag is copied, so the destructor pops exactly
    // when this constructor pushed, even if hourglass_ changes in between.
    explicit ArrowScope(bool hourglass) : active_(hourglass) {
        if (active_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowScope() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor stack a second time and take away a cursor that belongs to
    // someone else.
    ArrowScope(const ArrowScope&) = delete;
    ArrowScope& operator=(const ArrowScope&) = delete;

  private:
    bool active_;
};

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case Buttons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case Buttons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Maps an Answer to the button that stands for it, the reverse of BoxAnswer; Ask uses it to
// preselect the default button.
QMessageBox::StandardButton BoxButton(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Retry:
            return QMessageBox::Retry;
        case Answer::Ignore:
            return QMessageBox::Ignore;
        case Answer::Abort:
            return QMessageBox::Abort;
    }
    return QMessageBox::NoButton;
}

// exec() gives the pressed button as an int. Whatever is not listed, Cancel included, counts as
// Cancel, so a caller gets the answer that declines.
Answer BoxAnswer(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        case QMessageBox::Abort:
            return Answer::Abort;
        default:
            return Answer::Cancel;
    }
}

// Lines of one print item: "a\r\nb" is two lines, a trailing CR LF leaves an empty last line.
QStringList PrintLines(const std::string& text) {
    QString all = Q(text);
    all.replace("\r\n", "\n");
    // Empty parts are kept, so an empty item still gives one empty line and prints as a blank
    // line. A lone CR is not a line break here, unlike in BoxText.
    return all.split('\n');
}

}  // namespace

// The order matters: StartCalculator goes through the list from the front and stops at the first
// program that starts.
QStringList DefaultCalculators() {
    return {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"};
}

// Looks beside the executable and in up to two folders above it, nearest first. For /usr/bin/prog
// the folders are /usr/bin, /usr and /, so /usr/share/doc/ferrowick/manual.html comes third in the
// list. A bare file name has no parent folder and gives no candidates.
std::vector<std::filesystem::path> ManualCandidates(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> candidates;
    std::filesystem::path dir = executable.parent_path();
    for (int level = 0; level < 3 && !dir.empty(); ++level) {
        candidates.push_back(dir / "share/doc/ferrowick/manual.html");
        candidates.push_back(dir / "docs/manual.html");
        // The root is its own parent; without this stop, a program in /bin would have the root's
        // two candidates listed twice.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return candidates;
}

std::optional<QString> FindManual() {
    std::error_code ec;
    // The link names the running binary itself, however the program was called. Where it cannot be
    // read, Qt's own idea of the path is used.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) executable = QCoreApplication::applicationFilePath().toStdString();
    for (const std::filesystem::path& path : ManualCandidates(executable)) {
        QFileInfo info(QString::fromStdString(path.string()));
        // The first candidate that is a regular file wins. The canonical path has symbolic links
        // resolved, so it is absolute whatever the candidate looked like.
        if (info.isFile()) return info.canonicalFilePath();
    }
    return std::nullopt;
}

// The cheap checks come first and the helper process last. Without xdg-open the answer is no at
// once, since a browser that is present could not be handed the manual through it.
bool DesktopHasBrowser() {
    if (QStandardPaths::findExecutable("xdg-open").isEmpty()) return false;
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    if (!QStandardPaths::findExecutable("x-www-browser").isEmpty()) return true;
    // The desktop's own choice for web pages, which xdg-open hands the manual to.
    QProcess query;
    query.start("xdg-mime", {"query", "default", "text/html"});
    // The wait blocks the user interface, so it is limited to three seconds. It also fails when
    // xdg-mime cannot be started, and both cases count as having no browser.
    if (!query.waitForFinished(3000)) {
        query.kill();
        // Gives the killed process time to end, because a QProcess should not be destroyed while
        // its program is still running.
        query.waitForFinished(1000);
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

namespace {

// The preview's own controls that read without a name: the zoom list reads as its value
// ("54.0%"), the page number box and the page view as nothing.
void NameForScreenReaders(QPrintPreviewDialog& preview) {
    for (QComboBox* zoom : preview.findChildren<QComboBox*>()) {
        NameList(zoom, "Zoom", "Zoom factors");
        // Only an editable combo box has a line edit; for others the pointer is null.
        if (zoom->lineEdit()) zoom->lineEdit()->setAccessibleName("Zoom");
    }
    // The zoom list's own line edit is found by this search too. It got its name in the loop
    // above, so the check for an empty name keeps it from being called a page number; the two
    // loops must stay in this order.
    for (QLineEdit* box : preview.findChildren<QLineEdit*>()) {
        if (box->accessibleName().isEmpty()) box->setAccessibleName("Page number");
    }
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) {
        pages->setAccessibleName("Pages of the report");
        for (QAbstractScrollArea* view : pages->findChildren<QAbstractScrollArea*>()) {
            view->setAccessibleName("Pages");
            view->viewport()->setAccessibleName("Pages shown");
        }
    }
}

}  // namespace

// Shrinks the window first and moves it afterwards, since the position depends on the final size.
// A window that already fits and lies wholly inside the area is left untouched.
void FitInAvailableArea(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // size() leaves out the title bar and borders while the free area must hold them as well. With
    // an area of 960 x 540 and decoration of 10 x 38, the room is 950 x 502, so a 900 x 700 window
    // becomes 900 x 502.
    const QSize decoration = frame.size() - window->geometry().size();
    const QSize room = area.size() - decoration;
    if (room.width() <= 0 || room.height() <= 0) return;
    const QSize size = window->size();
    const QSize fitted = size.boundedTo(room);
    if (fitted == size && area.contains(frame)) return;
    if (fitted != size) {
        // A window of one size gets a smaller one size; the others may still grow to it.
        if (window->minimumSize() == window->maximumSize()) {
            window->setFixedSize(fitted);
        } else {
            // The minimum has to come down before the resize, because Qt does not let a window
            // become smaller than its minimum size.
            window->setMinimumSize(window->minimumSize().boundedTo(fitted));
            window->resize(fitted);
        }
    }
    // And all of it on the screen.
    QRect placed(window->pos(), window->frameGeometry().size().boundedTo(area.size()));
    // The rectangle is no larger than the area, so on each axis one shift is enough and cannot
    // push the opposite edge out. In an area 1920 wide starting at 0, a window 900 wide at x 1500
    // ends at 2399; its right edge goes to 1919 and its left to 1020.
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    if (placed.topLeft() != window->pos()) window->move(placed.topLeft());
}

// Installed on the application, so it sees the events of every object and must sort out the real
// windows itself. It only observes.
bool QtPlatform::WindowTracker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool window =
            widget && widget->isWindow() &&
            (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
        // A dialog or window opens no larger than the screen's free area (a screen scaled by
        // two has half the room), and on it; the main window keeps its one designed size.
        // Message and input boxes size themselves only later, within the screen.
        const bool box =
            widget && (widget->inherits("QMessageBox") || widget->inherits("QInputDialog"));
        if (window && !box && event->type() == QEvent::Show && !qobject_cast<QMainWindow*>(widget))
            FitInAvailableArea(widget);
        // Our own windows and dialogs only: not menus, tooltips or the boxes themselves.
        if (window && !box) {
            last = widget;
        }
    }
    // False lets the event go on to its receiver; true would swallow it and windows would miss
    // their own show events.
    return false;
}

// Goes from the most to the least certain choice. A visible modal window comes first, since it is
// the one the user can work with. Qt reports no active window while another program has the focus,
// and then the last window tracked is used, then a visible main window. With none of them the
// result is null and the box has no parent.
QWidget* QtPlatform::AskingWindow() const {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) {
        return active;
    }
    if (tracker_.last && tracker_.last->isVisible()) return tracker_.last;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window)) return window;
    }
    return nullptr;
}

QtPlatform::QtPlatform() {
    InstallAccessibility();
    // The QApplication must exist before this object is made, since qApp is used here, and must
    // still exist when the destructor takes the filter off again.
    qApp->installEventFilter(&tracker_);
}

QtPlatform::~QtPlatform() {
    qApp->removeEventFilter(&tracker_);
    // The viewer may have been created without a parent, so nothing else is certain to delete it.
    if (manualViewer_) delete manualViewer_;
    // Pops the hourglass that SetPointer pushed, so that the cursor does not outlast the platform
    // object.
    if (hourglass_) QGuiApplication::restoreOverrideCursor();
}

void QtPlatform::Show(const Message& message) {
    ArrowScope arrow(hourglass_);
    QMessageBox box(BoxIcon(message.icon), Q(message.title), BoxText(message.text), QMessageBox::Ok,
                    AskingWindow());
    box.exec();
}

Answer QtPlatform::Ask(const Question& question) {
    ArrowScope arrow(hourglass_);
    QMessageBox box(BoxIcon(question.icon), Q(question.title), BoxText(question.text),
                    BoxButtons(question.buttons), AskingWindow());
    // Without a requested default the choice is left to Qt.
    if (question.defaultButton) box.setDefaultButton(BoxButton(*question.defaultButton));
    return BoxAnswer(box.exec());
}

namespace {

// The toolkit's file dialog. Its folder and filter lists have captions beside them that are
// not their buddies, so a screen reader would read them as the folder and the filter shown;
// they are named by those captions here. Returns the first name chosen, empty when cancelled.
QString RunFileDialog(const QString& title, const QString& start, const QString& filter,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                      QFileDialog::Options options = {}) {
    QFileDialog dialog(QApplication::activeWindow(), title, start, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    // Adds to the options the dialog already has; passing `options` alone would clear those.
    dialog.setOptions(dialog.options() | options);
    for (const auto& [labelName, listName] :
         {std::pair{"lookInLabel", "lookInCombo"}, std::pair{"fileTypeLabel", "fileTypeCombo"}}) {
        // These are object names inside Qt's own dialog, not part of its public interface. When
        // either is not found, or the list already has a name, the dialog still works and just
        // gets no name from here. The '&' marks the shortcut letter in a caption, so "&Type" is
        // read as "Type".
        auto* label = dialog.findChild<QLabel*>(labelName);
        auto* list = dialog.findChild<QComboBox*>(listName);
        if (label && list && list->accessibleName().isEmpty())
            list->setAccessibleName(label->text().remove('&'));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty string for an empty list where indexing would fail, so callers need
    // to test only for an empty name.
    return dialog.selectedFiles().value(0);
}

}  // namespace

std::optional<std::string> QtPlatform::ChooseFolder(const std::string& title,
                                                    const std::string& start) {
    ArrowScope arrow(hourglass_);
    const QString chosen = RunFileDialog(Q(title), Q(start), QString(), QFileDialog::AcceptOpen,
                                         QFileDialog::Directory, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

std::optional<std::string> QtPlatform::Input(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) {
    ArrowScope arrow(hourglass_);
    QInputDialog box(AskingWindow());
    box.setWindowTitle(Q(title));
    box.setLabelText(BoxText(prompt));
    box.setTextValue(Q(defaultText));
    // Cancelling gives nullopt, while an empty text confirmed with OK comes back as an empty
    // string; callers can tell the two apart.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

void QtPlatform::SetPointer(Pointer pointer) {
    const bool hourglass = pointer == Pointer::Hourglass;
    // Requests are not counted. A second Hourglass pushes nothing, and the first Default after it
    // brings the normal pointer back. Without this check a repeated request would leave one cursor
    // too many on Qt's stack, or pop one that was never pushed.
    if (hourglass == hourglass_) return;
    hourglass_ = hourglass;
    if (hourglass) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

CivilDate QtPlatform::Today() {
    const QDate d = QDate::currentDate();
    return CivilDate{d.year(), d.month(), d.day()};
}

void QtPlatform::ClipboardClear() { QGuiApplication::clipboard()->clear(); }

void QtPlatform::ClipboardSetText(const std::string& text) {
    // Other programs on this desktop expect LF line ends.
    QString native = Q(text);
    native.replace("\r\n", "\n");
    QGuiApplication::clipboard()->setText(native);
}

std::string QtPlatform::ClipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtPlatform::ClipboardSetImage(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image);
}

void QtPlatform::PrinterSetFont(const std::string& name, double pointSize) {
    // Only recorded; nothing is measured or drawn until PrinterEndDoc. A font item carries the
    // face name in its text field.
    job_.push_back({PrintItem::Kind::Font, Q(name), pointSize});
}

void QtPlatform::PrinterPrint(const std::string& text) {
    job_.push_back({PrintItem::Kind::Text, Q(text), 0});
}

void QtPlatform::PrinterNewPage() { job_.push_back({PrintItem::Kind::NewPage, {}, 0}); }

void QtPlatform::PrinterEndDoc() {
    // A job without items opens no preview. The list is emptied afterwards in either case, so the
    // next job starts from nothing.
    if (!job_.empty()) PreviewJob();
    job_.clear();
}

namespace {

QFont DeviceFont(const QString& face, double points, QPaintDevice& device) {
    QFont font(face);
    font.setPointSizeF(points);
    // Ties the font to the resolution of the device. At 1200 dots per inch 12 points are 200
    // device pixels, far more than on a screen, and measuring with a screen font would break lines
    // in the wrong places.
    return QFont(font, &device);
}

// The longest run of `line`, from `from` on, that fits `width` in `metrics`: up to and with its
// last blank that fits, else as many characters as fit (at least one, so the layout moves on).
qsizetype FittingLength(const QString& line, qsizetype from, const QFontMetricsF& metrics,
                        double width) {
    // Settles the common case with one measurement. An empty line also ends here, with length 0.
    if (metrics.horizontalAdvance(line.mid(from)) <= width) return line.size() - from;
    qsizetype fits = 0;
    qsizetype afterBlank = 0;
    for (qsizetype n = 1; from + n <= line.size(); ++n) {
        // Tries ever longer runs. If 9 characters of "aaa bbb ccc" fit, `fits` reaches 9 and
        // `afterBlank` 8, so the line breaks after "aaa bbb " and "ccc" follows on the next.
        if (metrics.horizontalAdvance(line.mid(from, n)) > width) break;
        fits = n;
        if (line.at(from + n - 1) == ' ') afterBlank = n;
    }
    if (from + fits >= line.size()) return fits;
    if (afterBlank > 0) return afterBlank;
    return std::max<qsizetype>(fits, 1);
}

// The longest line the job prints in `face`.
QString LongestLineIn(const std::vector<QtPlatform::PrintItem>& job, const QString& face) {
    using Kind = QtPlatform::PrintItem::Kind;
    QString longest;
    bool inFace = false;
    for (const QtPlatform::PrintItem& item : job) {
        // Each font item switches the flag on or off for the text after it. Text ahead of the
        // first font item is not counted.
        if (item.kind == Kind::Font) inFace = item.text == face;
        if (item.kind != Kind::Text || !inFace) continue;
        for (const QString& line : PrintLines(item.text.toStdString())) {
            // Compares character counts, not widths, which gives the widest line only because the
            // caller passes a fixed-width face.
            if (line.size() > longest.size()) longest = line;
        }
    }
    return longest;
}

// Where the next line of a job goes.
struct PageSpot {
    // Counted from 0; LayOutJob adds one to get the number of pages.
    int page = 0;
    double y = 0;  // top of the next line
};

// The lines of one print item from `spot` on, each broken to the width as it needs and on a new
// page where it would not fit the height.
void PlaceText(const QString& text, const QFontMetricsF& metrics, const QFont& font, double width,
               double height, PageSpot& spot, std::vector<QtPlatform::PlacedLine>& placed) {
    for (const QString& line : PrintLines(text.toStdString())) {
        qsizetype from = 0;
        // The body runs at least once, so an empty line is placed too and takes up its height.
        do {
            const qsizetype length = FittingLength(line, from, metrics, width);
            // The test for y > 0 lets a line taller than the page stay on a fresh page instead of
            // leaving an empty one before it. Only the line's own height has to fit, not the
            // spacing below: with height 12, spacing 13 and a page of 100, the line at 78 ends at
            // 90 and stays, while the one at 91 would end at 103 and moves on.
            if (spot.y > 0 && spot.y + metrics.height() > height) {
                ++spot.page;
                spot.y = 0;
            }
            placed.push_back({spot.page, spot.y, line.mid(from, length), font});
            spot.y += metrics.lineSpacing();
            from += length;
        } while (from < line.size());
    }
}

// The size, from `asked` down in half points, at which `line` in `face` fits `width`; never
// below the smallest fitted size.
double FittedPoints(double asked, const QString& face, const QString& line, QPaintDevice& device,
                    double width) {
    double points = asked;
    // Tries 10, 9.5, 9 and so on and stops at the first size that fits. An empty line fits at
    // once, so the asked size is kept. If even the smallest size is too wide, PlaceText breaks the
    // line.
    for (; points > QtPlatform::kSmallestFittedPoints; points -= 0.5) {
        const QFontMetricsF metrics(DeviceFont(face, points, device), &device);
        if (metrics.horizontalAdvance(line) <= width) break;
    }
    return std::max(points, QtPlatform::kSmallestFittedPoints);
}

}  // namespace

QtPlatform::PrintLayout QtPlatform::LayOutJob(const std::vector<PrintItem>& job,
                                              QPaintDevice& device, double width, double height) {
    // The fixed-width face's longest line over the whole job, so every block of a schedule
    // prints at one size.
    const QString fixedFace = QString::fromUtf8(kFixedWidthFace);
    const QString longestFixed = LongestLineIn(job, fixedFace);
    auto fitted = [&](double asked) {
        return FittedPoints(asked, fixedFace, longestFixed, device, width);
    };

    PrintLayout layout;
    // Applies to text printed before the job sets a font of its own.
    QFont font = DeviceFont("Times New Roman", 12, device);
    PageSpot spot;
    for (const PrintItem& item : job) {
        switch (item.kind) {
            case PrintItem::Kind::Font: {
                // Only the fixed-width face is shrunk, so that its columns stay on one line. Text
                // in other faces keeps its asked size and is broken where it is too wide.
                const bool fixed = item.text == fixedFace;
                font =
                    DeviceFont(item.text, fixed ? fitted(item.pointSize) : item.pointSize, device);
                break;
            }
            case PrintItem::Kind::NewPage:
                // Moves on even when the current page is still empty, so two new-page items in a
                // row leave a blank page.
                ++spot.page;
                spot.y = 0;
                break;
            case PrintItem::Kind::Text:
                PlaceText(item.text, QFontMetricsF(font, &device), font, width, height, spot,
                          layout.lines);
                break;
        }
    }
    layout.pages = spot.page + 1;
    return layout;
}

int QtPlatform::RenderJob(const std::vector<PrintItem>& job, QPagedPaintDevice& printer) {
    QPainter painter;
    // A device that cannot be painted on gives 0 pages, which SavePdf takes as failure. A job that
    // was rendered gives at least 1.
    if (!painter.begin(&printer)) return 0;
    // Measured in the target's own pixels each time, so a change of paper or orientation leads to
    // new line and page breaks.
    const PrintLayout layout =
        LayOutJob(job, printer, painter.device()->width(), painter.device()->height());
    int page = 0;
    for (const PlacedLine& line : layout.lines) {
        // Steps through every page in between, so pages without text come out blank and do not
        // vanish.
        for (; page < line.page; ++page) printer.newPage();
        painter.setFont(line.font);
        // drawText takes the baseline, while the layout stores the top of the line; the ascent is
        // the distance between them.
        painter.drawText(QPointF(0, line.top + QFontMetricsF(line.font, &printer).ascent()),
                         line.text);
    }
    // Pages the job asked for after its last line, empty.
    for (; page + 1 < layout.pages; ++page) printer.newPage();
    const int pages = layout.pages;
    painter.end();
    return pages;
}

void QtPlatform::PreviewJob() {
    ArrowScope arrow(hourglass_);
    // The preview runs an event loop and repaints from this copy, so changes to job_ meanwhile do
    // not reach it. The copy and the printer are declared before the preview because its handlers
    // refer to them and it must be destroyed first.
    const std::vector<PrintItem> job = job_;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Ferrowick report");
    QPrintPreviewDialog preview(&printer, AskingWindow());
    preview.setObjectName("PrintPreview");
    preview.resize(900, 700);
    FitInAvailableArea(&preview);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter* target) { RenderJob(job, *target); });
    NameForScreenReaders(preview);
    // Print is on the preview's own tool bar; a PDF file is one more button beside it.
    if (auto* bar = preview.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction("Save as PDF...");
        pdf->setObjectName("SaveAsPdf");
        QObject::connect(pdf, &QAction::triggered, &preview,
                         [this, &printer, &job] { SavePdf(job, printer); });
    }
    preview.exec();
}

void QtPlatform::SavePdf(const std::vector<PrintItem>& job, const QPrinter& layout) {
    // Without a database the real file system is used and the folder is empty, so the dialog
    // suggests plain "report.pdf".
    FileSystem& fs = db_ ? *db_->Fs : RealFileSystem();
    const std::filesystem::path dataDir = db_ ? db_->Dir : std::filesystem::path();
    const std::optional<std::string> name =
        SaveFileName("Save as PDF", (dataDir / "report.pdf").string(), "PDF files (*.pdf)");
    if (!name || name->empty()) return;
    QByteArray bytes;
    bool rendered = false;
    {
        // The PDF is built in memory and reaches the disk only as a whole, through
        // WriteExportFile. This block ends the writer and the buffer before the bytes are read.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Takes resolution and page layout from the preview's printer, so the PDF has the paper
        // and orientation the user sees there.
        writer.setResolution(layout.resolution());
        writer.setPageLayout(layout.pageLayout());
        writer.setTitle(layout.docName());
        rendered = RenderJob(job, writer) > 0;
    }
    std::error_code ec;
    if (rendered &&
        WriteExportFile(fs, dataDir, *name,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        ec))
        return;
    // The error code says something only if the write was attempted; when rendering failed, the
    // message goes without a reason.
    const std::string reason = rendered ? " (" + ec.message() + ")" : std::string();
    ShowStop("File Error attempting to create " + *name + "..ABORTED" + reason, "ERROR");
}

void QtPlatform::StartCalculator() {
    QStringList tried;
    const QString configured = Q(Setting(kCalculatorSetting, ""));
    if (!configured.trimmed().isEmpty()) {
        // Splits the setting into program and arguments, with quotes keeping blanks together. If
        // it does not start, the built-in names are tried next, and the final message lists the
        // setting first.
        QStringList args = QProcess::splitCommand(configured);
        const QString program = args.takeFirst();
        if (QProcess::startDetached(program, args)) return;
        tried << configured;
    }
    for (const QString& name : DefaultCalculators()) {
        tried << name;
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
    }
    Show(Message::Plain(
        "No desktop calculator could be started. Tried: " + tried.join(", ").toStdString() + "."));
}

std::optional<std::string> QtPlatform::SaveFileName(const std::string& title,
                                                    const std::string& suggested,
                                                    const std::string& filter) {
    const QString name = RunFileDialog(Q(title), Q(suggested), Q(filter), QFileDialog::AcceptSave,
                                       QFileDialog::AnyFile);
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> QtPlatform::OpenFileName(const std::string& title,
                                                    const std::string& start,
                                                    const std::string& filter) {
    const QString name = RunFileDialog(Q(title), Q(start), Q(filter), QFileDialog::AcceptOpen,
                                       QFileDialog::ExistingFile);
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

void QtPlatform::OpenManual() {
    const std::optional<QString> manual = FindManual();
    if (!manual) {
        Show(Message::Plain("The user manual manual.html was not found."));
        return;
    }
    // When there is no browser, or the desktop refuses the address, control falls through to the
    // built-in viewer.
    if (DesktopHasBrowser() && QDesktopServices::openUrl(QUrl::fromLocalFile(*manual))) return;
    OpenManualViewer(*manual);
}

namespace {

// The manual's text, read from `manual`; links stay inside the viewer.
QTextBrowser* CreateManualText(QWidget* viewer, const QString& manual) {
    auto* browser = new QTextBrowser(viewer);
    browser->setObjectName("ManualText");
    browser->setAccessibleName("User manual");
    browser->verticalScrollBar()->setAccessibleName("Manual, up and down");
    browser->horizontalScrollBar()->setAccessibleName("Manual, sideways");
    browser->setOpenExternalLinks(false);
    browser->setSource(QUrl::fromLocalFile(manual));
    return browser;
}

// A viewer closes as the desktop's own do.
void CloseOnDesktopKeys(QWidget* viewer) {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        // The shortcuts belong to the viewer and go with it. They call close(), so
        // WA_DeleteOnClose takes effect just as with the window's own close button.
        auto* shortcut = new QShortcut(keys, viewer);
        QObject::connect(shortcut, &QShortcut::activated, viewer, &QWidget::close);
    }
}

QWidget* CreateManualViewer(QWidget* parent, const QString& manual) {
    // Qt::Window makes it a window of its own although it may have a parent, which then deletes it
    // along with its other children.
    auto* viewer = new QWidget(parent, Qt::Window);
    viewer->setObjectName("ManualViewer");
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle("Ferrowick Help");
    viewer->resize(760, 600);
    QTextBrowser* browser = CreateManualText(viewer, manual);
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    CloseOnDesktopKeys(viewer);
    return viewer;
}

}  // namespace

void QtPlatform::OpenManualViewer(const QString& manual) {
    // A viewer that is still open is only brought to the front, so it keeps its place in the text,
    // and `manual` is not used.
    if (!manualViewer_) manualViewer_ = CreateManualViewer(AskingWindow(), manual);
    manualViewer_->show();
    manualViewer_->raise();
    manualViewer_->activateWindow();
}

std::string SavedSetting(std::string_view key, std::string_view defaultValue) {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    // A string_view need not end in a zero byte, so the lengths are passed along. The default
    // stands in only for a missing key; a setting stored as empty comes back empty.
    return settings
        .value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
               QString::fromUtf8(defaultValue.data(), static_cast<qsizetype>(defaultValue.size())))
        .toString()
        .toStdString();
}

std::string QtPlatform::Setting(std::string_view key, std::string_view defaultValue) {
    return SavedSetting(key, defaultValue);
}

void QtPlatform::SetSetting(std::string_view key, std::string_view value) {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    settings.setValue(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                      QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    // Writes the change out now, so that another process reading the settings can see it.
    settings.sync();
}

void QtPlatform::RunModal(QWidget& window) {
    ArrowScope arrow(hourglass_);
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->exec();
        return;
    }
    // Any other window: modal until it is hidden or destroyed.
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    struct HideWatcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* event) override {
            // Closing a window hides it as well, so this one event covers both ways of leaving.
            if (event->type() == QEvent::Hide) loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    window.installEventFilter(&watcher);
    // Ends the loop as well when the window is destroyed, since there would be nothing left to
    // wait for and RunModal would never return.
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Modality has to be set before show(), because Qt does not apply a change to a window that is
    // already visible.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec();
    if (guard) {
        guard->removeEventFilter(&watcher);
        // Makes the window non-modal again, so that a later plain show() does not block the other
        // windows.
        guard->setWindowModality(Qt::NonModal);
    }
}

// Returns to its caller: it tells the running event loops, nested ones included, to leave, and
// code after the call still runs.
void QtPlatform::EndProgram(int status) { QCoreApplication::exit(status); }

}  // namespace ferrow::ui
