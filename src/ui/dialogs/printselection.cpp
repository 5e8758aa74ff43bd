// PrintSelection's controls, its first-open defaults and the start year check (CheckStartYear).
#include "ui/dialogs/printselection.h"

#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>

#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui {

using namespace dialogparts;

namespace {

// Lets the user choose output, report type and years, and returns them as a YearlySelection whose
// years are still text. The constructor builds the controls; Prepare must run before each showing,
// since it fills the defaults once and clears the confirmed state. The type options show or hide
// the number of years. The start year is checked when its box loses the focus and again on OK;
// that check replaces the text instead of refusing it, so OK always closes the dialog.
QRadioButton* MakeOption(QWidget* frame, const char* name, const QString& caption, int top) {
    auto* option = new QRadioButton(caption, frame);
    option->setObjectName(name);
    Place(option, 120, top, 2175, 285);
    return option;
}

}  // namespace

PrintSelection::PrintSelection(QWidget* parent) : EntryDialog(parent) {
    DesignDialog(this, "PrintSelection", "Report Selection", 3000, 1500, 5280, 3300);
    CreateOutputFrame();
    CreateTypeFrame();
    CreateYearRows();
    QPushButton* ok = CreateOkButton();
    TabOrder({optionW_, optionP_, optS_, optC_, sYear_, numYears_, ok});
    FocusAtOpening(sYear_);
}

void PrintSelection::CreateOutputFrame() {
    // Qt keeps radio buttons exclusive among siblings, so making each group box the parent of its
    // own pair keeps the output choice independent of the report type.
    auto* output = new QGroupBox("OutPut Selection", this);
    output->setObjectName("Frame1");
    Place(output, 120, 120, 2415, 1035);
    optionW_ = MakeOption(output, "OptionW", "WorkSpace Only", 300);
    optionP_ = MakeOption(output, "OptionP", "Printed Report", 660);
    optionW_->setChecked(true);
}

void PrintSelection::CreateTypeFrame() {
    auto* type = new QGroupBox("Type of Report", this);
    type->setObjectName("Frame2");
    Place(type, 2700, 120, 2415, 1035);
    optS_ = MakeOption(type, "OptS", "Single Year", 300);
    optC_ = MakeOption(type, "OptC", "Continuous", 660);
    optS_->setChecked(true);
    // Only a user's click emits clicked, so the setChecked above does not reach ShowNumYears;
    // Prepare hides the row at the first opening.
    connect(optS_, &QRadioButton::clicked, this, [this] { ShowNumYears(false); });
    connect(optC_, &QRadioButton::clicked, this, [this] { ShowNumYears(true); });
}

void PrintSelection::CreateYearRows() {
    QLabel* label1 = MakeLabel(this, "Label1", "Year Report is to Start ?", 240, 1380, 3135, 285);
    sYear_ = MakeBox(this, "SYear", Qt::white, 3480, 1350, 975, 315);
    label1->setBuddy(sYear_);
    // Sends the box's events through eventFilter first, which is how leaving the box reaches
    // CheckSYear.
    sYear_->installEventFilter(this);
    label2_ = MakeLabel(this, "Label2", "Number of Years to Print ?", 240, 1860, 3135, 285);
    numYears_ = MakeBox(this, "NumYears", Qt::white, 3480, 1830, 975, 315);
    label2_->setBuddy(numYears_);
}

QPushButton* PrintSelection::CreateOkButton() {
    auto* ok = MakeButton(this, "Command1", "OK", 2040, 2460, 1215, 495);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PrintSelection::Confirm);
    return ok;
}

// Hides the base Prepare, which is not virtual: called through an EntryDialog reference, the
// defaults would be skipped.
void PrintSelection::Prepare(const CivilDate& today) {
    if (!opened_) {
        opened_ = true;
        sYear_->setText(QString::fromStdString(NumberToText(today.year)));
        numYears_->setText(QString::fromStdString(NumberToText(1)));
        ShowNumYears(false);
    }
    EntryDialog::Prepare();
}

YearlySelection PrintSelection::Entry() const {
    YearlySelection s;
    s.printed = optionP_->isChecked();
    s.continuous = optC_->isChecked();
    s.startYear = sYear_->text().toStdString();
    // Read even while the box is hidden, so a single-year entry still carries a count; continuous
    // tells whether it was on show.
    s.numYears = numYears_->text().toStdString();
    return s;
}

void PrintSelection::ShowNumYears(bool show) {
    label2_->setVisible(show);
    numYears_->setVisible(show);
}

void PrintSelection::CheckSYear() {
    const std::string checked = CheckStartYear(sYear_->text().toStdString());
    // Writes back only a changed text, because setText moves the cursor to the end and clears the
    // undo history.
    if (checked != sYear_->text().toStdString()) sYear_->setText(QString::fromStdString(checked));
}

void PrintSelection::Confirm() {
    // Enter on the default button leaves SYear without a focus change; check it all the same.
    CheckSYear();
    AcceptEntry();
}

bool PrintSelection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sYear_ && event->type() == QEvent::FocusOut) CheckSYear();
    // Passing the event on lets the box still handle its own loss of focus.
    return EntryDialog::eventFilter(watched, event);
}

}  // namespace ferrow::ui
