#pragma once
// The Clipper: a preview, as line plots, of the block of cells last
// selected in a workbook, with the values under the mouse. It is the
// source from which columns are dropped on a chart.

#include "charts/ChartModel.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavo {

inline constexpr const char* kClipperWaitingTitle = "Open a file and select a column for display.";
inline constexpr const char* kClipperNoData =
    "Click on the label of a column or a region of cells of an opened file.";

// Line colours by the column's place in the block, mod 10.
inline constexpr std::array<Colour, 10> kClipperColours = {0x0000FF, 0xFF0000, 0x00FF00, 0x800080,
                                                           0x000000, 0x008080, 0x808080, 0x808000,
                                                           0xFFFF00, 0xFF00FF};
// Pen of column i: colour by i mod 10, style by (i div 10) mod 4.
Pen ClipperPen(int i);

// The Clipper's value range over a block (EMPTY_VALUE skipped).
ValueRange ClipperValueRange(const float* values, std::size_t count);

class ClipperState {
public:
    std::string labels;
    std::string title = kClipperWaitingTitle;
    std::int16_t rows = 0, cols = 0;
    std::int16_t firstRow = 0, firstCol = 0;
    const float* data = nullptr; // the shown workbook's Clipper data, not owned
    float maximum = 1.0f, minimum = 0.0f, step = 1.0f, scale = 1.0f;
    std::int16_t intervals = 1;
    int axisX = 0, axisY = 0;
    int intervalHeight = 0;
    int width = 0, height = 0;
    int plotHeight = 0;
    int spacing = 3;
    std::int32_t totalWidth = 800;
    int cursorX = kNoCursor;
    std::int32_t scrollOffset = 0, firstVisibleRow = 0;
    int cw = 8, ch = 16;
    std::string readOut; // the read-out text, shown in the top line

    // The scroll position (0 to 100), shared by every Clipper.
    static int scrollPosition;

    bool HasData() const { return data != nullptr && rows > 0 && cols > 0; }
    // Takes the block of the workbook the Clipper shows (nullptr: none).
    void TakeData(const Workbook* shown);
    // The painting of the Clipper in a client area of the given size.
    void Paint(Canvas& canvas, int clientWidth, int clientHeight, const Workbook* shown);
    // The read-out for a mouse move at x (the cursor line drawn on the
    // canvas when given).
    void ReadOut(int x, int clientHeight, Canvas* canvas = nullptr);
    // A repaint that keeps the read-out: the painting, then the read-out
    // text over the top line and the cursor line.
    void PaintWithReadOut(Canvas& canvas, int clientWidth, int clientHeight, const Workbook* shown);
    // The data column (0-based) of block column i, and its label word.
    std::int16_t DataColumn(int i) const { return static_cast<std::int16_t>(firstCol - 1 + i); }
    std::string LabelWord(int i) const;

    // Scrolling: true when the position changed.
    static bool Scroll(ScrollAction action, int thumb = 0);
};

} // namespace tavo
