#include "gui/WindowKeys.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QWidget>

namespace {

class AltNavigationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Escape that no control inside the window took (an open list or an edit in a table takes it)
// reaches the window and closes it.
class EscapeCloses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == parent()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                static_cast<QWidget*>(parent())->close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void closeOnEscape(QWidget* window) { window->installEventFilter(new EscapeCloses(window)); }

void enableAltMenuNavigation(QMenuBar* bar) {
    auto* style = new AltNavigationStyle;
    style->setParent(bar); // lives as long as the bar
    bar->setStyle(style);
}
