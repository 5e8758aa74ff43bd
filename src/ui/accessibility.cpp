#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

namespace ferrow::ui {
namespace {

// A drop-down list: its name is its own, its value the entry shown; its children are the
// entries' list (and the text box of an editable one), as the toolkit's own reading has them.
class ListReading : public QAccessibleWidget {
  public:
    explicit ListReading(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return List()->isEditable() ? List()->lineEdit()->text() : List()->currentText();
        }
        // Without a name of its own it reads as its entry, as the toolkit has it.
        if (t == QAccessible::Name && List()->accessibleName().isEmpty())
            return text(QAccessible::Value);
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return List()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(List()->view());
        if (index == 1 && List()->isEditable())
            return QAccessible::queryAccessibleInterface(List()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == List()->view()) return 0;
        if (List()->isEditable() && child->object() == List()->lineEdit()) return 1;
        return -1;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction()};
    }

    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction()) List()->showPopup();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
};

// A caption as read: its access-key marks dropped ("&Edit" reads "Edit", "&&" reads "&").
QString WithoutAccessKeys(const QString& caption) {
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        read += caption[i];
    }
    return read;
}

// An ActionButton: read as the toolkit reads a push button. The toolkit's own press holds the
// button down and clicks it from a timer, so a request sent after the press (a box's text)
// would be acted on before it; this one's press waits for nothing sent after it.
class ButtonReading : public QAccessibleWidget {
  public:
    explicit ButtonReading(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Button()->accessibleName().isEmpty())
            return WithoutAccessKeys(Button()->text());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->isDefault();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (Button()->isEnabled()) names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (Button()->isEnabled()) {
            static_cast<ActionButton*>(Button())->PressLater();
        }
    }
};

QAccessibleInterface* Readings(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Only for the class itself, not for one derived from it, which may read otherwise.
    if (className != QLatin1StringView(object->metaObject()->className())) return nullptr;
    if (auto* list = qobject_cast<QComboBox*>(widget)) return new ListReading(list);
    if (auto* button = qobject_cast<ActionButton*>(widget)) return new ButtonReading(button);
    // A drawing (the balance chart's) reads as a picture, not as an empty panel.
    if (className == QLatin1StringView("QSvgWidget"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // A window built on a plain widget (the chart, the manual viewer).
    const QMetaObject* base = object->metaObject()->superClass();
    const bool plainWidget =
        object->metaObject() == &QWidget::staticMetaObject || base == &QWidget::staticMetaObject;
    if (plainWidget && widget->isWindow() && widget->windowType() == Qt::Window)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Readings);
        return true;
    }();
    (void)installed;
}

ActionButton::ActionButton(const QString& caption, QWidget* parent) : QPushButton(parent) {
    InstallAccessibility();
    // Only now, the button being an ActionButton, may its reading be made (setting a caption
    // makes it when a screen reader listens).
    setText(caption);
}

std::vector<ActionButton*> ActionButton::Pending() {
    std::vector<ActionButton*> pending;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (ActionButton* button : window->findChildren<ActionButton*>()) {
            if (button->pending_) pending.push_back(button);
        }
    }
    return pending;
}

void ActionButton::PressLater() {
    // One at a time, in the order they came.
    ActOnPendingPresses();
    pending_ = true;
    setDown(true);
    QTimer::singleShot(0, this, &ActionButton::ActNow);
}

void ActionButton::ActNow() {
    if (!pending_) return;
    pending_ = false;
    setDown(false);
    click();
}

bool ActionButton::AnyPressPending() { return !Pending().empty(); }

void ActionButton::ActOnPendingPresses() {
    for (ActionButton* button : Pending()) button->ActNow();
}

void NameList(QComboBox* list, const QString& name, const QString& entries) {
    InstallAccessibility();
    list->setAccessibleName(name);
    list->view()->setAccessibleName(entries);
}

}  // namespace ferrow::ui
