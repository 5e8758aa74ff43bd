// The prepayment detail window: the grid, the entry boxes below it and the two buttons.
#include "ui/detail/detail.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editing/editing.h"
#include "ui/accessibility.h"
#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/twips.h"
#include "ui/typing.h"

namespace ferrow::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Designed column widths in twips: number, date, amount, comment. FitColumns treats the first
// three as minimums and takes the fourth as it is.
constexpr int kColumnTwips[] = {900, 900, 1000, 2500};

// Leaves out the editable flag, so a cell's text changes only through code. The caller gets an
// item without an owner; setItem in SetRows hands it to the table, which then deletes it.
QTableWidgetItem* Cell(const std::string& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(Q(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

// Only builds the controls; the grid and the date list stay empty until Open fills them. `state`
// is kept by reference and must outlive the window.
Detail::Detail(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("DETAIL");
    BuildControls();
}

// Defined here because the header only forward-declares DetailRow, and destroying the opened_
// vector needs the complete type.
Detail::~Detail() = default;

// The Create calls for the controls come first: the layouts and the tab order read the member
// pointers, which are null until then.
void Detail::BuildControls() {
    CreateGrid();
    CreateHint();
    CreateEntryBoxes();
    CreateButtons();
    QLayout* entry = CreateEntryLayout();
    QLayout* buttons = CreateButtonLayout();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(text1_);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    dialogparts::TabOrder({dateBox_, amount_, comments_, update_, exit_, grid_});
}

void Detail::CreateGrid() {
    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName("ThisGrid");
    grid_->setAccessibleName("Individual prepayments");
    grid_->setAccessibleDescription("One row per payment: number, date, amount and comment");
    grid_->setHorizontalHeaderLabels({"Pymt-Num", "Date", "Amount", "Comment"});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setWordWrap(false);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // With no rows yet this measures the headers alone; SetRows and UpdateRow fit the columns
    // again once there is text.
    FitColumns();
    grid_->setMinimumHeight(Px(3600));
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { RowDoubleClicked(row); });
}

void Detail::CreateHint() {
    text1_ = new QLineEdit("Double Click to set date, and enter amount,comments below", this);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    text1_->setFrame(false);
    text1_->setFocusPolicy(Qt::NoFocus);
    text1_->setAccessibleName("How to enter a prepayment");
    text1_->setAlignment(Qt::AlignCenter);
    Colour(text1_, palette().color(QPalette::Window));
}

void Detail::CreateEntryBoxes() {
    dateBox_ = new QComboBox(this);
    dateBox_->setObjectName("DateBox");
    NameList(dateBox_, "Payment Date", "Dates of the loan's payments");
    dateBox_->setMaxVisibleItems(12);
    SelectByTyping(dateBox_);
    amount_ = new QLineEdit(this);
    amount_->setObjectName("Amount");
    comments_ = new QLineEdit(this);
    comments_->setObjectName("Comments");
}

void Detail::CreateButtons() {
    update_ = new QPushButton("Update", this);
    update_->setObjectName("Update");
    // Enter in the boxes puts the row in the table.
    update_->setDefault(true);
    exit_ = new QPushButton("Exit", this);
    exit_->setObjectName("Exit");
    connect(update_, &QPushButton::clicked, this, &Detail::UpdateRow);
    connect(exit_, &QPushButton::clicked, this, &Detail::WriteAndClose);
}

// The three boxes side by side, each under its caption; the comment takes the room left.
QLayout* Detail::CreateEntryLayout() {
    auto* entry = new QGridLayout;
    // The buddy gives the caption's mnemonic a target: Alt+D in "Payment &Date" moves the focus to
    // the date list.
    auto addEntry = [&](int column, const char* caption, QWidget* box) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        entry->addWidget(label, 0, column);
        entry->addWidget(box, 1, column);
    };
    addEntry(0, "Payment &Date", dateBox_);
    addEntry(1, "&Amount", amount_);
    addEntry(2, "&Comments", comments_);
    entry->setColumnStretch(2, 1);
    return entry;
}

QLayout* Detail::CreateButtonLayout() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(update_);
    buttons->addWidget(exit_);
    return buttons;
}

// Reads first and touches the controls only once the file proved readable. The read has a scope of
// its own, so its hourglass ends before a message box waits for the user.
bool Detail::Open() {
    DetailGrid grid;
    {
        HourglassScope hourglass(state_.platform);
        grid = ReadDetailGrid(*state_.db.Fs, state_.db.Dir, state_.db.CurrentLoan);
    }
    // Tested apart from `readable`, because a grid that was read may still carry a message about
    // skipped lines.
    if (grid.message) state_.platform.Show(*grid.message);
    // Its "Exit" would write the empty rows over a file that is there but could not be read.
    if (!grid.readable) return false;
    HourglassScope hourglass(state_.platform);
    const LoanRecord& loan = state_.db.CurrentLoan;
    dateBox_->clear();
    // The position in this list is the grid's row number: entry 0 belongs to row 0.
    // RowDoubleClicked and UpdateRow both rely on that.
    for (const std::string& date : PaymentDates(loan)) dateBox_->addItem(Q(date));
    // A loan without payment dates leaves -1 selected, which UpdateRow turns away.
    dateBox_->setCurrentIndex(dateBox_->count() > 0 ? 0 : -1);
    setWindowTitle(Q("Prepayment Detail for: " + loan.PrepayFileName.Trimmed()));
    SetRows(grid.rows);
    opened_ = Rows();  // as the grid shows them, to tell a change from none at closing
    amount_->clear();
    comments_->clear();
    return true;
}

// Puts an item in each of the four cells of every row, which lets UpdateRow use item() without a
// null test. Items from an earlier fill are deleted by the table when they are replaced or their
// row goes.
void Detail::SetRows(const std::vector<DetailRow>& rows) {
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const DetailRow& row = rows[static_cast<std::size_t>(r)];
        grid_->setItem(r, 0, Cell(row.number));
        grid_->setItem(r, 1, Cell(row.date));
        grid_->setItem(r, 2, Cell(row.amount, Qt::AlignRight));
        grid_->setItem(r, 3, Cell(row.comment));
    }
    grid_->resizeRowsToContents();
    FitColumns();
}

// The designed widths, widened where today's fonts need more room: a date such as " 10- 1994"
// must not be cut to " 10- 1...".
void Detail::FitColumns() {
    int width = 0;
    for (int c = 0; c < 4; ++c) {
        int px = Px(kColumnTwips[c]);
        // The comment column is not measured, so a long comment does not widen the window; as the
        // last section it stretches over the room left.
        if (c < 3) {
            grid_->resizeColumnToContents(c);
            // Four pixels of slack are added to the measured width: with a designed width of 60
            // pixels, contents of 70 give 74, while contents of 50 give 54 and the column stays at
            // 60.
            px = std::max(px, grid_->columnWidth(c) + 4);
        }
        grid_->setColumnWidth(c, px);
        width += px;
    }
    // The horizontal scroll bar is switched off, so the columns, the vertical scroll bar and both
    // frame edges must all fit in the minimum width.
    grid_->setMinimumWidth(width + grid_->verticalScrollBar()->sizeHint().width() +
                           2 * grid_->frameWidth());
}

// Reads the rows back from the cells, a cell without an item counting as empty text. Open takes
// its snapshot through this too, so reject compares like with like.
std::vector<DetailRow> Detail::Rows() const {
    auto text = [this](int r, int c) {
        const QTableWidgetItem* item = grid_->item(r, c);
        return item ? item->text().toStdString() : std::string();
    };
    std::vector<DetailRow> rows;
    rows.reserve(static_cast<std::size_t>(grid_->rowCount()));
    for (int r = 0; r < grid_->rowCount(); ++r)
        rows.push_back(DetailRow{text(r, 0), text(r, 1), text(r, 2), text(r, 3)});
    return rows;
}

void Detail::RowDoubleClicked(int row) {
    // Checked against the date list rather than the grid, since the row is about to become an
    // index into that list.
    if (row < 0 || row >= dateBox_->count()) return;
    dateBox_->setCurrentIndex(row);
    amount_->setFocus();
    // With the old amount selected, the first key typed replaces it.
    amount_->selectAll();
}

// The row of the date chosen in DateBox, whichever row of the grid is current.
void Detail::UpdateRow() {
    const int row = dateBox_->currentIndex();
    if (row < 0 || row >= grid_->rowCount()) return;
    // A refused amount leaves both the row and the boxes as they were, so the user can correct the
    // entry.
    if (auto refused = CheckDetailAmount(amount_->text().toStdString())) {
        state_.platform.Show(*refused);
        return;
    }
    // Changes the grid only; the file is written by WriteAndClose. Both cells take what the boxes
    // hold, so an empty Comments box empties the row's comment.
    grid_->item(row, 2)->setText(Q(DetailAmountText(amount_->text().toStdString())));
    grid_->item(row, 3)->setText(comments_->text());
    FitColumns();  // "$1,500.00" may need more room than the amounts read at opening
    grid_->scrollToItem(grid_->item(row, 0));
}

// Names the base class so that the call passes by the override below and its question.
void Detail::Discard() { QDialog::reject(); }

void Detail::reject() {
    // Compares texts, so a row changed and then set back counts as unchanged. What stands in the
    // entry boxes but was not put in the grid with Update does not count either.
    if (Rows() == opened_) {
        QDialog::reject();
        return;
    }
    Question q;
    q.text = "Save the changes to the prepayments?";
    q.buttons = Buttons::YesNoCancel;
    q.icon = MessageIcon::Question;
    q.defaultButton = Answer::Yes;
    switch (state_.platform.Ask(q)) {
        case Answer::Yes:
            WriteAndClose();  // a failed write has said so and keeps the window open
            return;
        case Answer::No:
            QDialog::reject();
            return;
        default:
            return;  // Cancel: the window stays open with every entry
    }
}

// Runs for "Exit" and for Yes in reject, and writes even when no row changed.
void Detail::WriteAndClose() {
    bool written = false;
    {
        HourglassScope hourglass(state_.platform);
        written = SaveDetailRows(state_.db, state_.platform, Rows());
    }
    // accept() does not pass through reject(), so no question follows a successful write.
    if (written) QDialog::accept();
}

}  // namespace ferrow::ui
