#pragma once
// The button images of the toolbars and palettes, drawn in code.

#include <QIcon>

class QStyle;

namespace tavo::app {

QIcon CommandIcon(int id, const QStyle* style);

} // namespace tavo::app
