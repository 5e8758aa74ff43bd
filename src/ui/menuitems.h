// Menu items found by their object names and connected to the commands of one object; an item
// the window does not have is left out, so a window without a menu still takes the commands.
#pragma once

#include <QAction>
#include <QObject>
#include <QWidget>
#include <initializer_list>

namespace ferrow::ui {

template <typename Commands>
struct MenuItem {
    const char* item;
    void (Commands::*command)();
};

template <typename Commands>
void ConnectMenuItems(QWidget& window, Commands* commands,
                      std::initializer_list<MenuItem<Commands>> items) {
    for (const MenuItem<Commands>& entry : items) {
        if (auto* action = window.findChild<QAction*>(entry.item))
            QObject::connect(action, &QAction::triggered, commands, entry.command);
    }
}

}  // namespace ferrow::ui
