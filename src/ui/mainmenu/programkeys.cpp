#include "ui/mainmenu/programkeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace ferrow::ui {
namespace {

// The box a key goes to when it holds text the user types into.
bool TakesTyping(QObject* watched) {
    return qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched) ||
           qobject_cast<QTextEdit*>(watched) || qobject_cast<QAbstractSpinBox*>(watched) ||
           qobject_cast<QComboBox*>(watched);
}

bool IsEndKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Q && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool IsRedoKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Y && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Alt with a printable key and without Ctrl (AltGr arrives as Ctrl+Alt on some layouts).
bool IsAltLetter(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers();
    return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key.text().isEmpty() &&
           key.text().at(0).isPrint();
}

void Redo(QObject* watched) {
    if (auto* line = qobject_cast<QLineEdit*>(watched)) {
        if (!line->isReadOnly()) line->redo();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) {
        if (!plain->isReadOnly()) plain->redo();
    } else if (auto* rich = qobject_cast<QTextEdit*>(watched)) {
        if (!rich->isReadOnly()) rich->redo();
    }
}

}  // namespace

ProgramKeys::ProgramKeys(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
    qApp->installEventFilter(this);
}

ProgramKeys::~ProgramKeys() { qApp->removeEventFilter(this); }

bool ProgramKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (IsEndKey(key)) {
        // Without a modal window the menu item's own shortcut has taken the key already; it
        // arrives here when a modal window keeps the main window's shortcuts from it.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return false;
        for (int guard = 0; modal && guard < 16; ++guard) {
            // A window that refuses to close keeps the program running.
            if (!modal->close()) return true;
            modal = QApplication::activeModalWidget();
        }
        if (modal) return true;
        // Once the modal windows' event loops have returned.
        QTimer::singleShot(0, this, [this] { end_(); });
        return true;
    }
    if (IsRedoKey(key) && TakesTyping(watched)) {
        Redo(watched);
        return true;
    }
    // An access key the window has would have been taken as a shortcut before this.
    if (IsAltLetter(key) && TakesTyping(watched)) return true;
    return false;
}

}  // namespace ferrow::ui
