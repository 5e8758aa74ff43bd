// The main window. Its text box shows AppState's workspace document; the workspace buttons and
// the program change the text through the Workspace, so each change is one undo step.
#include "ui/mainmenu/mainmenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "text/textconv.h"
#include "storage/database.h"
#include "ui/about/aboutform.h"
#include "ui/appstate.h"
#include "ui/datarec/datarec.h"
#include "ui/dirform/dirform.h"
#include "ui/exitform/exitform.h"
#include "ui/export/exportcommands.h"
#include "ui/icons.h"
#include "ui/output/outputselection.h"
#include "ui/reports/reportcommands.h"
#include "ui/twips.h"
#include "ui/welcome/welcome.h"

namespace ferrow::ui {
namespace {

constexpr const char* kCaption = "QfeN";
constexpr const char* kOwnerSeparator = "   -  ";

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    Place(button, left, top, width, height);
    button->setFont(ButtonFont());
    button->setAutoDefault(false);
    return button;
}

QLineEdit* TextBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    Place(box, left, top, width, height);
    return box;
}

}  // namespace

MainMenu::MainMenu(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName("MainMenu");
    setWindowTitle(kCaption);
    setWindowIcon(ProgramIcon());
    BuildControls();
    BuildMenus();
    SetTabOrder();
    dataRec_ = new DataRec(state_, this);
    dataRec_->setWindowFlag(Qt::Window);
    connect(dataRec_, &DataRec::Closed, this, [this] {
        UpdatePanel();
        buffer_->setFocus();
    });
    connect(dataRec_, &DataRec::PurgeRequested, this, &MainMenu::PurgeAll);
    connect(&state_.workspace, &Workspace::SelectionMoved, this,
            &MainMenu::ShowWorkspaceSelection);
    move(Px(405), Px(975));
    ReportCommands* commands = ReportCommands::Install(*this, state_);
    connect(commands, &ReportCommands::ProgressShown, processingYear_, &QLineEdit::setText);
    connect(commands, &ReportCommands::ReturnFocus, this, &MainMenu::TakeFocusBack);
    ExportCommands::Install(*this, state_);
}

// The document belongs to the workspace, which outlives this window.
MainMenu::~MainMenu() { buffer_->setDocument(nullptr); }

void MainMenu::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName("MainMenuClient");
    central->setFixedSize(Px(9030), Px(5685));
    Colour(central, kTeal, kBlue);
    central->setFont(Font("Courier", 12));
    setCentralWidget(central);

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

    buffer_ = new QPlainTextEdit(central);
    buffer_->setObjectName("Buffer");
    buffer_->setDocument(state_.workspace.Document());
    const auto follow = [this] { state_.workspace.SetCursor(buffer_->textCursor()); };
    connect(buffer_, &QPlainTextEdit::cursorPositionChanged, this, follow);
    connect(buffer_, &QPlainTextEdit::selectionChanged, this, follow);
    Place(buffer_, 840, 840, 7815, 3660);
    Colour(buffer_, kLightGrey, Qt::black);
    buffer_->setFont(Font("Times New Roman", 9));
    buffer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    buffer_->setTabChangesFocus(true);

    connect(Button(central, "ClearButton", "Clear", 0, 960, 735, 720), &QPushButton::clicked, this,
            &MainMenu::ClearWorkspace);
    connect(Button(central, "CutButton", "Cut", 0, 1800, 735, 345), &QPushButton::clicked, this,
            &MainMenu::CutSelection);
    connect(Button(central, "CopyButton", "Copy", 0, 2280, 735, 345), &QPushButton::clicked, this,
            &MainMenu::CopySelection);
    connect(Button(central, "PasteButton", "Paste", 0, 2760, 735, 345), &QPushButton::clicked, this,
            &MainMenu::PasteClipboard);
    connect(Button(central, "DeleteButton", "Delete", 0, 3240, 735, 345), &QPushButton::clicked,
            this, &MainMenu::DeleteSelection);
    connect(Button(central, "CreateReportButton", "Report", 0, 3720, 735, 735),
            &QPushButton::clicked, this, &MainMenu::CreateReport);

    frame1_ = new QGroupBox("Active Record", central);
    frame1_->setObjectName("Frame1");
    Place(frame1_, 840, 4560, 3615, 1005);
    Colour(frame1_, kTeal, kBlue);

    connect(Button(frame1_, "Command1", "Edit", 90, 270, 825, 600), &QPushButton::clicked, this,
            &MainMenu::EditRecord);
    activeTitle_ = TextBox(frame1_, "ActiveTitle", 1080, 270, 2295, 360);
    Colour(activeTitle_, kLightYellow, kBlue);
    activeTitle_->setReadOnly(true);
    connect(Button(frame1_, "PreviousButton", "Previous", 1080, 600, 870, 285),
            &QPushButton::clicked, this, &MainMenu::PreviousRecord);
    activeNumber_ = TextBox(frame1_, "ActiveNumber", 1920, 600, 615, 360);
    Colour(activeNumber_, kLightYellow, kBlue);
    activeNumber_->setReadOnly(true);
    connect(Button(frame1_, "NextButton", "Next", 2520, 600, 870, 285), &QPushButton::clicked, this,
            &MainMenu::NextRecord);

    QPushButton* exitButton = Button(central, "Exit", "Exit", 7200, 4560, 1335, 975);
    Colour(exitButton, QColor(0, 192, 0), Qt::black);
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
    AddItem(file, "EditD2", "-");
    connect(AddItem(file, "ExitExit", "E&xit"), &QAction::triggered, this, &MainMenu::EndProgram);

    QMenu* details = bar->addMenu("&Details");
    details->setObjectName("Details");
    connect(AddItem(details, "EditEdt", "&Edit Record"), &QAction::triggered, this,
            &MainMenu::EditRecord);
    AddItem(details, "DetailDash1", "-");
    AddItem(details, "FullDetail", "Show &Full Detail");
    AddItem(details, "AmortPayment", "&Show Payment");
    AddItem(details, "AmortBalloon", "&Balloon Payment");
    AddItem(details, "AmortRemaining", "&Remaining Balance");

    QMenu* reports = bar->addMenu("&Reports");
    reports->setObjectName("Report");
    AddItem(reports, "ReportsYearly", "Yearly &Amortization Schedule");
    AddItem(reports, "Yearly_Summary", "Yearly &Summary");
    AddItem(reports, "ReportsDash1", "-");
    AddItem(reports, "ReportsCost", "&Cost of Loan");
    AddItem(reports, "ReportsEquity", "&Equity vs Balance");
    AddItem(reports, "ReportsRate", "&Mortgage Rate Comparisions");
    AddItem(reports, "ReportsPrePayment", "&PrePayment Analysis");
    AddItem(reports, "YearlyDash2", "-");
    QMenu* graphs = reports->addMenu("&Graphs");
    graphs->setObjectName("GraphOptionsMenu");
    graphs->menuAction()->setObjectName("GraphOptions");
    AddItem(graphs, "GCost", "&Cost of Loan");
    AddItem(graphs, "GEstValue", "&Estimated Value");
    AddItem(graphs, "GPrepayment", "&PrePayment Savings");

    QMenu* finance = bar->addMenu("&Finance");
    finance->setObjectName("Finance");
    AddItem(finance, "FutureValue", "Find &Future Value");
    AddItem(finance, "PresentValue", "Find &Present Value");
    AddItem(finance, "InterestRate", "Find &Interest Rate");
    AddItem(finance, "FinanceDash1", "-");
    AddItem(finance, "LoanSolver", "Loan &Solver...");

    QMenu* options = bar->addMenu("&Options");
    options->setObjectName("Options");
    connect(AddItem(options, "OptionsCalc", "&Calculator"), &QAction::triggered, this,
            &MainMenu::StartCalculator);
    connect(AddItem(options, "OptionsOwner", "Owner &Name..."), &QAction::triggered, this,
            &MainMenu::SetOwnerName);

    // "&Help" sits at the right end of the bar, in a bar of its own in the corner.
    auto* helpBar = new QMenuBar(bar);
    helpBar->setObjectName("HelpBar");
    QMenu* help = helpBar->addMenu("&Help");
    help->setObjectName("Help");
    connect(AddItem(help, "LoanHelp", "&Ferrowick Help"), &QAction::triggered, this,
            &MainMenu::OpenManual);
    AddItem(help, "helpdash", "-");
    connect(AddItem(help, "About", "&About..."), &QAction::triggered, this, &MainMenu::ShowAbout);
    bar->setCornerWidget(helpBar, Qt::TopRightCorner);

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
    show();
    Welcome welcome(state_, this);
    if (!welcome.OpenDatabase()) return false;
    state_.platform.RunModal(welcome);
    UpdateCaption();
    UpdatePanel();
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
    buffer_->setTextCursor(state_.workspace.Cursor());
    if (reveal) {
        buffer_->ensureCursorVisible();
    } else {
        vertical->setValue(top);
        horizontal->setValue(left);
    }
}

void MainMenu::TakeFocusBack() {
    activateWindow();
    QWidget* focus = focusWidget();
    (focus ? focus : buffer_)->setFocus();
}

void MainMenu::ClearWorkspace() {
    state_.workspace.Clear();
    buffer_->setFocus();
}

void MainMenu::CutSelection() {
    state_.platform.ClipboardSetText(state_.workspace.SelectedText());
    state_.workspace.RemoveSelection();
    buffer_->setFocus();
}

void MainMenu::CopySelection() {
    state_.platform.ClipboardSetText(state_.workspace.SelectedText());
    buffer_->setFocus();
}

void MainMenu::PasteClipboard() {
    state_.workspace.ReplaceSelection(state_.platform.ClipboardText());
    buffer_->setFocus();
}

void MainMenu::DeleteSelection() {
    state_.workspace.RemoveSelection();
    buffer_->setFocus();
}

void MainMenu::CreateReport() {
    if (!outputSelection_) outputSelection_ = new OutputSelection(state_, this);
    state_.platform.RunModal(*outputSelection_);
    buffer_->setFocus();
}

// --- Caption and panel -----------------------------------------------------------------

void MainMenu::UpdatePanel() {
    activeNumber_->setText(QString::fromStdString(NumberToText(state_.db.ActiveRecNo)));
    // With no active loan (an empty or purged file) the buffer may still hold an old record.
    const bool none = state_.db.ActiveRecNo <= 0 || state_.db.RecordCount <= 0;
    activeTitle_->setText(none ? QString()
                               : QString::fromStdString(state_.db.CurrentLoan.Title.Trimmed()));
    activeTitle_->setCursorPosition(0);
}

void MainMenu::UpdateCaption() {
    setWindowTitle(QString(kCaption) + kOwnerSeparator + QString::fromStdString(state_.ownerName));
}

// --- Record navigation -------------------------------------------------------------------

void MainMenu::StoreVisibleEditor() {
    // A new record the user has not stored yet is abandoned, as the record editor's own rules
    // have it; only changes to a record on file are kept.
    if (dataRec_->isVisible() && !state_.db.AddMode) dataRec_->SaveRecord();
}

void MainMenu::NextRecord() {
    LoanDatabase& db = state_.db;
    if (db.ActiveRecNo >= db.RecordCount) return;
    StoreVisibleEditor();
    if (db.ActiveRecNo >= db.RecordCount) return;
    ++db.ActiveRecNo;
    {
        HourglassScope hourglass(state_.platform);
        dataRec_->ShowRecordInEditor();
        UpdatePanel();
    }
    buffer_->setFocus();
}

void MainMenu::PreviousRecord() {
    LoanDatabase& db = state_.db;
    if (db.ActiveRecNo <= 1) return;
    StoreVisibleEditor();
    --db.ActiveRecNo;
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
    if (value < 1 || value > state_.db.RecordCount) {
        state_.platform.ShowStop("Invalid Record Number Entered!", "ERROR");
        return;
    }
    StoreVisibleEditor();
    state_.db.ActiveRecNo = RoundHalfEvenToInt32(value);
    dataRec_->ShowModeless();
}

void MainMenu::EditRecord() {
    state_.platform.SetPointer(Pointer::Hourglass);
    if (dataRec_->isVisible()) {
        StoreVisibleEditor();
        dataRec_->hide();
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
    StoreVisibleEditor();
    state_.db.ActiveRecNo = number;
    if (dataRec_->isVisible()) {
        dataRec_->hide();
    } else {
        dataRec_->ShowModeless();
        if (dirForm_) dirForm_->hide();
    }
}

void MainMenu::PurgeAll() {
    if (!PurgeAllData(state_.db, state_.platform)) return;
    // The editor would otherwise go on showing, and later store, a record that is gone.
    if (dataRec_->isVisible()) dataRec_->hide();
    if (dirForm_) dirForm_->close();
    UpdatePanel();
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

// --- Ending --------------------------------------------------------------------------------

bool MainMenu::SaveOnce() {
    if (saved_) return true;
    // A modeless editor still holds what the user typed; closing it stores the record, as
    // leaving a record always does, so the save below takes it along.
    if (dataRec_->isVisible()) dataRec_->close();
    HourglassScope hourglass(state_.platform);
    saved_ = SaveDataFile(state_.db, state_.platform);
    return saved_;
}

bool MainMenu::ConfirmEndAfterFailedSave() {
    const Question question{
        "End the program anyway?\n\nThe changes of this run are kept in Ferrow.tmp only until the "
        "program is started again. Choose No to stay, make room or fix the folder, and end again.",
        kProgramTitle, Buttons::YesNo, MessageIcon::Exclamation};
    return state_.platform.Ask(question) == Answer::Yes;
}

bool MainMenu::EndProgram() {
    if (ending_) return true;
    if (!SaveOnce() && !ConfirmEndAfterFailedSave()) return false;
    ending_ = true;
    ExitForm(state_.platform).Open();
    return true;
}

void MainMenu::SaveOnShutdown() {
    if (ending_) return;
    SaveOnce();
    ending_ = true;
    ExitForm(state_.platform).Open();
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
