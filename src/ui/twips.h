// Window geometry given in twips, at 15 twips per logical pixel (96 dpi), and the few helpers
// every window uses to colour and place its controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

namespace ferrow::ui {

constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

inline void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsRect(left, top, width, height));
}

// Background and text colour. A container passes them on to its labels, frames and text boxes
// (window and base roles) but not to its buttons, which keep the desktop's button colours; on a
// button itself they colour the button.
inline void Colour(QWidget* widget, const QColor& background, const QColor& text = QColor()) {
    const bool button = widget->inherits("QAbstractButton");
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    if (button) palette.setColor(QPalette::Button, background);
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        if (button) palette.setColor(QPalette::ButtonText, text);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

inline QFont Font(const QString& family, double points, bool bold = false) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Buttons of the program: the old system face was a narrow bold sans serif, and captions such as
// "Previous" must fit buttons sized for it.
inline QFont ButtonFont() { return Font("Liberation Sans", 9, true); }

inline const QColor kTeal(0, 128, 128);
inline const QColor kLightGreen(128, 255, 128);
inline const QColor kLightYellow(255, 255, 128);
inline const QColor kYellow(255, 255, 0);
inline const QColor kLightGrey(192, 192, 192);
inline const QColor kBlue(0, 0, 255);

}  // namespace ferrow::ui
