#pragma once
// What the chart and Clipper painters draw on: a few calls in the manner of
// the platform's device context (pens, brushes, lines, rectangles, texts,
// exclusive-or drawing). tavo implements it on QPainter, the chart images
// on SVG, the tests record the calls.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// A colour as the system stores it: 0x00BBGGRR.
using Colour = std::uint32_t;

inline constexpr int ColourRed(Colour c) {
    return static_cast<int>(c & 0xFF);
}
inline constexpr int ColourGreen(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
inline constexpr int ColourBlue(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
// "#rrggbb".
std::string ColourHex(Colour c);

enum class PenStyle : std::uint8_t { Solid, Dot, DashDot, Dash };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Colour colour = 0x000000;
    bool operator==(const Pen&) const = default;
};

// A brush; hollow fills nothing.
struct Brush {
    Colour colour = 0xFFFFFF;
    bool hollow = false;
    bool operator==(const Brush&) const = default;
};

struct CanvasPoint {
    int x = 0, y = 0;
    bool operator==(const CanvasPoint&) const = default;
};

// Plot kinds.
enum PlotKind : std::int16_t {
    kPlotNone = 0,
    kPlotBar = 1,
    kPlotCandle = 2,
    kPlotVolume = 3,
    kPlotLine = 4
};
// "bar", "candle", "volume", "line" ("none" for 0).
const char* PlotKindName(std::int16_t kind);

class Canvas {
public:
    virtual ~Canvas() = default;

    // The pen of later lines and rectangle outlines, the brush of later
    // rectangle fills. A fresh canvas has the default pen (solid, 1 pixel,
    // black) and a white brush.
    virtual void SetPen(const Pen& pen) = 0;
    virtual void SetBrush(const Brush& brush) = 0;
    // A line from (x1, y1) to (x2, y2), the end point excluded as the
    // platform draws it.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Joined line segments through the points, in the current pen.
    virtual void Polyline(const std::vector<CanvasPoint>& points) = 0;
    // The rectangle with corners (left, top) and (right, bottom), right and
    // bottom excluded: outlined with the pen, filled with the brush.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // Fills the rectangle with a colour, with no outline (blanking).
    virtual void FillRect(int left, int top, int right, int bottom, Colour colour) = 0;
    // Text with its top-left corner at (x, y), in the chart font.
    virtual void Text(int x, int y, std::string_view text) = 0;
    // Width of a text and height of a line in the chart font.
    virtual int TextWidth(std::string_view text) = 0;
    virtual int TextHeight() = 0;
    // Exclusive-or drawing: drawing the same shape twice restores what was
    // there.
    virtual void InvertLine(int x1, int y1, int x2, int y2) = 0;
    virtual void InvertRect(int left, int top, int right, int bottom) = 0;

    // What follows, up to EndPlot, draws one plot (for canvases that group
    // their output by plot).
    virtual void BeginPlot(std::int16_t kind, std::int16_t column) { (void)kind, (void)column; }
    virtual void EndPlot() {}
};

} // namespace tavo
