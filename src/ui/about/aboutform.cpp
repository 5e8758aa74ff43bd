// The about box: name and version in the caption, two credit labels and an empty band.
#include "ui/about/aboutform.h"

#include <QLabel>
#include <QPushButton>

#include "ui/dialogs/dialogparts.h"
#include "ui/twips.h"

namespace ferrow::ui {
namespace {

QLabel* AboutLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    Colour(label, kLightGrey, kBlue);
    label->setFont(Font("Times New Roman", 8.25));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

AboutForm::AboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle("Ferrowick   ver 5.0w");
    setFixedSize(Px(4755), Px(2730));
    move(Px(2190), Px(2040));
    Colour(this, QColor(128, 255, 255));
    CreateLabels();
    CreateContinueButton();
}

void AboutForm::CreateLabels() {
    Place(AboutLabel(this, "AboutBox",
                     "Ferrowick, a loan database for mortgages and other "
                     "instalment loans. Free software, MIT licence."),
          1080, 480, 2655, 615);
    // Label2's band covers the lower half of Label1, so Label1's line sits at its top.
    QLabel* label1 = AboutLabel(this, "Label1", "Version 5.0w for Linux");
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Place(label1, 1080, 1080, 2655, 495);
    Place(AboutLabel(this, "Label2", QString(16, ' ')), 1080, 1320, 2655, 255);
}

void AboutForm::CreateContinueButton() {
    QPushButton* continueButton =
        dialogparts::MakeButton(this, "Command1", "Continue", 1560, 1920, 1695, 375, ButtonFont());
    continueButton->setDefault(true);
    connect(continueButton, &QPushButton::clicked, this, &QDialog::close);
}

}  // namespace ferrow::ui
