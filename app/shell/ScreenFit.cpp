#include "app/shell/ScreenFit.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tavo::app {

QRect AvailableArea(const QWidget* widget) {
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int ScreenBoundedWidth(const QWidget* widget, int wanted, double share) {
    const int limit = static_cast<int>(AvailableArea(widget).width() * share);
    return std::max(std::min(wanted, limit), 0);
}

int ListContentWidth(const QListWidget* list) {
    // The item size hints are what the list paints with (tabs included).
    const int items = std::max(list->sizeHintForColumn(0), 0);
    const int frame = 2 * list->frameWidth();
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return items + frame + bar + 2 * list->spacing() + 4;
}

void FitListToContent(QListWidget* list, int minimumRows) {
    list->setMinimumWidth(
        std::max(list->minimumWidth(), ScreenBoundedWidth(list, ListContentWidth(list))));
    const int row = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
    const int wanted = row * minimumRows + 2 * list->frameWidth();
    const int limit = static_cast<int>(AvailableArea(list).height() * 0.6);
    list->setMinimumHeight(std::max(list->minimumHeight(), std::min(wanted, limit)));
}

int LineEditWidthFor(const QLineEdit* edit, const QString& text) {
    const QFontMetrics fm = edit->fontMetrics();
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    // The box's own margins and room for the cursor after the last letter.
    const int textWidth = fm.horizontalAdvance(text) + 2 * fm.averageCharWidth() + 4;
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(textWidth, fm.height()), edit)
        .width();
}

} // namespace tavo::app
