#include "ui/payoffplan/payoffchart.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>

#include "ui/appstate.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/export/exportcommands.h"
#include "ui/twips.h"

namespace ferrow::ui {

using namespace dialogparts;

PayoffChartWindow::PayoffChartWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName("PayoffChart");
    setWindowTitle("Payoff Plan Chart");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Px(12000), Px(8700));
    picture_ = new QSvgWidget(this);
    picture_->setObjectName("PayoffChartPicture");
    picture_->setAccessibleName("Payoff plan chart");
    picture_->setMinimumSize(Px(6000), Px(4200));
    picture_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    QBoxLayout* buttons = CreateButtonRow();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 1);
    layout->addLayout(buttons);
}

void PayoffChartWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QBoxLayout* PayoffChartWindow::CreateButtonRow() {
    auto* copy = new QPushButton("&Copy to Clipboard", this);
    copy->setObjectName("CopyPlanChart");
    copy->setAccessibleName("Copy to Clipboard");
    auto* save = new QPushButton("&Save as SVG...", this);
    save->setObjectName("SavePlanChart");
    save->setAccessibleName("Save as SVG");
    auto* exitButton = new QPushButton("E&xit", this);
    exitButton->setObjectName("PlanChartExit");
    exitButton->setAccessibleName("Exit");
    for (QPushButton* b : {copy, save, exitButton}) {
        b->setFont(DialogButtonFont());
        b->setAutoDefault(false);
    }
    connect(copy, &QPushButton::clicked, this, &PayoffChartWindow::CopyToClipboard);
    connect(save, &QPushButton::clicked, this, &PayoffChartWindow::SaveAsSvg);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    TabOrder({copy, save, exitButton});
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(copy);
    row->addWidget(save);
    row->addWidget(exitButton);
    return row;
}

void PayoffChartWindow::Show(const std::string& svg, const std::string& description) {
    svg_ = svg;
    picture_->load(QByteArray::fromStdString(svg_));
    picture_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    const QString text = QString::fromStdString(description);
    picture_->setAccessibleDescription(text);
    setAccessibleDescription(text);
}

QImage PayoffChartWindow::Picture() const {
    const qreal ratio = devicePixelRatioF();
    QImage image(picture_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture_->renderer()->render(&painter, QRectF(QPointF(0, 0), QSizeF(picture_->size())));
    return image;
}

void PayoffChartWindow::CopyToClipboard() { state_.platform.ClipboardSetImage(Picture()); }

void PayoffChartWindow::SaveAsSvg() {
    SaveExportText(state_, "Save Payoff Plan Chart as SVG", "payoff-plan.svg",
                   "SVG files (*.svg);;All files (*)", svg_);
}

}  // namespace ferrow::ui
