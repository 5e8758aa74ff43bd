#include "ui/balancechart/balancechart.h"

#include <QBoxLayout>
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

BalanceChartWindow::BalanceChartWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName("BalanceChart");
    setWindowTitle("Balance Chart");
    setAttribute(Qt::WA_DeleteOnClose);
    new CloseOnEscape(this);
    resize(Px(12000), Px(9900));
    CreatePicture();
    QBoxLayout* buttons = CreateButtonRow();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 1);
    layout->addLayout(buttons);
}

void BalanceChartWindow::CreatePicture() {
    picture_ = new QSvgWidget(this);
    picture_->setObjectName("BalanceChartPicture");
    picture_->setAccessibleName("Balance chart");
    picture_->setMinimumSize(Px(6000), Px(4650));
    // The drawing keeps its proportions however the window is shaped.
    picture_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
}

QBoxLayout* BalanceChartWindow::CreateButtonRow() {
    auto* copy = new QPushButton("&Copy to Clipboard", this);
    copy->setObjectName("CopyChart");
    copy->setAccessibleName("Copy to Clipboard");
    auto* save = new QPushButton("&Save as SVG...", this);
    save->setObjectName("SaveChart");
    save->setAccessibleName("Save as SVG");
    auto* exitButton = new QPushButton("E&xit", this);
    exitButton->setObjectName("ChartExit");
    exitButton->setAccessibleName("Exit");
    for (QPushButton* b : {copy, save, exitButton}) {
        b->setFont(DialogButtonFont());
        b->setAutoDefault(false);
    }
    connect(copy, &QPushButton::clicked, this, &BalanceChartWindow::CopyToClipboard);
    connect(save, &QPushButton::clicked, this, &BalanceChartWindow::SaveAsSvg);
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    TabOrder({copy, save, exitButton});

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(copy);
    row->addWidget(save);
    row->addWidget(exitButton);
    return row;
}

void BalanceChartWindow::Show(const BalanceChart& chart) {
    svg_ = chart.svg;
    picture_->load(QByteArray::fromStdString(svg_));
    picture_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    const QString description = QString::fromStdString(chart.description);
    picture_->setAccessibleDescription(description);
    setAccessibleDescription(description);
}

QImage BalanceChartWindow::Picture() const {
    const qreal ratio = devicePixelRatioF();
    QImage image(picture_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture_->renderer()->render(&painter, QRectF(QPointF(0, 0), QSizeF(picture_->size())));
    return image;
}

void BalanceChartWindow::CopyToClipboard() { state_.platform.ClipboardSetImage(Picture()); }

void BalanceChartWindow::SaveAsSvg() {
    SaveExportText(state_, "Save Balance Chart as SVG", "balance.svg",
                   "SVG files (*.svg);;All files (*)", svg_);
}

}  // namespace ferrow::ui
