// The program's icons, drawn by code: no icon theme is searched and no image file is decoded to
// show them, and they are sharp at every size and screen scale. Each follows the palette of the
// moment it is painted (a dark theme gets light strokes) and greys out when its button is disabled.
#pragma once

#include <QIcon>

// The application: the nine palaces in a round seal.
QIcon zorkanIcon();
// "Now": a circular arrow, as a reload button has.
QIcon nowIcon();
// "Reset the zoom": a magnifying glass.
QIcon resetZoomIcon();
// "This computer's zone": a monitor on its stand.
QIcon computerIcon();
