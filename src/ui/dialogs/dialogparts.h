// The few controls the option dialogs of the reports are made of: labels on the dialog's teal,
// light yellow text boxes and the bold OK button, each placed in twips and named; the other
// windows take their buttons and tab order from here too.
#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <initializer_list>

#include "ui/keepplace.h"
#include "ui/twips.h"

namespace ferrow::ui::dialogparts {

// The dialogs' bold button face, small enough for "Clear WorkSpace" in its button.
inline QFont DialogButtonFont() { return Font("Sans Serif", 8, true); }

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left,
                         int top, int width, int height) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    Place(label, left, top, width, height);
    return label;
}

inline QLineEdit* MakeBox(QWidget* parent, const char* name, const QColor& background, int left,
                          int top, int width, int height) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    Place(box, left, top, width, height);
    Colour(box, background, Qt::black);
    return box;
}

// The dialogs' face unless `font` says otherwise (the main windows' ButtonFont).
inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                               int top, int width, int height,
                               const QFont& font = DialogButtonFont()) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    Place(button, left, top, width, height);
    button->setFont(font);
    return button;
}

// One row of a calculator-style window: a caption on the left and a yellow box on the right,
// 360 twips below the row above it; the caption's mnemonic moves to the box.
struct RowDesign {
    const char* label;
    const char* box;
    const char* caption;
};
struct RowControls {
    QLabel* label = nullptr;
    QLineEdit* box = nullptr;
};
inline RowControls MakeRow(QWidget* parent, const RowDesign& design, int index) {
    const int top = 360 + 360 * index;
    RowControls row;
    row.label = MakeLabel(parent, design.label, design.caption, 360, top, 1695, 255);
    row.box = MakeBox(parent, design.box, kYellow, 2160, top, 1575, 285);
    row.label->setBuddy(row.box);
    return row;
}

// The tab order, first to last, as one setTabOrder per pair of neighbours.
inline void TabOrder(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// A dialog of the program: fixed size, teal, placed on the screen in twips.
inline void DesignDialog(QWidget* dialog, const char* name, const QString& caption, int left,
                         int top, int width, int height) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(Px(width), Px(height));
    dialog->move(Px(left), Px(top));
    KeepPlaceWhenReshown(dialog);
    // Only the window role: buttons keep the system's face, text boxes take their own colour.
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, kTeal);
    palette.setColor(QPalette::WindowText, Qt::black);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    // A small face: the two-line questions fit their boxes only in it.
    dialog->setFont(Font("Sans Serif", 8));
}

// Escape closes a window that is no dialog, as it closes the dialogs: the key comes to the
// window when the control with the focus has no use for it.
class CloseOnEscape : public QObject {
  public:
    explicit CloseOnEscape(QWidget* window) : QObject(window), window_(window) {
        setObjectName("CloseOnEscape");
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        window_->close();
        return true;
    }

  private:
    QWidget* window_;
};

}  // namespace ferrow::ui::dialogparts
