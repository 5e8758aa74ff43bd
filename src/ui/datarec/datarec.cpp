// The record editor: its controls, and handlers that hand the typed texts to the editing rules
// of the core and show what comes back.
#include "ui/datarec/datarec.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "editing/editing.h"
#include "editing/editorstate.h"
#include "text/textconv.h"
#include "ui/accessibility.h"
#include "ui/appstate.h"
#include "ui/detail/detail.h"
#include "ui/icons.h"
#include "ui/keepplace.h"
#include "ui/twips.h"
#include "ui/typing.h"

namespace ferrow::ui {

namespace {

const char* const kBuildingStatus = "Prepay File being Built";

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

QLineEdit* TextBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    // Pressed by an assistive tool, it acts before the tool's next request (a box's text).
    auto* button = new ActionButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// A label that names the box it is the buddy of, so its access key and screen readers find it.
QLabel* Caption(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QComboBox* DropDown(QWidget* parent, const char* name, const std::vector<std::string>& entries) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (const std::string& entry : entries) list->addItem(Q(entry));
    list->setMaxVisibleItems(12);
    return list;
}

// A small box that only shows a number (" 3", " 0").
QLineEdit* CounterBox(QWidget* parent, const char* name) {
    QLineEdit* box = TextBox(parent, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(Px(735));
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Marks the editor busy for as long as it lives.
class Acting {
  public:
    explicit Acting(int& depth) : depth_(depth) { ++depth_; }
    ~Acting() { --depth_; }
    Acting(const Acting&) = delete;
    Acting& operator=(const Acting&) = delete;

  private:
    int& depth_;
};

// Ends a press on the scroll bar when a box takes the mouse: the button's release goes to the
// box, and the bar would otherwise go on stepping by itself once the box is gone.
class ScrollerPressEnd : public QObject {
  public:
    explicit ScrollerPressEnd(QScrollBar* bar) : QObject(bar), bar_(bar) {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) {
            const QPointF centre = QRectF(bar_->rect()).center();
            QMouseEvent release(QEvent::MouseButtonRelease, centre, bar_->mapToGlobal(centre),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar_, &release);
        }
        return false;
    }

  private:
    QScrollBar* bar_;
};

}  // namespace

DataRec::DataRec(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("DataRec");
    setWindowTitle("Loan Data Record");
    // A window of the main window shows the main window's icon; drawing it again costs the
    // start a dozen painted pixmaps.
    if (!parent) setWindowIcon(ProgramIcon());
    BuildControls();
    KeepPlaceWhenReshown(this);
    // The window as it is first created: the lists filled, today selected, then the active
    // record if there is one (at start-up there is none yet).
    PrepareToOpen();
}

DataRec::~DataRec() = default;

// The window as a column: the status line, the Detail frame, the prepayment frame beside the
// record counters, the scroll bar and the row of buttons.
void DataRec::BuildControls() {
    BuildStatusLine();
    BuildDetailFrame();
    BuildPrepaymentFrame();
    auto* middle = new QHBoxLayout;
    middle->addWidget(frame2_);
    middle->addSpacing(Px(300));
    middle->addLayout(BuildCounters(), 1);
    BuildScroller();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(frame1_);
    layout->addLayout(middle);
    layout->addWidget(hScroller_);
    layout->addLayout(BuildButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(Px(7200));

    SetTabOrder();
    NameForScreenReaders();
    for (QLineEdit* box : {title_, principal_, interest_, term_, comments_, fixedPrepayment_,
                           prepayFrom_, prepayTo_})
        TypeOverClearedBlank(box);
    SelectByTyping(monthBox_);
    SelectByTyping(yearBox_);
    ConnectControls();
}

void DataRec::BuildStatusLine() {
    status_ = TextBox(this, "status");
    status_->setReadOnly(true);
    status_->setFocusPolicy(Qt::NoFocus);
    status_->setAlignment(Qt::AlignCenter);
}

// "Detail": the loan's title, figures, start and comments, and the payment computed from them.
void DataRec::BuildDetailFrame() {
    frame1_ = new QGroupBox("Detail", this);
    frame1_->setObjectName("Frame1");
    title_ = TextBox(frame1_, "title");
    title_->setMaxLength(25);
    principal_ = TextBox(frame1_, "principal");
    interest_ = TextBox(frame1_, "interest");
    term_ = TextBox(frame1_, "term");
    term_->setFixedWidth(Px(900));
    monthBox_ = DropDown(frame1_, "MonthBox", MonthEntries());
    yearBox_ = DropDown(frame1_, "YearBox", YearEntries());
    comments_ = TextBox(frame1_, "comments");
    comments_->setMaxLength(25);
    paymentAmount_ = TextBox(frame1_, "payment_amount");
    // Recomputed at every store, so it only shows the payment.
    paymentAmount_->setReadOnly(true);
    paymentAmount_->setFocusPolicy(Qt::NoFocus);
    Colour(paymentAmount_, kLightGrey, Qt::black);

    QLayout* starts = BuildLoanStarts();
    auto* termColumn = new QVBoxLayout;
    termColumn->setSpacing(2);
    termColumn->addWidget(Caption(frame1_, "  --Term--", term_));
    termColumn->addWidget(term_);
    termColumn->addStretch();

    auto* grid = new QGridLayout(frame1_);
    grid->addWidget(Caption(frame1_, "&Title", title_), 0, 0);
    grid->addWidget(title_, 0, 1, 1, 3);
    grid->addWidget(Caption(frame1_, "&Principal", principal_), 1, 0);
    grid->addWidget(principal_, 1, 1);
    grid->addWidget(Caption(frame1_, "&Interest", interest_), 1, 2);
    grid->addWidget(interest_, 1, 3);
    grid->addLayout(termColumn, 2, 1);
    grid->addLayout(starts, 2, 2, 1, 2);
    grid->addWidget(Caption(frame1_, "&Comments", comments_), 3, 0);
    grid->addWidget(comments_, 3, 1, 1, 3);
    grid->addWidget(Caption(frame1_, "Payment Amount", paymentAmount_), 4, 0);
    grid->addWidget(paymentAmount_, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// "--Loan Starts--" over the month and year lists.
QLayout* DataRec::BuildLoanStarts() {
    auto* starts = new QVBoxLayout;
    starts->setSpacing(2);
    auto* startsCaption = new QLabel("--Loan Starts--", frame1_);
    startsCaption->setAlignment(Qt::AlignCenter);
    starts->addWidget(startsCaption);
    auto* monthYear = new QGridLayout;
    monthYear->addWidget(Caption(frame1_, "Month", monthBox_), 0, 0);
    monthYear->addWidget(Caption(frame1_, "Year", yearBox_), 0, 1);
    monthYear->addWidget(monthBox_, 1, 0);
    monthYear->addWidget(yearBox_, 1, 1);
    starts->addLayout(monthYear);
    return starts;
}

// "PrePayment Options": the detail window's button and the recurring monthly prepayment.
void DataRec::BuildPrepaymentFrame() {
    frame2_ = new QGroupBox("PrePayment Options", this);
    frame2_->setObjectName("Frame2");
    prePayment_ = Button(frame2_, "PrePayment", "PrePayments");
    fixedPrepayment_ = TextBox(frame2_, "fixed_prepayment");
    prepayFrom_ = TextBox(frame2_, "prepay_from");
    prepayTo_ = TextBox(frame2_, "prepay_to");
    for (QLineEdit* box : {prepayFrom_, prepayTo_}) box->setFixedWidth(Px(600));
    fixedPrepayment_->setToolTip("Paid with every payment from the first to the last one given");
    auto* frame2Layout = new QGridLayout(frame2_);
    frame2Layout->addWidget(prePayment_, 0, 0, 1, 2);
    frame2Layout->addWidget(Caption(frame2_, "&Monthly", fixedPrepayment_), 1, 0);
    frame2Layout->addWidget(fixedPrepayment_, 1, 1);
    frame2Layout->addWidget(Caption(frame2_, "&From payment", prepayFrom_), 2, 0);
    frame2Layout->addWidget(prepayFrom_, 2, 1);
    frame2Layout->addWidget(Caption(frame2_, "T&o payment", prepayTo_), 3, 0);
    frame2Layout->addWidget(prepayTo_, 3, 1);
}

// "Record N of M" and the calculator's picture.
QLayout* DataRec::BuildCounters() {
    curRec_ = CounterBox(this, "CurRec");
    maxRec_ = CounterBox(this, "MaxRec");
    picture1_ = new QToolButton(this);
    picture1_->setObjectName("Picture1");
    picture1_->setIcon(QIcon(CalculatorPixmap(24, 32)));
    picture1_->setIconSize(QSize(24, 32));
    picture1_->setAutoRaise(true);
    picture1_->setToolTip("Calculator");
    picture1_->setFocusPolicy(Qt::NoFocus);

    auto* counters = new QHBoxLayout;
    counters->addWidget(new QLabel("Record", this));
    counters->addWidget(curRec_);
    counters->addWidget(new QLabel("of", this));
    counters->addWidget(maxRec_);
    counters->addStretch();
    counters->addWidget(picture1_);
    return counters;
}

void DataRec::BuildScroller() {
    hScroller_ = new QScrollBar(Qt::Horizontal, this);
    hScroller_->setObjectName("HScroller");
    // Only where the user lets go counts: every position passed on the way would store and
    // read a record.
    hScroller_->setTracking(false);
    hScroller_->setRange(1, 1);
    new ScrollerPressEnd(hScroller_);
}

QLayout* DataRec::BuildButtons() {
    addRecord_ = Button(this, "AddRecord", " Add New  Record");
    deleteRecord_ = Button(this, "DeleteRecord", "Delete Record");
    command1_ = Button(this, "Command1", "Update Record");
    exitButton_ = Button(this, "ExitButton", "* OK *");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addRecord_, deleteRecord_, command1_, exitButton_})
        buttons->addWidget(b);
    return buttons;
}

void DataRec::SetTabOrder() {
    QWidget* const order[] = {title_,      principal_, interest_,        term_,       monthBox_,
                              yearBox_,    comments_,  fixedPrepayment_, prepayFrom_, prepayTo_,
                              prePayment_, addRecord_, deleteRecord_,    command1_,   exitButton_};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Names for screen readers where the caption beside a control says too little.
void DataRec::NameForScreenReaders() {
    term_->setAccessibleName("Term in months");
    // A drop-down list otherwise reads as its current entry ("Jan", "1994") only.
    NameList(monthBox_, "Month", "Months the loan may start in");
    NameList(yearBox_, "Year", "Years the loan may start in");
    paymentAmount_->setAccessibleDescription("Computed when the record is stored");
    hScroller_->setAccessibleName("Record");
    hScroller_->setAccessibleDescription("Steps through the loan records");
    curRec_->setAccessibleName("Record number");
    maxRec_->setAccessibleName("Number of records");
    picture1_->setAccessibleName("Calculator");
    status_->setAccessibleName("Status");
}

void DataRec::ConnectControls() {
    const auto press = [this](QPushButton* button, void (DataRec::*action)()) {
        connect(button, &QPushButton::clicked, this, [this, action] { Act(action); });
    };
    press(addRecord_, &DataRec::AddRecord);
    press(deleteRecord_, &DataRec::DeleteRecord);
    press(command1_, &DataRec::UpdateRecord);
    press(exitButton_, &DataRec::StoreAndClose);
    press(prePayment_, &DataRec::OpenPrepayments);
    connect(picture1_, &QToolButton::clicked, this, [this] { state_.platform.StartCalculator(); });
    connect(hScroller_, &QScrollBar::valueChanged, this, &DataRec::ScrollerMoved);
}

// --- Taking actions ------------------------------------------------------------------------

bool DataRec::TakesActions() const { return isVisible() && acting_ == 0; }

void DataRec::Act(void (DataRec::*action)()) {
    if (!TakesActions()) return;
    Acting acting(acting_);
    (this->*action)();
}

// --- Fields --------------------------------------------------------------------------------

EditorFields DataRec::Fields() const {
    EditorFields f;
    f.title = S(title_->text());
    f.principal = S(principal_->text());
    f.interest = S(interest_->text());
    f.term = S(term_->text());
    f.comments = S(comments_->text());
    f.paymentAmount = S(paymentAmount_->text());
    f.monthEntry = monthBox_->currentIndex();
    f.yearEntry = yearBox_->currentIndex();
    f.recurring =
        RecurringFields{S(fixedPrepayment_->text()), S(prepayFrom_->text()), S(prepayTo_->text())};
    return f;
}

void DataRec::SetFields(const EditorFields& f) {
    SetProgramText(title_, Q(f.title));
    SetProgramText(principal_, Q(f.principal));
    SetProgramText(interest_, Q(f.interest));
    SetProgramText(term_, Q(f.term));
    SetProgramText(comments_, Q(f.comments));
    paymentAmount_->setText(Q(f.paymentAmount));
    monthBox_->setCurrentIndex(f.monthEntry);
    yearBox_->setCurrentIndex(f.yearEntry);
    SetRecurring(f.recurring.value_or(RecurringFields{}));
    for (QLineEdit* box : {title_, principal_, interest_, term_, comments_, paymentAmount_})
        box->setCursorPosition(0);
}

void DataRec::SetRecurring(const RecurringFields& r) {
    SetProgramText(fixedPrepayment_, Q(r.amount));
    SetProgramText(prepayFrom_, Q(r.from));
    SetProgramText(prepayTo_, Q(r.to));
}

void DataRec::ClearFields() { SetFields(ClearedFields()); }

void DataRec::SelectToday() {
    const CivilDate today = state_.platform.Today();
    monthBox_->setCurrentIndex(std::clamp(today.month, 1, 12) - 1);
    yearBox_->setCurrentIndex(YearEntryFor(today.year));
}

void DataRec::ShowCounters(int current, int count) {
    curRec_->setText(Q(NumberToText(current)));
    maxRec_->setText(Q(NumberToText(count)));
}

// --- Reading and storing -------------------------------------------------------------------

void DataRec::ShowRecordInEditor() {
    // A message about the record read must not let another action in on half-filled boxes.
    Acting acting(acting_);
    EditorState& editor = state_.editor;
    if (!editor.LoadActive()) return;
    SetFields(FieldsOfRecord(editor.Loan()));
    ShowCounters(editor.LoadedRecord(), editor.RecordCount());
    status_->clear();
    SyncScroller();
    // The record read is the one the next report uses; the panel says so at once.
    emit ActiveRecordChanged();
}

bool DataRec::StoreBeforeLeaving() {
    // In the middle of the editor's own action (one of its boxes is up) nothing moves.
    if (acting_ > 0) return false;
    Acting acting(acting_);
    return StoreShownRecord();
}

bool DataRec::StoreShownRecord() {
    if (state_.editor.PlanLeave(Fields(), LeaveBy::Moving) == LeaveAction::Drop) return true;
    return SaveRecord() != SaveResult::Failed;
}

void DataRec::DropNewRecord() {
    if (state_.editor.RecordCount() > 0) {
        ShowRecordInEditor();  // ends Add mode
        return;
    }
    ClearFields();
    SelectToday();
}

SaveResult DataRec::SaveRecord() {
    EditorFields fields = Fields();
    const SaveResult result = state_.editor.Store(fields, [this] {
        status_->setText(kBuildingStatus);
        status_->repaint();
    });
    // The store may have put " 1" into the term and the new payment into its box.
    if (S(term_->text()) != fields.term) SetProgramText(term_, Q(fields.term));
    paymentAmount_->setText(Q(fields.paymentAmount));
    // A recurring prepayment that was not stored shows what the record holds instead.
    if (fields.recurring && *fields.recurring != Fields().recurring)
        SetRecurring(*fields.recurring);
    if (result != SaveResult::Appended) {
        emit ActiveRecordChanged();  // a title changed in the file
        return result;
    }
    // A new detail file has been built; a detail window still showing the old one must not
    // write it back.
    if (detail_ && detail_->isVisible()) detail_->Discard();
    ShowRecordInEditor();
    return result;
}

// --- The scroll bar ------------------------------------------------------------------------

void DataRec::SetupScroller() {
    const std::int32_t count = state_.editor.RecordCount();
    if (count <= 0) return;
    const QSignalBlocker block(hScroller_);
    hScroller_->setRange(1, count);
    hScroller_->setSingleStep(1);
    hScroller_->setPageStep(count / 10 + 1);
    if (hScroller_->value() > count) hScroller_->setValue(count);
}

// The bar shows where the record shown stands, so its arrows step from there.
void DataRec::SyncScroller() {
    SetupScroller();
    hScroller_->setEnabled(state_.editor.RecordCount() > 0);
    const QSignalBlocker block(hScroller_);
    hScroller_->setValue(state_.editor.LoadedRecord());
}

void DataRec::ScrollerMoved() {
    if (!TakesActions()) {
        SyncScroller();  // the bar goes back to the record shown
        return;
    }
    Acting acting(acting_);
    const int target = hScroller_->value();
    SetupScroller();
    EditorState& editor = state_.editor;
    switch (editor.GoTo(target, [this] { return StoreShownRecord(); })) {
        case MoveResult::StoreFailed:
            SyncScroller();  // back to where the record still shown stands
            return;
        case MoveResult::Stayed:
            return;
        case MoveResult::Moved:
            ShowCounters(editor.ActiveRecord(), editor.RecordCount());
            ShowRecordInEditor();
            return;
    }
}

// --- Opening and closing -------------------------------------------------------------------

void DataRec::PrepareToOpen() {
    SetFields(EditorFields{});  // empty boxes, as a new window has them
    status_->clear();
    ShowCounters(state_.editor.LoadedRecord(), state_.editor.RecordCount());
    SelectToday();
    ShowRecordInEditor();
    SyncScroller();
}

void DataRec::ShowModal() {
    if (isVisible()) {
        ShowRecordInEditor();
    } else {
        PrepareToOpen();
    }
    state_.platform.SetPointer(Pointer::Default);
    title_->setFocus();
    state_.platform.RunModal(*this);
}

void DataRec::ShowModeless() {
    if (isVisible()) {
        ShowRecordInEditor();
    } else {
        PrepareToOpen();
    }
    setModal(false);
    show();
    raise();
    activateWindow();
    title_->setFocus();
}

void DataRec::CloseWindow() {
    hide();
    emit Closed();
}

void DataRec::StoreAndClose() {
    // A store that failed has told so; the window closes as it always did.
    if (state_.editor.PlanLeave(Fields(), LeaveBy::Moving) == LeaveAction::Drop) {
        DropNewRecord();
    } else {
        SaveRecord();
    }
    CloseWindow();
}

void DataRec::reject() {
    if (!TakesActions()) return;
    Acting acting(acting_);
    if (state_.editor.PlanLeave(Fields(), LeaveBy::ClosingWindow) == LeaveAction::AskToStore) {
        switch (state_.platform.Ask(StoreNewRecordQuestion())) {
            case Answer::Yes:
                break;
            case Answer::No:
                DropNewRecord();
                CloseWindow();
                return;
            default:
                return;  // the editor stays open with what was typed
        }
    }
    StoreAndClose();
}

// --- Commands ------------------------------------------------------------------------------

void DataRec::AddRecord() {
    // A record the disk refused stays on screen rather than being cleared away.
    if (!state_.editor.StartAdding([this] { return StoreShownRecord(); })) return;
    ClearFields();
    SelectToday();
    const std::int32_t shown = state_.editor.RecordCount() + 1;
    ShowCounters(shown, shown);
    title_->setFocus();
    title_->selectAll();  // typing replaces the blank
}

void DataRec::DeleteRecord() {
    switch (state_.editor.PlanDelete()) {
        case DeleteAction::Nothing:
            return;
        case DeleteAction::DiscardNewRecord:
            ShowRecordInEditor();  // back to the record shown before " Add New  Record"
            return;
        case DeleteAction::AskPurge:
            if (state_.platform.Ask(OnlyRecordQuestion()) != Answer::Ok) return;
            // The main window's purge asks once more, and empties its panel when it purged.
            emit PurgeRequested();
            CloseWindow();
            return;
        case DeleteAction::DeleteRecord: {
            // A delete cannot be undone: only Yes goes on.
            const std::optional<Question> question = DeleteQuestion(state_.db, state_.platform);
            if (!question || state_.platform.Ask(*question) != Answer::Yes) return;
            state_.editor.DeleteActive();
            ShowRecordInEditor();
            return;
        }
    }
}

void DataRec::UpdateRecord() {
    // A refused or failed store has said why; what was typed stays on screen to be mended.
    if (SaveRecord() == SaveResult::Failed) return;
    state_.platform.ShowPlain(PaymentWillBeText(state_.editor.Loan().MonthlyPayment));
    ShowRecordInEditor();
}

void DataRec::OpenPrepayments() {
    SaveRecord();
    Detail detail(state_, this);
    detail_ = &detail;
    if (detail.Open()) state_.platform.RunModal(detail);
    detail_ = nullptr;
}

}  // namespace ferrow::ui
