// The main window. Its text box shows AppState's workspace document; the workspace buttons and
// the program change the text through the Workspace, so each change is one undo step.
#include "ui/mainmenu/mainmenu.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "editing/editorstate.h"
#include "storage/database.h"
#include "storage/datalock.h"
#include "text/textconv.h"
#include "ui/about/aboutform.h"
#include "ui/accessibility.h"
#include "ui/appstate.h"
#include "ui/datarec/datarec.h"
#include "ui/dirform/dirform.h"
#include "ui/export/exportcommands.h"
#include "ui/icons.h"
#include "ui/loantools/loantoolcommands.h"
#include "ui/mainmenu/programkeys.h"
#include "ui/mainmenu/windowsize.h"
#include "ui/output/outputselection.h"
#include "ui/payoffplan/payoffplancommand.h"
#include "ui/reports/reportcommands.h"
#include "ui/twips.h"
#include "ui/welcome/welcome.h"
#include "ui/workspaceface.h"

namespace ferrow::ui {
namespace {

constexpr const char* kCaption = "QfeN";
constexpr const char* kOwnerSeparator = "   -  ";
// How long the start waits for the display to show the main window before it goes on.
constexpr int kFirstPaintLimitMs = 100;
// How long the window stands at a new size before the size is kept.
constexpr int kKeepSizeDelayMs = 1000;

QPushButton* Placed(QPushButton* button, const char* name, int left, int top, int width,
                    int height) {
    button->setObjectName(name);
    Place(button, left, top, width, height);
    button->setFont(ButtonFont());
    button->setAutoDefault(false);
    return button;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width, int height) {
    return Placed(new QPushButton(caption, parent), name, left, top, width, height);
}

// The room a QLineEdit gives its text: inside its frame, less its own margin of about two
// pixels on each side.
int TextRoom(const QLineEdit* box) {
    return box->contentsRect().width() - 2 * 2 -
           2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

// The menu bar's style, but with the items after a separator at the bar's right end.
class HelpAtRightEnd : public QProxyStyle {
  public:
    explicit HelpAtRightEnd(QObject* owner) : QProxyStyle(nullptr) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DrawMenuBarSeparator) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Until `window`, just shown, has been painted (or for at most `limitMs`, for a window the
// display never shows). A key press or click waits for the next loop; socket notifiers, which
// the desktop's usual event dispatcher runs whatever the flag says, may not (a signal).
void WaitForFirstPaint(QWidget& window, int limitMs) {
    if (!window.isVisible()) return;
    struct PaintWatcher : QObject {
        QEventLoop* loop = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            // Queued: the loop ends once this paint has reached the screen.
            if (event->type() == QEvent::Paint)
                QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
            return false;
        }
    };
    QEventLoop loop;
    PaintWatcher watcher;
    watcher.loop = &loop;
    window.installEventFilter(&watcher);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    window.removeEventFilter(&watcher);
}

QLineEdit* TextBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    Place(box, left, top, width, height);
    return box;
}

}  // namespace

MainMenu::MainMenu(AppState& state, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      workspaceActions_(state.workspace, state.platform),
      // A modeless editor still holds what the user typed; it is stored as "* OK *" stores it,
      // so the save takes it along (the window's close button would ask about a new record).
      shutdown_(state,
                [this] {
                    if (dataRec_->isVisible()) dataRec_->StoreAndClose();
                }),
      folders_(state, shutdown_) {
    InstallAccessibility();
    setObjectName("MainMenu");
    setWindowTitle(kCaption);
    setWindowIcon(ProgramIcon());
    BuildControls();
    BuildMenus();
    SetTabOrder();
    NameForScreenReaders();
    RestoreSize();
    SetFixedWidthWorkspace(state_.platform.Setting(kFixedWidthSetting, "0") == "1");
    dataRec_ = new DataRec(state_, this);
    dataRec_->setWindowFlag(Qt::Window);
    connect(dataRec_, &DataRec::Closed, this, [this] {
        UpdatePanel();
        buffer_->setFocus();
    });
    connect(dataRec_, &DataRec::PurgeRequested, this, &MainMenu::PurgeAll);
    connect(dataRec_, &DataRec::ActiveRecordChanged, this, &MainMenu::UpdatePanel);
    connect(&state_.workspace, &Workspace::SelectionMoved, this, &MainMenu::ShowWorkspaceSelection);
    connect(&state_.workspace, &Workspace::Appended, this, &MainMenu::ShowAddedText);
    move(Px(405), Px(975));
    ReportCommands* commands = ReportCommands::Install(*this, state_);
    connect(commands, &ReportCommands::ProgressShown, processingYear_, &QLineEdit::setText);
    connect(commands, &ReportCommands::ReturnFocus, this, &MainMenu::TakeFocusBack);
    ExportCommands::Install(*this, state_);
    connect(LoanToolCommands::Install(*this, state_), &LoanToolCommands::ReturnFocus, this,
            &MainMenu::TakeFocusBack);
    PayoffPlanCommand::Install(*this, state_);
    new ProgramKeys([this] { EndProgram(); }, this);
}

// The document belongs to the workspace, which outlives this window.
MainMenu::~MainMenu() { buffer_->setDocument(nullptr); }

// The client area as the window was designed, in twips: the hint and the progress line at the
// top, the workspace with its buttons at the left, the Active Record frame and Exit below.
void MainMenu::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName("MainMenuClient");
    // Designed for this size, which is also the smallest; the workspace takes what it grows.
    central->setMinimumSize(Px(9030), Px(5685));
    central->resize(central->minimumSize());
    Colour(central, kTeal, kBlue);
    central->setFont(Font("Courier", 12));
    setCentralWidget(central);
    BuildTopLine(central);
    BuildWorkspace(central);
    BuildWorkspaceButtons(central);
    BuildActiveRecordFrame(central);
    BuildExitButton(central);
    auto* growing = new GrowingClient(central);
    growing->Add(buffer_, GrowingClient::Follow::Grows);
    growing->Add(picture2_, GrowingClient::Follow::Right);
    growing->Add(frame1_, GrowingClient::Follow::Bottom);
    growing->Add(central->findChild<QPushButton*>("Exit"), GrowingClient::Follow::BottomRight);
}

void MainMenu::RestoreSize() {
    const QSize designed = minimumSizeHint();
    WindowPlace place{designed, false};
    if (const auto kept =
            ParseWindowPlace(state_.platform.Setting(kWindowSizeSetting, ""), designed)) {
        place = *kept;
        // A size kept on a larger screen fits this one.
        if (const QScreen* shown = screen())
            place.size = place.size.boundedTo(shown->availableSize()).expandedTo(designed);
    }
    resize(place.size);
    // Shown maximised when it was left so; restored, it takes the size above.
    if (place.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    keptPlace_ = place;
    // Resizing by its edges is many steps: the size is kept once they are over.
    keepSizeTimer_ = new QTimer(this);
    keepSizeTimer_->setSingleShot(true);
    keepSizeTimer_->setInterval(kKeepSizeDelayMs);
    connect(keepSizeTimer_, &QTimer::timeout, this, &MainMenu::KeepSize);
}

void MainMenu::KeepSize() {
    keepSizeTimer_->stop();
    const bool maximized = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const WindowPlace place{maximized ? normalGeometry().size() : size(), maximized};
    // Only a change is written: a run that leaves the size alone does not touch the file.
    if (place == keptPlace_) return;
    keptPlace_ = place;
    state_.platform.SetSetting(kWindowSizeSetting, WindowPlaceText(place));
}

void MainMenu::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (keepSizeTimer_ && isVisible()) keepSizeTimer_->start();
}

// "Select an Option above", the year being processed and the calculator's picture.
void MainMenu::BuildTopLine(QWidget* central) {
    selMsg_ = new QLabel("Select an Option above", central);
    selMsg_->setObjectName("SelMsg");
    Place(selMsg_, 2760, 120, 3420, 375);
    Colour(selMsg_, kYellow, kBlue);
    selMsg_->setFont(Font("Times New Roman", 18));
    selMsg_->setAlignment(Qt::AlignCenter);
    selMsg_->hide();

    processingYear_ = TextBox(central, "ProcessingYear", 3015, 540, 2655, 285);
    Colour(processingYear_, kTeal, Qt::white);
    processingYear_->setFrame(false);
    processingYear_->setReadOnly(true);
    processingYear_->setAlignment(Qt::AlignCenter);
    processingYear_->setFont(Font("Courier", 10));

    picture2_ = new QLabel(central);
    picture2_->setObjectName("Picture2");
    Place(picture2_, 8640, 0, 375, 495);
    Colour(picture2_, kTeal);
    picture2_->setPixmap(CalculatorPixmap(Px(375) - 2, Px(495) - 2));
    picture2_->setAlignment(Qt::AlignCenter);
    picture2_->setCursor(Qt::PointingHandCursor);
    picture2_->setToolTip("Calculator");
    picture2_->installEventFilter(this);
}

// The text box Buffer over the workspace's document, its cursor followed by the workspace.
void MainMenu::BuildWorkspace(QWidget* central) {
    buffer_ = new QPlainTextEdit(central);
    buffer_->setObjectName("Buffer");
    buffer_->setDocument(state_.workspace.Document());
    const auto follow = [this] { state_.workspace.SetCursor(buffer_->textCursor()); };
    connect(buffer_, &QPlainTextEdit::cursorPositionChanged, this, follow);
    connect(buffer_, &QPlainTextEdit::selectionChanged, this, follow);
    Place(buffer_, 840, 840, 7815, 3660);
    Colour(buffer_, kLightGrey, Qt::black);
    buffer_->setFont(WorkspaceFont(false));
    buffer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    buffer_->setTabChangesFocus(true);
}

// The column of buttons left of the workspace; each gives the workspace the focus back.
void MainMenu::BuildWorkspaceButtons(QWidget* central) {
    struct WorkspaceButton {
        const char* name;
        const char* caption;
        int top, height;
        void (WorkspaceActions::*action)();
    };
    static constexpr WorkspaceButton kButtons[] = {
        {"ClearButton", "Clear", 960, 720, &WorkspaceActions::Clear},
        {"CutButton", "Cut", 1800, 345, &WorkspaceActions::Cut},
        {"CopyButton", "Copy", 2280, 345, &WorkspaceActions::Copy},
        {"PasteButton", "Paste", 2760, 345, &WorkspaceActions::Paste},
        {"DeleteButton", "Delete", 3240, 345, &WorkspaceActions::Delete},
    };
    for (const WorkspaceButton& b : kButtons) {
        connect(Button(central, b.name, b.caption, 0, b.top, 735, b.height), &QPushButton::clicked,
                this, [this, action = b.action] {
                    (workspaceActions_.*action)();
                    buffer_->setFocus();
                });
    }
    connect(Button(central, "CreateReportButton", "Report", 0, 3720, 735, 735),
            &QPushButton::clicked, this, &MainMenu::CreateReport);
}

// "Active Record": Edit, the active loan's title and number, Previous and Next.
void MainMenu::BuildActiveRecordFrame(QWidget* central) {
    frame1_ = new QGroupBox("Active Record", central);
    frame1_->setObjectName("Frame1");
    Place(frame1_, 840, 4560, 3615, 1005);
    Colour(frame1_, kTeal, kBlue);
    // The style's own frame is a faint line in a shade of the teal, drawn well below the top;
    // the designed one is a plain line in the text colour, through the middle of the caption.
    frame1_->setStyleSheet(
        "QGroupBox#Frame1 { border: 1px solid rgb(0,0,255); margin-top: 0.5em;"
        " background-color: rgb(0,128,128); }"
        "QGroupBox#Frame1::title { subcontrol-origin: margin; left: 6px; padding: 0 2px;"
        " color: rgb(0,0,255); }");

    connect(Button(frame1_, "Command1", "Edit", 90, 270, 825, 600), &QPushButton::clicked, this,
            &MainMenu::EditRecord);
    activeTitle_ = TextBox(frame1_, "ActiveTitle", 1080, 270, 2295, 360);
    Colour(activeTitle_, kLightYellow, kBlue);
    activeTitle_->setReadOnly(true);
    // The window's own face, as the number beside it: a title too long for the box is shortened
    // with "…" (UpdatePanel), not drawn in a smaller face.
    // Previous and Next store the editor's boxes: pressed by an assistive tool, they act before
    // the tool's next request (a box's text meant for the record they lead to).
    connect(Placed(new ActionButton("Previous", frame1_), "PreviousButton", 1080, 600, 870, 285),
            &QPushButton::clicked, this, &MainMenu::PreviousRecord);
    activeNumber_ = TextBox(frame1_, "ActiveNumber", 1920, 600, 615, 360);
    Colour(activeNumber_, kLightYellow, kBlue);
    activeNumber_->setReadOnly(true);
    connect(Placed(new ActionButton("Next", frame1_), "NextButton", 2520, 600, 870, 285),
            &QPushButton::clicked, this, &MainMenu::NextRecord);
}

void MainMenu::BuildExitButton(QWidget* central) {
    QPushButton* exitButton = Button(central, "Exit", "Exit", 7200, 4560, 1335, 975);
    Colour(exitButton, QColor(0, 192, 0), Qt::black);
    // The style paints buttons with a light gradient of its own whatever the palette says; the
    // designed button is plain green.
    exitButton->setStyleSheet(
        "QPushButton#Exit { background-color: rgb(0,192,0); color: black;"
        " border: 2px outset rgb(0,150,0); }"
        "QPushButton#Exit:pressed { border-style: inset; }"
        "QPushButton#Exit:focus { border-color: rgb(0,0,0); }");
    connect(exitButton, &QPushButton::clicked, this, &MainMenu::EndProgram);
}

QAction* MainMenu::AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = caption == "-" ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

void MainMenu::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MenuBar");
    BuildFileMenu(bar);
    BuildDetailsMenu(bar);
    BuildReportsMenu(bar);
    BuildFinanceMenu(bar);
    BuildOptionsMenu(bar);
    BuildHelpMenu(bar);
}

void MainMenu::BuildFileMenu(QMenuBar* bar) {
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("test");
    connect(AddItem(file, "EditDir", "&Directory of Records"), &QAction::triggered, this,
            &MainMenu::ShowDirectory);
    AddItem(file, "EditDash1", "-");
    connect(AddItem(file, "EditGoTo", "&Go To Specific Record"), &QAction::triggered, this,
            &MainMenu::GoToRecord);
    connect(AddItem(file, "EditPurge", "&Purge All Loan Records"), &QAction::triggered, this,
            &MainMenu::PurgeAll);
    AddItem(file, "FileExportDash", "-");
    AddItem(file, "FileExportSchedule", "Export &Schedule as CSV...");
    AddItem(file, "FileExportLoans", "Export &Loans as CSV...");
    AddItem(file, "FileImportLoans", "&Import Loans from CSV...");
    AddItem(file, "FileDash3", "-");
    QAction* print = AddItem(file, "FilePrint", "P&rint Workspace...");
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &MainMenu::PrintWorkspace);
    QAction* saveAs = AddItem(file, "FileSaveAs", "Save Workspace &As...");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, &MainMenu::SaveWorkspace);
    AddItem(file, "EditD2", "-");
    QAction* exitItem = AddItem(file, "ExitExit", "E&xit");
    exitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Ctrl+Q ends the run from every window of the program, not only from this one.
    exitItem->setShortcutContext(Qt::ApplicationShortcut);
    connect(exitItem, &QAction::triggered, this, &MainMenu::EndProgram);
}

// The report items of Details, Reports and Finance are connected by ReportCommands and the
// other command classes, which find them by name.
void MainMenu::BuildDetailsMenu(QMenuBar* bar) {
    QMenu* details = bar->addMenu("&Details");
    details->setObjectName("Details");
    connect(AddItem(details, "EditEdt", "&Edit Record"), &QAction::triggered, this,
            &MainMenu::EditRecord);
    AddItem(details, "DetailDash1", "-");
    AddItem(details, "FullDetail", "Show &Full Detail");
    AddItem(details, "AmortPayment", "&Show Payment");
    AddItem(details, "AmortBalloon", "&Balloon Payment");
    AddItem(details, "AmortRemaining", "&Remaining Balance");
}

void MainMenu::BuildReportsMenu(QMenuBar* bar) {
    QMenu* reports = bar->addMenu("&Reports");
    reports->setObjectName("Report");
    AddItem(reports, "ReportsYearly", "Yearly &Amortization Schedule");
    AddItem(reports, "Yearly_Summary", "Yearly &Summary");
    AddItem(reports, "ReportsDash1", "-");
    AddItem(reports, "ReportsCost", "&Cost of Loan");
    AddItem(reports, "ReportsEquity", "&Equity vs Balance");
    AddItem(reports, "ReportsRate", "&Mortgage Rate Comparisions");
    AddItem(reports, "ReportsPrePayment", "&PrePayment Analysis");
    AddItem(reports, "ReportsBalanceChart", "&Balance Chart");
    AddItem(reports, "YearlyDash2", "-");
    QMenu* graphs = reports->addMenu("&Graphs");
    graphs->setObjectName("GraphOptionsMenu");
    graphs->menuAction()->setObjectName("GraphOptions");
    AddItem(graphs, "GCost", "&Cost of Loan");
    AddItem(graphs, "GEstValue", "&Estimated Value");
    AddItem(graphs, "GPrepayment", "&PrePayment Savings");
}

void MainMenu::BuildFinanceMenu(QMenuBar* bar) {
    // "F" is File's access key; Finance takes its "n".
    QMenu* finance = bar->addMenu("Fi&nance");
    finance->setObjectName("Finance");
    AddItem(finance, "FutureValue", "Find &Future Value");
    AddItem(finance, "PresentValue", "Find &Present Value");
    AddItem(finance, "InterestRate", "Find &Interest Rate");
    AddItem(finance, "FinanceDash1", "-");
    AddItem(finance, "LoanSolver", "Loan &Solver...");
    AddItem(finance, "WhatIf", "&What If...");
    AddItem(finance, "PayoffPlan", "Pay&off Plan...");
}

void MainMenu::BuildOptionsMenu(QMenuBar* bar) {
    QMenu* options = bar->addMenu("&Options");
    options->setObjectName("Options");
    connect(AddItem(options, "OptionsCalc", "&Calculator"), &QAction::triggered, this,
            &MainMenu::StartCalculator);
    connect(AddItem(options, "OptionsOwner", "Owner &Name..."), &QAction::triggered, this,
            &MainMenu::SetOwnerName);
    connect(AddItem(options, "OptionsDataFolder", "Data &Folder..."), &QAction::triggered, this,
            &MainMenu::ChooseDataFolder);
    QAction* fixedWidth = AddItem(options, "OptionsFixedWidth", "Fi&xed-width Workspace");
    fixedWidth->setCheckable(true);
    connect(fixedWidth, &QAction::toggled, this, [this](bool on) {
        SetFixedWidthWorkspace(on);
        state_.platform.SetSetting(kFixedWidthSetting, on ? "1" : "0");
    });
}

void MainMenu::BuildHelpMenu(QMenuBar* bar) {
    // "&Help" sits at the right end of the bar: in the same bar, after a separator that the
    // bar's style takes as the start of its right end, so screen readers find it with the rest.
    bar->setStyle(new HelpAtRightEnd(bar));
    bar->addSeparator()->setObjectName("HelpSeparator");
    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("Help");
    QAction* manual = AddItem(help, "LoanHelp", "&Ferrowick Help");
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    // The item sits in a bar of its own; its key must work in every window of the program (the
    // editor, the directory, a chart), not only in this one.
    manual->setShortcutContext(Qt::ApplicationShortcut);
    addAction(manual);
    connect(manual, &QAction::triggered, this, &MainMenu::OpenManual);
    AddItem(help, "helpdash", "-");
    connect(AddItem(help, "About", "&About..."), &QAction::triggered, this, &MainMenu::ShowAbout);
}

void MainMenu::NameForScreenReaders() {
    struct Reading {
        const char* control;
        const char* name;
        const char* description;
    };
    // Both record boxes sit under the "Active Record" caption, which would be all they read.
    static constexpr Reading kReadings[] = {
        {"Buffer", "Report workspace",
         "The reports' text. Edit it here; Report sends it to the printer or a file."},
        {"ProcessingYear", "Year being processed", "Progress of the yearly schedule"},
        {"Picture2", "Calculator", "Starts the desktop calculator"},
        {"ActiveTitle", "Active loan title", "Title of the loan the reports are about"},
        {"ActiveNumber", "Active record number", "Number of the loan the reports are about"},
        {"Command1", "Edit", "Opens or closes the loan record editor"},
        {"Exit", "Exit", "Saves the loans and ends the program"},
    };
    for (const Reading& r : kReadings) {
        QWidget* w = centralWidget()->findChild<QWidget*>(r.control);
        w->setAccessibleName(r.name);
        w->setAccessibleDescription(r.description);
    }
    buffer_->verticalScrollBar()->setAccessibleName("Workspace, up and down");
    buffer_->horizontalScrollBar()->setAccessibleName("Workspace, sideways");
}

void MainMenu::SetTabOrder() {
    QWidget* central = centralWidget();
    auto find = [central](const char* name) { return central->findChild<QWidget*>(name); };
    for (const char* name : {"SelMsg", "Frame1", "Picture2"})
        find(name)->setFocusPolicy(Qt::NoFocus);
    const char* order[] = {"Buffer",         "ClearButton", "ProcessingYear", "CreateReportButton",
                           "CutButton",      "PasteButton", "CopyButton",     "DeleteButton",
                           "PreviousButton", "NextButton",  "ActiveTitle",    "ActiveNumber",
                           "Command1",       "Exit"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(find(order[i - 1]), find(order[i]));
}

DirForm* MainMenu::DirectoryWindow() const { return dirForm_; }

AboutForm* MainMenu::AboutWindow() const { return aboutForm_; }

QAction* MainMenu::Action(const QString& name) const { return findChild<QAction*>(name); }

bool MainMenu::Open() {
    // Before any window shows or any file is read: a second program on the same folder goes
    // away without touching it.
    if (!folders_.Lock(state_.db.Dir, state_.dataLock, LockMoment::Start)) return false;
    show();
    // The window on screen before Welcome is built and the loans are read: it is not left
    // standing unpainted meanwhile, and Welcome comes up over a drawn window.
    WaitForFirstPaint(*this, kFirstPaintLimitMs);
    // A signal or a logout meanwhile has ended the run, with nothing read that could be saved.
    if (shutdown_.HasEnded()) return true;
    // An ending during the opening's questions (the recovery question) waits for it to finish.
    shutdown_.OpeningFolder();
    Welcome welcome(state_, this);
    if (!welcome.OpenDatabase()) return false;
    shutdown_.FolderOpened();
    if (shutdown_.HasEnded()) return true;
    state_.platform.RunModal(welcome);
    UpdateCaption();
    UpdatePanel();
    UpdateFolderHint();
    activateWindow();
    buffer_->setFocus();
    return true;
}

// --- Workspace ---------------------------------------------------------------------------

void MainMenu::ShowWorkspaceSelection(bool reveal) {
    QScrollBar* vertical = buffer_->verticalScrollBar();
    QScrollBar* horizontal = buffer_->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    // The view finds a caret by laying out its blocks from the top line down, up to three
    // screenfuls of them, and a caret at the end of a long report is scrolled to from there. Far
    // below the view, the top goes first to just above the caret, unseen: the caret is still
    // below the view, which scrolls to it as before, having laid out only what it shows. A view
    // not yet shown knows no screenful (a page step of 0) and is left to itself.
    const QTextCursor& caret = state_.workspace.Cursor();
    const int caretLine = caret.block().firstLineNumber();
    const int screenful = vertical->pageStep();
    if (reveal && screenful > 0 && caretLine > top + 2 * screenful) {
        QWidget* view = buffer_->viewport();
        view->setUpdatesEnabled(false);
        vertical->setValue(caretLine - screenful - 1);
        view->setUpdatesEnabled(true);
    }
    buffer_->setTextCursor(caret);
    if (reveal) {
        buffer_->ensureCursorVisible();
    } else {
        vertical->setValue(top);
        horizontal->setValue(left);
    }
}

void MainMenu::ShowAddedText(int position) {
    const QTextBlock first = buffer_->document()->findBlock(position);
    if (!first.isValid()) return;
    // The view counts in laid-out lines; a wrapped line before the new text counts as several.
    buffer_->verticalScrollBar()->setValue(first.firstLineNumber());
    buffer_->horizontalScrollBar()->setValue(0);
}

void MainMenu::TakeFocusBack() {
    activateWindow();
    QWidget* focus = focusWidget();
    (focus ? focus : buffer_)->setFocus();
}

OutputSelection& MainMenu::EnsureOutputDialog() {
    if (!outputSelection_) outputSelection_ = new OutputSelection(state_, this);
    return *outputSelection_;
}

void MainMenu::CreateReport() {
    EnsureOutputDialog().Prepare();
    state_.platform.RunModal(EnsureOutputDialog());
    buffer_->setFocus();
}

void MainMenu::PrintWorkspace() {
    EnsureOutputDialog().Send(OutputSelection::Device::Printer);
    buffer_->setFocus();
}

void MainMenu::SaveWorkspace() {
    EnsureOutputDialog().Send(OutputSelection::Device::DiskFile);
    buffer_->setFocus();
}

// --- Caption and panel -----------------------------------------------------------------

void MainMenu::UpdatePanel() {
    const EditorState& editor = state_.editor;
    activeNumber_->setText(QString::fromStdString(NumberToText(editor.ActiveRecord())));
    // With no active loan (an empty or purged file) the buffer may still hold an old record.
    const QString title = editor.HasActiveRecord()
                              ? QString::fromStdString(editor.Loan().Title.Trimmed())
                              : QString();
    const QString shown = QFontMetrics(activeTitle_->font())
                              .elidedText(title, Qt::ElideRight, TextRoom(activeTitle_));
    activeTitle_->setText(shown);
    activeTitle_->setCursorPosition(0);
    // The whole title where the box shows only its start.
    activeTitle_->setToolTip(shown == title ? QString() : title);
    activeTitle_->setAccessibleDescription(
        shown == title ? QString("Title of the loan the reports are about") : title);
    emit ActiveRecordShown();
}

void MainMenu::UpdateFolderHint() {
    const QString hint = "Loans in " + QString::fromStdString(state_.db.Dir.string());
    frame1_->setToolTip(hint);
    frame1_->setAccessibleDescription(hint);
}

void MainMenu::UpdateCaption() {
    setWindowTitle(QString(kCaption) + kOwnerSeparator + QString::fromStdString(state_.ownerName));
}

// --- Record navigation -------------------------------------------------------------------

bool MainMenu::StoreVisibleEditor() {
    // A new record is stored as a stored record's edits are, then the move goes on from it;
    // only a new record with nothing typed into it is left unstored, as there is nothing to lose.
    if (!dataRec_->isVisible()) return true;
    return dataRec_->StoreBeforeLeaving();
}

void MainMenu::NextRecord() { StepTo(Step::Next); }

void MainMenu::PreviousRecord() { StepTo(Step::Previous); }

void MainMenu::StepTo(Step step) {
    switch (state_.editor.Go(step, [this] { return StoreVisibleEditor(); })) {
        case MoveResult::StoreFailed:
            return;
        case MoveResult::Stayed:
            UpdatePanel();  // a new record stored just now may be the last one
            return;
        case MoveResult::Moved:
            break;
    }
    {
        HourglassScope hourglass(state_.platform);
        dataRec_->ShowRecordInEditor();
        UpdatePanel();
    }
    buffer_->setFocus();
}

void MainMenu::GoToRecord() {
    const std::optional<std::string> reply =
        state_.platform.Input("Which Record Number ?", "Go To...", "");
    const double value = reply ? NumericValue(*reply) : 0.0;
    if (value == 0) return;
    if (value < 1 || value > state_.editor.RecordCount()) {
        state_.platform.ShowStop("Invalid Record Number Entered!", "ERROR");
        return;
    }
    const std::int32_t number = RoundHalfEvenToInt32(value);
    if (state_.editor.GoTo(number, [this] { return StoreVisibleEditor(); }) != MoveResult::Moved)
        return;
    dataRec_->ShowModeless();
}

void MainMenu::EditRecord() {
    state_.platform.SetPointer(Pointer::Hourglass);
    if (dataRec_->isVisible()) {
        if (StoreVisibleEditor()) dataRec_->hide();
    } else {
        dataRec_->ShowModal();
    }
    state_.platform.SetPointer(Pointer::Default);
}

void MainMenu::ShowDirectory() {
    if (!dirForm_) {
        dirForm_ = new DirForm(state_, this);
        connect(dirForm_, &DirForm::RecordChosen, this, &MainMenu::ShowChosenRecord);
    }
    dirForm_->show();
    dirForm_->raise();
    dirForm_->activateWindow();
}

void MainMenu::ShowChosenRecord(int number) {
    // What the user typed into an editor on screen is stored before it goes.
    if (state_.editor.GoTo(number, [this] { return StoreVisibleEditor(); }) != MoveResult::Moved)
        return;
    if (dataRec_->isVisible()) {
        dataRec_->hide();
        // The chosen record is the active one from now on, also for the next report.
        dataRec_->ShowRecordInEditor();
    } else {
        dataRec_->ShowModeless();
        if (dirForm_) dirForm_->hide();
    }
}

void MainMenu::PurgeAll() {
    if (!PurgeAllData(state_.db, state_.platform)) return;
    // The editor would otherwise go on showing, and later store, a record that is gone; the
    // directory and the chart would go on describing loans that are gone.
    CloseLoanWindows();
    UpdatePanel();
}

void MainMenu::CloseLoanWindows() {
    if (dataRec_->isVisible()) dataRec_->hide();
    if (dirForm_) dirForm_->close();
    if (auto* chart = findChild<QWidget*>("PieChart", Qt::FindDirectChildrenOnly)) chart->close();
    if (auto* chart = findChild<QWidget*>("BalanceChart", Qt::FindDirectChildrenOnly))
        chart->close();
    // The payoff plan lists the folder's loans.
    for (const char* name : {"PayoffPlan", "PayoffChart"}) {
        if (auto* window = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) window->close();
    }
}

// --- Outside programs, about and owner -----------------------------------------------------

void MainMenu::StartCalculator() { state_.platform.StartCalculator(); }

void MainMenu::OpenManual() { state_.platform.OpenManual(); }

void MainMenu::ShowAbout() {
    if (!aboutForm_) aboutForm_ = new AboutForm(this);
    aboutForm_->show();
    aboutForm_->raise();
    aboutForm_->activateWindow();
}

void MainMenu::SetOwnerName() {
    const std::optional<std::string> name =
        state_.platform.Input("For whom are the reports produced?", "Owner Name", state_.ownerName);
    if (!name) return;
    state_.ownerName = *name;
    state_.platform.SetSetting(kOwnerSetting, state_.ownerName);
    UpdateCaption();
}

// --- The data folder -----------------------------------------------------------------------

void MainMenu::ChooseDataFolder() {
    const std::optional<std::string> reply =
        state_.platform.ChooseFolder("Data Folder", state_.db.Dir.string());
    if (!reply || reply->empty()) return;
    const DataFolderSwitch::Window window{[this] { return StoreVisibleEditor(); },
                                          [this] { CloseLoanWindows(); }};
    if (!folders_.SwitchTo(*reply, window)) return;
    dataRec_->ShowRecordInEditor();
    UpdatePanel();
    UpdateFolderHint();
    buffer_->setFocus();
}

void MainMenu::SetFixedWidthWorkspace(bool on) {
    state_.fixedWidthWorkspace = on;
    buffer_->setFont(WorkspaceFont(on));
    // Report columns line up only on whole lines: a fixed-width line scrolls sideways instead
    // of wrapping.
    buffer_->setLineWrapMode(on ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    if (QAction* item = Action("OptionsFixedWidth"); item && item->isChecked() != on) {
        const QSignalBlocker quiet(item);
        item->setChecked(on);
    }
}

// --- Ending --------------------------------------------------------------------------------

bool MainMenu::EndProgram() {
    if (!HasEnded()) KeepSize();
    return shutdown_.End();
}

void MainMenu::SaveOnShutdown() {
    if (!HasEnded()) KeepSize();
    shutdown_.EndWithoutAsking();
}

void MainMenu::closeEvent(QCloseEvent* event) {
    // The help system needs no telling: the manual is an ordinary document of the desktop.
    if (EndProgram()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainMenu::changeEvent(QEvent* event) {
    // The hint shows while the window is the active one.
    if (event->type() == QEvent::ActivationChange) selMsg_->setVisible(isActiveWindow());
    QMainWindow::changeEvent(event);
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture2_ && event->type() == QEvent::MouseButtonRelease) {
        StartCalculator();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace ferrow::ui
