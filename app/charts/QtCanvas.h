#pragma once
// The chart Canvas on a QPainter, with the chart font's metrics.

#include "charts/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace tavo::app {

// The proportional font the charts and the Clipper write in.
QFont ChartFont();

class QtCanvas : public Canvas {
public:
    // With a palette the colours the painters name are drawn as the
    // palette's (ThemedChartColor); without one as they are named.
    explicit QtCanvas(QPainter& painter, const QFont& font = ChartFont(),
                      const QPalette* palette = nullptr);

    void SetPen(const Pen& pen) override;
    void SetBrush(const Brush& brush) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<CanvasPoint>& points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, Colour colour) override;
    void Text(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;
    int TextHeight() override { return metrics_.height(); }
    void InvertLine(int x1, int y1, int x2, int y2) override;
    void InvertRect(int left, int top, int right, int bottom) override;

    QColor Themed(tavo::Colour c) const;

private:
    QPainter& painter_;
    const QPalette* palette_;
    QFontMetrics metrics_;
    QPen pen_;
};

QColor ToQColor(Colour c);

} // namespace tavo::app
