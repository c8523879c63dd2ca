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
    bool readOut = false;                         // draw the read-out cursor lines as well
};

// The chart window as an SVG document.
std::string ChartWindowSvg(ChartWindow& window, const ChartImageOptions& options);

} // namespace tavo
