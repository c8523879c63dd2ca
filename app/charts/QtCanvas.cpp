/*
 * Draws the chart painters' lines, shapes and texts on a QPainter owned by the caller, which must
 * outlive the canvas. Pen and brush stay set in the painter from one call to the next, and pen_
 * keeps a copy of the pen so that Text can change it and put it back. The inverting calls save and
 * restore the painter's whole state instead.
 */
#include "app/charts/QtCanvas.h"

#include "app/shell/Theme.h"
#include "app/workbook/GridModel.h"

#include <QFontDatabase>
#include <QPolygon>

namespace tavo::app {

QFont ChartFont() {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QColor ToQColor(Colour c) {
    return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

QColor QtCanvas::Themed(tavo::Colour c) const {
    return palette_ ? ThemedChartColor(c, *palette_) : ToQColor(c);
}

QtCanvas::QtCanvas(QPainter& painter, const QFont& font, const QPalette* palette)
    : painter_(painter), palette_(palette), metrics_(font) {
    // The painter writes in the same font that metrics_ measures, so TextWidth and TextHeight
    // agree with what Text draws, in the painter's unscaled units.
    painter_.setFont(font);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    SetPen(Pen{});
    SetBrush(Brush{});
}

void QtCanvas::SetPen(const Pen& pen) {
    Qt::PenStyle style = Qt::SolidLine;
    switch (pen.style) {
    case PenStyle::Solid:
        style = Qt::SolidLine;
        break;
    case PenStyle::Dot:
        style = Qt::DotLine;
        break;
    case PenStyle::DashDot:
        style = Qt::DashDotLine;
        break;
    case PenStyle::Dash:
        style = Qt::DashLine;
        break;
    }
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale. Thin lines therefore stay
    // thin on a scaled page, while a pen of width 3 grows with the picture.
    pen_ = QPen(Themed(pen.colour), pen.width <= 1 ? 0 : pen.width, style);
    painter_.setPen(pen_);
}

void QtCanvas::SetBrush(const Brush& brush) {
    painter_.setBrush(brush.hollow ? QBrush(Qt::NoBrush) : QBrush(Themed(brush.colour)));
}

void QtCanvas::Line(int x1, int y1, int x2, int y2) {
    painter_.drawLine(x1, y1, x2, y2);
}

void QtCanvas::Polyline(const std::vector<CanvasPoint>& points) {
    QPolygon poly(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        poly.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    painter_.drawPolyline(poly);
}

void QtCanvas::Rectangle(int left, int top, int right, int bottom) {
    // The outline lies inside the corners, right and bottom excluded, as
    // the platform's rectangles do.
    QRect r = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
    r.setSize(r.size() - QSize(1, 1));
    if (r.width() < 0 || r.height() < 0) return;
    painter_.drawRect(r);
}

void QtCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
    // QRect counts both corner points as inside, hence the minus one: 0, 0, 10, 5 gives corners
    // (0,0) and (9,4), a fill of 10 by 5.
    painter_.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized(),
                      Themed(colour));
}

void QtCanvas::Text(int x, int y, std::string_view text) {
    // Texts are black (the foreground) whatever pen the plots left behind.
    painter_.setPen(QPen(Themed(0x000000)));
    // The caller's y is the top of the text but drawText wants the baseline: with an ascent of 12,
    // y = 5 draws at 17.
    painter_.drawText(QPoint(x, y + metrics_.ascent()), CellToQString(text));
    painter_.setPen(pen_);
}

int QtCanvas::TextWidth(std::string_view text) {
    return metrics_.horizontalAdvance(CellToQString(text));
}

// Xor with white flips the colour bits, so a channel of 0x30 becomes 0xCF, and the same call again
// brings 0x30 back.
void QtCanvas::InvertLine(int x1, int y1, int x2, int y2) {
    painter_.save();
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.setPen(QPen(Qt::white, 0));
    painter_.drawLine(x1, y1, x2, y2);
    painter_.restore();
}

void QtCanvas::InvertRect(int left, int top, int right, int bottom) {
    painter_.save();
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized(),
                      Qt::white);
    painter_.restore();
}

} // namespace tavo::app
