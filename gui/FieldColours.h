// The colours of a text field whose text cannot be read: dark red on pale red (contrast ratio above
// 7), the same in every window.
#pragma once

#include <QColor>
#include <QPalette>

inline void setUnreadableColours(QPalette& palette) {
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, QColor(0xFF, 0xE0, 0xE0));
        palette.setColor(group, QPalette::Text, QColor(0x8B, 0x00, 0x00));
    }
}
