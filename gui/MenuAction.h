// A menu item as every window's menu makes it: caption (with its mnemonic), object name, shortcut
// and the receiver's slot.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

template <class Receiver>
QAction* addMenuAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                       Receiver* receiver, void (Receiver::*slot)()) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, receiver, slot);
    return action;
}
