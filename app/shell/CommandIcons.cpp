/*
 * Turns a command id into a QIcon. CommandIcon takes a few pictures from the widget style and has
 * the others painted by a lambda given to Drawn, which sets up the canvas, runs the lambda at once
 * and recolours the result on a dark palette. The painting helpers share that one painter, so
 * those that change its pen or brush save and restore it. Nothing is cached: an icon keeps the ink
 * that suited the palette when it was made.
 */
#include "app/shell/CommandIcons.h"

#include "app/shell/Theme.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <functional>

namespace tavo::app {

namespace {

constexpr int kSize = 24;

QIcon Drawn(const std::function<void(QPainter&)>& draw) {
    // With a ratio of 2 the 48-pixel pixmap measures 24 units a side, so the lambdas paint in
    // units: a point at 12 lands on pixel 24.
    QPixmap pm(kSize * 2, kSize * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    draw(p);
    // The painter must let go of the pixmap before its pixels are read or copied.
    p.end();
    if (IsDarkPalette()) {
        // On a dark window the dark ink of the drawings is lifted until it
        // stands out, its hue kept; light fills stay as they are.
        const QColor window = QApplication::palette().color(QPalette::Window);
        QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() == 0) continue;
                // StandOut gets the bare colour and the pixel's own alpha goes back afterwards, so
                // smoothed edges stay soft.
                QColor lifted = StandOut(QColor(c.red(), c.green(), c.blue()), window, 3.0);
                lifted.setAlpha(c.alpha());
                img.setPixelColor(x, y, lifted);
            }
        QPixmap out = QPixmap::fromImage(img);
        out.setDevicePixelRatio(2.0);
        return QIcon(out);
    }
    return QIcon(pm);
}

// The head is two strokes from the tip, each 3.5 units back along the shaft (u) and 3 to one side
// (n). From (12,19) to (3,19), u is (-1,0) and the strokes end at (6.5,16) and (6.5,22). Equal
// points have no direction, so the length check avoids dividing by zero.
void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.save();
    p.setPen(QPen(QColor(30, 90, 170), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len > 0) {
        const QPointF u = d / len, n(-u.y(), u.x());
        p.drawLine(to, to - u * 3.5 + n * 3);
        p.drawLine(to, to - u * 3.5 - n * 3);
    }
    p.restore();
}

// The outline takes the caller's pen, the inner lines a thin grey. They cut the square in thirds:
// one 15 wide from x 3 gets lines at 8 and 13.
void SmallGrid(QPainter& p, QRectF r) {
    p.save();
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(r.left() + r.width() * i / 3, r.top()),
                   QPointF(r.left() + r.width() * i / 3, r.bottom()));
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3),
                   QPointF(r.right(), r.top() + r.height() * i / 3));
    }
    p.restore();
}

// The bars stand on y 20, so each top is 20 less its height. The tallest reaches y 8, which leaves
// the strip above free for arrows at y 4, whose heads reach down to 7.
void Bars(QPainter& p, double x0, double step, double width) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 180));
    const double h[] = {8, 12, 6, 10};
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(x0 + i * step, 20 - h[i], width, h[i]));
    p.restore();
}

void Chart(QPainter& p) {
    p.save();
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 4, 18, 16));
    p.setPen(QPen(QColor(200, 80, 40), 1.4));
    p.drawPolyline(QPolygonF({QPointF(5, 16), QPointF(9, 11), QPointF(13, 13), QPointF(19, 7)}));
    p.restore();
}

// The text lines start 3 below the top and stop short of the bottom edge: a page from y 3 to 17
// gets four, at 6, 8.5, 11 and 13.5.
void Page(QPainter& p, QRectF r) {
    p.save();
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    for (double y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    p.restore();
}

// The bold font stays set on the painter, so callers draw the letter last.
void Letter(QPainter& p, const QString& text) {
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

// The number is the offset from ID_TOOL_FIRST and must lie in 0 to 11. Four tools have shapes; the
// others index the letter table, which covers 0 to 8. Its entry 6 is never read, as case 6 comes
// first, but it keeps 7 and 8 in their places.
QIcon ToolIcon(int tool) {
    return Drawn([tool](QPainter& p) {
        switch (tool) {
        case 6:
            p.drawLine(QPointF(5, 19), QPointF(19, 5));
            break; // Line
        case 9:
            p.drawRect(QRectF(5, 7, 14, 10));
            break; // Rect
        case 10:
            p.drawRoundedRect(QRectF(5, 7, 14, 10), 3, 3);
            break; // Round
        case 11:
            p.drawEllipse(QRectF(4, 7, 16, 10));
            break; // Oval
        default: {
            static const char* kLetters[] = {"Er", "Pn", "Sl", "Br", "Sp", "Pt", "", "Ey", "Mg"};
            Letter(p, kLetters[tool]);
        }
        }
    });
}

} // namespace

// The style is used for the four standard pictures only and must not be null for them. An id that
// matches nothing gives a null icon.
QIcon CommandIcon(int id, const QStyle* style) {
    switch (id) {
    case ID_FILE_OPEN:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case ID_FILE_NEW:
        return style->standardIcon(QStyle::SP_FileIcon);
    case ID_FILE_SAVE:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case ID_APP_ABOUT:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case ID_HELP:
        return Drawn([](QPainter& p) {
            p.setBrush(QColor(230, 238, 250));
            p.setPen(QPen(QColor(30, 90, 170), 1.4));
            p.drawEllipse(QRectF(3, 3, 18, 18));
            QFont f = p.font();
            f.setPixelSize(13);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, "?");
        });
    case ID_APP_EXIT:
        // A door with an arrow leaving through it: the program ends (a
        // bare X reads as "close this palette").
        return Drawn([](QPainter& p) {
            p.setBrush(QColor(236, 226, 205));
            p.setPen(QPen(QColor(90, 70, 40), 1.4));
            p.drawRect(QRectF(3, 3, 11, 18));
            // The open leaf goes over the frame and hangs 2 units below it, to y 23, so it seems
            // to swing towards the viewer.
            p.setBrush(QColor(160, 110, 60));
            p.drawPolygon(
                QPolygonF({QPointF(3, 3), QPointF(9, 5.5), QPointF(9, 23), QPointF(3, 21)}));
            p.setBrush(QColor(90, 70, 40));
            p.drawEllipse(QPointF(7.6, 13), 0.9, 0.9);
            // Drawn by hand because Arrow sets its own thinner blue pen.
            p.setPen(QPen(QColor(190, 40, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(11, 12), QPointF(21.5, 12));
            p.drawLine(QPointF(21.5, 12), QPointF(17.5, 8));
            p.drawLine(QPointF(21.5, 12), QPointF(17.5, 16));
        });
    case ID_EDIT_ERASE:
        return Drawn([](QPainter& p) {
            SmallGrid(p, QRectF(3, 3, 15, 15));
            p.setPen(QPen(QColor(190, 40, 40), 2));
            p.drawLine(QPointF(13, 13), QPointF(21, 21));
            p.drawLine(QPointF(21, 13), QPointF(13, 21));
        });
    case ID_EDIT_COPY:
        return Drawn([](QPainter& p) {
            Page(p, QRectF(3, 3, 11, 14));
            Page(p, QRectF(9, 7, 11, 14));
        });
    case ID_EDIT_PASTE:
        return Drawn([](QPainter& p) {
            p.save();
            p.setBrush(QColor(205, 170, 110));
            p.drawRoundedRect(QRectF(4, 4, 14, 17), 2, 2);
            p.setBrush(QColor(120, 120, 120));
            p.drawRect(QRectF(8, 2.5, 6, 3));
            p.restore();
            Page(p, QRectF(10, 9, 10, 12));
        });
    case ID_INDICATOR_TAVO:
        return Drawn([](QPainter& p) {
            Chart(p);
            Letter(p, "");
        });
    case ID_VIEW_CLIPPER:
        return Drawn([](QPainter& p) {
            Chart(p);
            p.setPen(QPen(QColor(30, 90, 170), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(8, 8, 9, 8));
        });
    case ID_SIZE_RESTORE_GRID:
        return Drawn([](QPainter& p) { SmallGrid(p, QRectF(4, 4, 16, 16)); });
    case ID_SIZE_GRID_WIDER:
        return Drawn([](QPainter& p) {
            SmallGrid(p, QRectF(6, 3, 12, 12));
            Arrow(p, QPointF(12, 19), QPointF(3, 19));
            Arrow(p, QPointF(12, 19), QPointF(21, 19));
        });
    case ID_SIZE_GRID_TALLER:
        return Drawn([](QPainter& p) {
            SmallGrid(p, QRectF(3, 6, 12, 12));
            Arrow(p, QPointF(19, 12), QPointF(19, 3));
            Arrow(p, QPointF(19, 12), QPointF(19, 21));
        });
    case ID_SIZE_UNUSED:
        return Drawn([](QPainter& p) {
            // The faintness is in the pixels' alpha, which the dark pass in Drawn keeps.
            p.setOpacity(0.35);
            SmallGrid(p, QRectF(4, 4, 16, 16));
        });
    case ID_SIZE_DIVIDER_LEFT:
    case ID_SIZE_DIVIDER_RIGHT:
        return Drawn([id](QPainter& p) {
            p.drawRect(QRectF(3, 4, 18, 16));
            p.drawLine(QPointF(12, 4), QPointF(12, 20));
            if (id == ID_SIZE_DIVIDER_LEFT)
                Arrow(p, QPointF(11, 12), QPointF(4, 12));
            else
                Arrow(p, QPointF(13, 12), QPointF(20, 12));
        });
    case ID_SIZE_PLOT_RESTORE:
        return Drawn([](QPainter& p) { Bars(p, 4, 4.5, 2.5); });
    case ID_SIZE_PLOT_WIDER:
        // The gap between bars shrinks from icon to icon: 2 units in the restore picture, 1.5 here
        // and 0.5 in the widest.
        return Drawn([](QPainter& p) {
            Bars(p, 3, 5, 3.5);
            Arrow(p, QPointF(12, 4), QPointF(4, 4));
            Arrow(p, QPointF(12, 4), QPointF(20, 4));
        });
    case ID_SIZE_PLOT_WIDEST:
        return Drawn([](QPainter& p) {
            Bars(p, 2, 5.5, 5);
            p.drawLine(QPointF(2, 2), QPointF(2, 6));
            p.drawLine(QPointF(22, 2), QPointF(22, 6));
            Arrow(p, QPointF(12, 4), QPointF(3, 4));
            Arrow(p, QPointF(12, 4), QPointF(21, 4));
        });
    case ID_SIZE_CHART_TALLER:
    case ID_SIZE_CHART_SHORTER:
        return Drawn([id](QPainter& p) {
            p.drawRect(QRectF(3, 6, 12, 12));
            if (id == ID_SIZE_CHART_TALLER)
                Arrow(p, QPointF(19, 19), QPointF(19, 4));
            else
                Arrow(p, QPointF(19, 4), QPointF(19, 19));
        });
    case ID_SIZE_CHART_RESTORE:
        return Drawn([](QPainter& p) { Chart(p); });
    default:
        break;
    }
    // Checked after the switch, so a case above would win over the tool range.
    if (id >= ID_TOOL_FIRST && id <= ID_TOOL_LAST) return ToolIcon(id - ID_TOOL_FIRST);
    return {};
}

} // namespace tavo::app
