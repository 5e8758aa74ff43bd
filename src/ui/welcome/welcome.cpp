// The start-up window: a light green panel with the product name, a column of credits at the
// right and the greeting below it.
#include "ui/welcome/welcome.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/icons.h"
#include "ui/twips.h"

namespace ferrow::ui {
namespace {

// The stored texts break their lines with runs of blanks (as "this         application"); shown
// that way, each run ends a line, whatever the face's widths.
QString BreakAtBlankRuns(const QString& stored) {
    QStringList lines;
    for (const QString& part : stored.split(QRegularExpression(" {3,}"), Qt::SkipEmptyParts)) {
        lines << part.trimmed();
    }
    return lines.join('\n');
}

QLabel* CreditLabel(QWidget* parent, const char* name, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    Place(label, 5280, top, 2655, 255);
    Colour(label, kLightGrey, QColor(0, 0, 192));
    label->setFont(Font("Times New Roman", 8.25));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

Welcome::Welcome(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("Welcome");
    setWindowTitle("Ferrowick, ver 5.0w");
    // A window of the main window shows the main window's icon; drawing it again costs the
    // start a dozen painted pixmaps.
    if (!parent) setWindowIcon(ProgramIcon());
    setFixedSize(Px(9030), Px(5940));
    move(Px(390), Px(705));
    Colour(this, kTeal);
    CreateNameFrame();
    CreateCredits();
    CreateGreeting();
    CreateContinueButton();
}

void Welcome::CreateNameFrame() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName("Frame1");
    Place(frame, 360, 1080, 4695, 2655);
    Colour(frame, kLightGreen);
    frame->setFlat(true);

    auto* label1 = new QLabel(BreakAtBlankRuns("     Ferrowick             ver 5.0w"), frame);
    label1->setObjectName("Label1");
    Place(label1, 600, 960, 3615, 975);
    Colour(label1, kYellow, kBlue);
    label1->setFont(Font("Times New Roman", 18));
    label1->setAlignment(Qt::AlignCenter);

    auto* picture = new QLabel(frame);
    picture->setObjectName("Picture1");
    Place(picture, 2040, 240, 510, 510);
    picture->setPixmap(ProgramPixmap(32));
    picture->setAlignment(Qt::AlignCenter);

    auto* text1 = new QLineEdit("Your loans, worked out on your own computer", frame);
    text1->setAccessibleName("Welcome");
    text1->setObjectName("Text1");
    Place(text1, 600, 1920, 3615, 375);
    Colour(text1, kYellow, Qt::black);
    text1->setFont(Font("Times New Roman", 8.25));
    text1->setReadOnly(true);
    text1->setFocusPolicy(Qt::NoFocus);
    text1->setCursorPosition(0);
}

// The credit column, one label under the other from top 480 down to 1920.
void Welcome::CreateCredits() {
    CreditLabel(this, "Label2", "Ferrowick loan database", 480);
    CreditLabel(this, "Label11", "Mortgages and instalment loans", 720);
    CreditLabel(this, "Label7", "Payments, schedules, prepayments", 960);
    CreditLabel(this, "Label8", "Yearly reports and pie charts", 1200);
    CreditLabel(this, "Label9", "Time value of money", 1440);
    CreditLabel(this, "Label10", "Free software, MIT licence", 1680);
    CreditLabel(this, "Label12", "See Help for the manual", 1920);
}

void Welcome::CreateGreeting() {
    auto* label3 =
        new QLabel(BreakAtBlankRuns(
                       "   We hope that you find this         application to be helpful and       "
                       "enjoyable to use!     "),
                   this);
    label3->setObjectName("Label3");
    Place(label3, 5280, 2520, 2655, 1815);
    Colour(label3, kLightGrey, QColor(0, 0, 192));
    label3->setFont(Font("Times New Roman", 8.25));
    label3->setWordWrap(true);
    label3->setAlignment(Qt::AlignCenter);
}

void Welcome::CreateContinueButton() {
    QPushButton* continueButton =
        dialogparts::MakeButton(this, "Command1", "Continue", 1680, 4440, 1935, 495, ButtonFont());
    continueButton->setDefault(true);
    connect(continueButton, &QPushButton::clicked, this, &QDialog::accept);
}

bool Welcome::OpenDatabase() {
    HourglassScope hourglass(state_.platform);
    return state_.folder.Open(state_.db.Dir);
}

}  // namespace ferrow::ui
