#pragma once
// The chart window drawn as one picture: the rack's texts and the six
// charts in their rack rows. The SVG form is what "Save charts as image"
// writes for an .svg name and what tavo-batch's chart step writes.

#include "charts/Canvas.h"
#include "charts/ChartWindow.h"

#include <functional>
#include <string>
#include <string_view>

namespace tavo {

// The background and border of a chart (a child window with a border).
void DrawChartBackground(Canvas& canvas, int width, int height);

// Draws the rack's texts (the hint in row 0, the chart numbers) on a
// canvas for the whole window.
void DrawRackTexts(const ChartWindow& window, Canvas& canvas, int clientWidth, int dpiX, int dpiY);

struct ChartImageOptions {
    int clientWidth = 1000;
    int dpiX = 96, dpiY = 96;                     // 1 pixel = 15 twips
    int cw = 7, ch = 15;                          // character width and height of the chart font
    std::function<int(std::string_view)> measure; // text widths; empty: cw per character
    int ascent = 0;       // the font's ascent in pixels; 0: that of the font size the SVG names
    bool readOut = false; // draw the read-out (title, date line, cursor) as well
};

// The font size (pixels) the SVG names for a line height of ch, and the
// ascent of a sans-serif face at that size.
int ChartImageFontSize(int ch);
int ChartImageAscent(int ch);

// The height from the top of chart 1 to the bottom of the last chart that
// has plots (of chart 1 when none has): what a picture of the charts in
// use takes.
int ChartsInUseHeight(const ChartWindow& window, int clientWidth, int dpiX, int dpiY);

// Draws chart index (0-based) at its own origin for a picture: its
// background and plots, the read-out only when asked.
void DrawChartForImage(ChartState& chart, Canvas& canvas, int width, int height, bool readOut);

// The chart window as an SVG document.
std::string ChartWindowSvg(ChartWindow& window, const ChartImageOptions& options);

} // namespace tavo
