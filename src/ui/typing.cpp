/*
 * Corrects what typing does in line edits and combo boxes through helper objects attached to them.
 * A ClearedBlankWatcher listens to a box's textChanged and treats a change as typed unless it came
 * through SetByProgram, which SetProgramText calls for a watched box. A TypeAhead filters the key
 * presses of a list and of its popup view, gathers quick keys into one search text and picks the
 * first entry EntryMatchesTyping accepts. Both helpers are children of their widget and are
 * destroyed with it.
 */
#include "ui/typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include "ui/accessibility.h"

namespace ferrow::ui {
namespace {

const QString kClearedBlank = " ";

// Tells the program's writes from typed ones by a flag raised around setText, which works because
// textChanged is emitted before setText returns.
class ClearedBlankWatcher : public QObject {
  public:
    explicit ClearedBlankWatcher(QLineEdit* box) : QObject(box), box_(box) {
        box->installEventFilter(this);
        // An assistive tool sets a box's text as the program does, so only the program's own
        // writes are told apart; every other change is typed.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (programWriting_) {
                programBlank_ = text == kClearedBlank;
                shown_ = text;
                return;
            }
            // The new text is already in the box here, so it is taken out again: the former text
            // goes back as a program write, the waiting presses act on it, and then the typed text
            // is set once more, which runs this handler anew.
            if (ActionButton::AnyPressPending()) {
                // A press sent before this text acts first, on the boxes as they were.
                // A copy: `text` may be the box's own, which changes meanwhile.
                const QString typed = text;  // NOLINT(performance-unnecessary-copy-initialization)
                SetByProgram(shown_);
                ActionButton::ActOnPendingPresses();
                box_->setText(typed);
                return;
            }
            shown_ = text;
            // With the program's blank in the box, typing 5 after it gives " 5": two characters
            // with a blank in front, so the box becomes "5" and the caret moves from 2 to 1.
            const bool keptBlank = programBlank_ && text.size() > 1 && text.startsWith(' ');
            programBlank_ = false;
            if (!keptBlank) return;
            const int caret = box_->cursorPosition();
            // This setText runs the handler again; programBlank_ is already false, so the inner
            // call strips nothing more.
            box_->setText(text.mid(1));
            box_->setCursorPosition(std::max(0, caret - 1));
        });
    }

    void SetByProgram(const QString& text) {
        programWriting_ = true;
        box_->setText(text);
        programWriting_ = false;
    }

    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::FocusIn || type == QEvent::MouseButtonRelease) &&
            box_->text() == kClearedBlank && !box_->isReadOnly()) {
            // After the click has placed the caret.
            QTimer::singleShot(0, box_, [box = box_] {
                if (box->text() == kClearedBlank && box->hasFocus()) box->selectAll();
            });
        }
        return false;
    }

  private:
    QLineEdit* box_;
    bool programBlank_ = false;
    bool programWriting_ = false;
    QString shown_;  // the text before the latest change
};

class TypeAhead : public QObject {
  public:
    explicit TypeAhead(QComboBox* list) : QObject(list), list_(list) {
        list->installEventFilter(this);
        // An open list's keys go to its popup view, a closed one's to the combo box itself.
        list->view()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A search starts afresh each time the list is entered.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::Show) typed_.clear();
        if (event->type() != QEvent::KeyPress) return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key.text();
        if (text.isEmpty() || !text.at(0).isPrint() || text == " ") return false;
        // 1 and 9 in quick succession search for "19"; after a pause longer than the interval the
        // 9 starts a new search.
        if (!sinceKey_.isValid() || sinceKey_.elapsed() > QApplication::keyboardInputInterval())
            typed_.clear();
        sinceKey_.start();
        typed_ += text;
        const bool open = watched == list_->view();
        for (int i = 0; i < list_->count(); ++i) {
            if (!EntryMatchesTyping(list_->itemText(i), typed_)) continue;
            if (open) {
                // In an open list this moves the highlight and leaves the choice to the user. A
                // closed list changes at once, and activated is emitted by hand because
                // setCurrentIndex does not emit it.
                list_->view()->setCurrentIndex(
                    list_->model()->index(i, list_->modelColumn(), list_->rootModelIndex()));
            } else if (i != list_->currentIndex()) {
                list_->setCurrentIndex(i);
                emit list_->activated(i);
            }
            break;
        }
        // The key is swallowed even when nothing matches, or the toolkit's own type-ahead would
        // act on it too.
        return true;
    }

  private:
    QComboBox* list_;
    QString typed_;
    QElapsedTimer sinceKey_;
};

}  // namespace

bool EntryMatchesTyping(const QString& entry, const QString& typed) {
    if (typed.isEmpty()) return false;
    static const QRegularExpression kSeparators("[ -]+");
    // Blanks are dropped on both sides, so "19" finds " 1994" and "jan1993" finds "Jan 1993". The
    // words are tried next: "ja" finds "Dec 1993 - Jan 1994" by its third word.
    if (QString(entry).remove(' ').startsWith(QString(typed).remove(' '), Qt::CaseInsensitive))
        return true;
    for (const QString& word : entry.split(kSeparators, Qt::SkipEmptyParts)) {
        if (word.startsWith(typed, Qt::CaseInsensitive)) return true;
    }
    return false;
}

void TypeOverClearedBlank(QLineEdit* box) { new ClearedBlankWatcher(box); }

void SetProgramText(QLineEdit* box, const QString& text) {
    // A box without a watcher gets a plain setText.
    for (QObject* child : box->children()) {
        if (auto* watcher = dynamic_cast<ClearedBlankWatcher*>(child)) {
            watcher->SetByProgram(text);
            return;
        }
    }
    box->setText(text);
}

void SelectByTyping(QComboBox* list) { new TypeAhead(list); }

}  // namespace ferrow::ui
