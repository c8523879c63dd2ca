/*
 * Measures content with the widget's own font and style and bounds sizes by the screen.
 * AvailableArea supplies the limit to the width, list and dialog functions. An application-wide
 * event filter passes top-level dialogs to FitDialogToScreen as they are shown, so dialogs need no
 * call of their own.
 */
#include "app/shell/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace tavo::app {

// With no screen at all, a 1024 by 768 area stands in, so that callers always have a size to
// reckon with.
QRect AvailableArea(const QWidget* widget) {
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// On an area 1920 wide with share 0.9 the limit is 1728: 2000 becomes 1728 and 500 stays. A
// negative width becomes 0.
int ScreenBoundedWidth(const QWidget* widget, int wanted, double share) {
    const int limit = static_cast<int>(AvailableArea(widget).width() * share);
    return std::max(std::min(wanted, limit), 0);
}

// Qt gives -1 as the column hint of an empty list; it counts as 0, leaving the frame, bar and
// spacing.
int ListContentWidth(const QListWidget* list) {
    // The item size hints are what the list paints with (tabs included).
    const int items = std::max(list->sizeHintForColumn(0), 0);
    const int frame = 2 * list->frameWidth();
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return items + frame + bar + 2 * list->spacing() + 4;
}

// Minimum sizes are only ever raised here, so a larger one set earlier stays.
void FitListToContent(QListWidget* list, int minimumRows) {
    list->setMinimumWidth(
        std::max(list->minimumWidth(), ScreenBoundedWidth(list, ListContentWidth(list))));
    // An empty list has no row to measure, so the font height takes its place.
    const int row = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
    const int wanted = row * minimumRows + 2 * list->frameWidth();
    // Rows may take up to 60 percent of the screen height: 40 rows of 20 with a frame of 1 want
    // 802, but a 1080 high area allows 648.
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

// Set the label's minimum width first: without one the text is measured at a width of 1.
void FitWrappedLabel(QLabel* label) {
    const int narrowest = std::max(label->minimumWidth(), 1);
    label->setMinimumHeight(label->text().isEmpty() ? 0 : label->heightForWidth(narrowest));
}

void FitDialogToScreen(QDialog* dialog) {
    if (!dialog || !dialog->isWindow()) return;
    const QRect area = AvailableArea(dialog);
    // The window frame (title bar, borders) lies around the geometry.
    const QSize frame = dialog->frameGeometry().size() - dialog->geometry().size();
    // The frame may still measure 0 before the window system has added it, so at least 8 by 32 is
    // set aside: an area of 1920 by 1040 leaves 1912 by 1008.
    const QSize room(std::max(area.width() - std::max(frame.width(), 8), 100),
                     std::max(area.height() - std::max(frame.height(), 32), 100));
    QLayout* layout = dialog->layout();
    if (layout && !dialog->property("tavoScrolls").toBool()) {
        const QSize least = layout->totalMinimumSize();
        if (least.width() > room.width() || least.height() > room.height()) {
            // The content cannot shrink so far: it goes into a scroll area
            // (setting the layout on another widget moves it and its
            // widgets there).
            auto* content = new QWidget;
            content->setLayout(layout);
            auto* scroll = new QScrollArea(dialog);
            scroll->setObjectName("screenFitScroll");
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setWidget(content);
            // A widget holds one layout at a time, so this works only after the old one has moved
            // to content.
            auto* outer = new QVBoxLayout(dialog);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->addWidget(scroll);
            // Keeps a later show from wrapping the content a second time.
            dialog->setProperty("tavoScrolls", true);
            dialog->setMinimumSize(0, 0);
        }
    }
    if (dialog->minimumWidth() > room.width() || dialog->minimumHeight() > room.height())
        dialog->setMinimumSize(std::min(dialog->minimumWidth(), room.width()),
                               std::min(dialog->minimumHeight(), room.height()));
    QSize size = dialog->size().boundedTo(room);
    if (size != dialog->size()) dialog->resize(size);
    // Wholly on the screen.
    QRect g = dialog->frameGeometry();
    // QRect's right edge is left + width - 1, hence the + 1: a dialog 800 wide on 0 to 1919 can
    // start at 1120 at most. The inner max keeps the clamp's bounds in order when the dialog is
    // wider than the area, which then starts at the left edge.
    g.moveLeft(
        std::clamp(g.left(), area.left(), std::max(area.right() - g.width() + 1, area.left())));
    g.moveTop(
        std::clamp(g.top(), area.top(), std::max(area.bottom() - g.height() + 1, area.top())));
    if (g.topLeft() != dialog->frameGeometry().topLeft()) dialog->move(g.topLeft());
}

namespace {

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched->isWidgetType())
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                FitDialogToScreen(dialog);
        // The base class returns false, so the dialog still gets its event.
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void InstallScreenFit() {
    static QObject* filter = nullptr;
    // Without an application nothing is recorded, so a later call can still install the filter.
    if (filter || !qApp) return;
    filter = new ScreenFitFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace tavo::app
