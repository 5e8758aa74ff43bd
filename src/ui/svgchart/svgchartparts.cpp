/*
 * Builds the widgets of an SVG chart window and turns the drawing they show into an image. ShowSvg
 * loads a drawing into a picture made by CreatePicture, and Render paints from that picture's
 * renderer, so it gives whatever was loaded last. No state is kept here between calls: the widgets
 * hold it, and they are children of the window passed in.
 */
#include "ui/svgchart/svgchartparts.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>

#include "ui/dialogs/dialogparts.h"

namespace ferrow::ui::svgchart {

using namespace dialogparts;

QSvgWidget* CreatePicture(QWidget* window, const char* objectName, const char* accessibleName,
                          QSize minimum) {
    auto* picture = new QSvgWidget(window);
    picture->setObjectName(objectName);
    picture->setAccessibleName(accessibleName);
    picture->setMinimumSize(minimum);
    picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    return picture;
}

QBoxLayout* CreateButtonRow(QWidget* window, const ButtonNames& names,
                            const std::function<void()>& copy, const std::function<void()>& save) {
    auto* copyButton = new QPushButton("&Copy to Clipboard", window);
    copyButton->setObjectName(names.copy);
    copyButton->setAccessibleName("Copy to Clipboard");
    auto* saveButton = new QPushButton("&Save as SVG...", window);
    saveButton->setObjectName(names.save);
    saveButton->setAccessibleName("Save as SVG");
    auto* exitButton = new QPushButton("E&xit", window);
    exitButton->setObjectName(names.exit);
    exitButton->setAccessibleName("Exit");
    for (QPushButton* b : {copyButton, saveButton, exitButton}) {
        b->setFont(DialogButtonFont());
        b->setAutoDefault(false);
    }
    // With `window` as the context object, Qt drops these connections when the window goes, so
    // neither callback can run after it.
    QObject::connect(copyButton, &QPushButton::clicked, window, copy);
    QObject::connect(saveButton, &QPushButton::clicked, window, save);
    QObject::connect(exitButton, &QPushButton::clicked, window, &QWidget::close);
    TabOrder({copyButton, saveButton, exitButton});
    // The row is made without a parent; it belongs to the caller until it is added to a layout.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(copyButton);
    row->addWidget(saveButton);
    row->addWidget(exitButton);
    return row;
}

void ShowSvg(QWidget* window, QSvgWidget* picture, const std::string& svg,
             const std::string& description) {
    picture->load(QByteArray::fromStdString(svg));
    // Qt keeps this mode with the loaded document, so it has to be set after every load, not
    // before.
    picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    const QString text = QString::fromStdString(description);
    picture->setAccessibleDescription(text);
    window->setAccessibleDescription(text);
}

QImage Render(const QWidget* window, QSvgWidget* picture) {
    const qreal ratio = window->devicePixelRatioF();
    // At a ratio of 1.5 a 400 x 300 picture gives 600 x 450 pixels, while the painter below still
    // works in 400 x 300.
    QImage image(picture->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, and the drawing need not cover them all.
    image.fill(Qt::white);
    QPainter painter(&image);
    picture->renderer()->render(&painter, QRectF(QPointF(0, 0), QSizeF(picture->size())));
    return image;
}

}  // namespace ferrow::ui::svgchart
