#pragma once
// Sizes that follow the content and the screen: a list as wide as its
// widest line, a box as wide as its text, but never wider than the screen
// the window is shown on allows (at any scale factor).

#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace tavo::app {

// The available area of the screen the widget is on (the primary screen
// before it is shown).
QRect AvailableArea(const QWidget* widget);
// At most this share of the available width.
int ScreenBoundedWidth(const QWidget* widget, int wanted, double share = 0.9);

// The width that shows the list's widest item whole, with its frame and
// vertical scroll bar.
int ListContentWidth(const QListWidget* list);
// Makes the list at least as wide as its content (screen permitting) and
// high enough for the given number of rows.
void FitListToContent(QListWidget* list, int minimumRows);

// The width a line edit needs to show the text whole.
int LineEditWidthFor(const QLineEdit* edit, const QString& text);

// Keeps the text of a word-wrapped label whole at any width its layout may
// give it: the label is made as high as the text needs at its minimum
// width. A window does not grow by itself when a label's text wraps onto
// more lines, so call it again after every change of the text.
void FitWrappedLabel(QLabel* label);

// Makes a dialog fit the available area of its screen: no larger than it
// (its content scrolls where it cannot shrink so far) and moved wholly
// onto it.
void FitDialogToScreen(QDialog* dialog);
// Every dialog of the program fits its screen when it is shown (once; for
// the application's lifetime).
void InstallScreenFit();

} // namespace tavo::app
