// The keys every window answers the same way: Escape closes a secondary window, and Alt alone
// takes the keyboard to the menu bar (then the arrows, Enter and the underlined letters).
#pragma once

class QMenuBar;
class QWidget;

// Escape closes `window` (as its title bar's cross does), wherever the focus is inside it.
void closeOnEscape(QWidget* window);

// Alt pressed and released alone highlights the first menu of `bar`, whatever the widget style's
// own habit.
void enableAltMenuNavigation(QMenuBar* bar);
