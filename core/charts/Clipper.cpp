/*
 * Paints a block of cells as line plots, with the value axis at the right, and builds the text of
 * the values under the mouse. Paint borrows the block from the workbook and stores the layout in
 * the object; ReadOut works from that stored layout, so a Paint has to come first. The scroll
 * position is shared by the class and takes effect at the next Paint. Inverting the cursor line a
 * second time erases it, so cursorX must match the line on the canvas.
 */
#include "charts/Clipper.h"

#include "support/NumberText.h"

#include <algorithm>
#include <cmath>

namespace tavo {

int ClipperState::scrollPosition = 0;

// The colour changes fastest: column 23 gets colour 3 and style 2, DashDot, and the pens repeat
// after 40 columns. A negative i counts as 0, as its remainder could index outside the tables.
Pen ClipperPen(int i) {
    static constexpr PenStyle kStyles[] = {PenStyle::Solid, PenStyle::Dot, PenStyle::DashDot,
                                           PenStyle::Dash};
    i = std::max(i, 0);
    return Pen{kStyles[(i / 10) % 4], 1, kClipperColours[static_cast<std::size_t>(i % 10)]};
}

// The limits start the wrong way round, so a block without usable values is recognised at the end
// and gets the range 0 to 1. A flat block would leave no height to scale by: all values 5 give 5
// to 6.
ValueRange ClipperValueRange(const float* values, std::size_t count) {
    float maximum = -1e8f, minimum = 1e8f;
    for (std::size_t k = 0; k < count; ++k) {
        const float v = values[k];
        if (IsEmptyValue(v)) continue;
        if (v > maximum) maximum = v;
        if (v < minimum) minimum = v;
    }
    if (maximum < -99999999.0 || minimum > 99999999.0) return {1.0f, 0.0f};
    if (maximum - minimum < 0.0000001) maximum = minimum + 1.0f;
    return {maximum, minimum};
}

void ClipperState::TakeData(const Workbook* shown) {
    // Painting indexes rows times cols values, so a block shorter than its stated size counts as
    // no data. The labels and title then stay as they were.
    if (!shown || shown->clipperData.empty() || shown->clipperRows <= 0 ||
        shown->clipperCols <= 0 ||
        shown->clipperData.size() <
            static_cast<std::size_t>(shown->clipperRows) * shown->clipperCols) {
        data = nullptr;
        rows = cols = 0;
        return;
    }
    labels = shown->clipperLabels;
    title = labels;
    rows = static_cast<std::int16_t>(std::min(shown->clipperRows, std::int32_t{INT16_MAX}));
    cols = static_cast<std::int16_t>(std::min(shown->clipperCols, std::int32_t{INT16_MAX}));
    // A selection starting in row or column 0 is counted from 1, so DataColumn(0) is at least 0.
    firstRow = std::max<std::int16_t>(shown->selStartRow, 1);
    firstCol = std::max<std::int16_t>(shown->selStartCol, 1);
    data = shown->clipperData.data();
}

// Words count from 0 and a run of spaces is one separator: in "Date  Open" word 1 is "Open". Past
// the last word the result is empty.
std::string ClipperState::LabelWord(int i) const {
    std::size_t pos = 0;
    for (int k = 0;; ++k) {
        while (pos < labels.size() && labels[pos] == ' ')
            ++pos;
        const std::size_t end = std::min(labels.find(' ', pos), labels.size());
        if (k == i) return labels.substr(pos, end - pos);
        if (end >= labels.size()) return {};
        pos = end;
    }
}

void ClipperState::Paint(Canvas& canvas, int clientWidth, int clientHeight, const Workbook* shown) {
    TakeData(shown);
    // A fresh painting has no cursor line; a kept position would make the next ReadOut draw a line
    // where it means to erase one.
    cursorX = kNoCursor;
    totalWidth = std::max<std::int32_t>(std::int32_t{rows} * spacing, 800);
    cw = std::max(canvas.TextWidth("0"), 1);
    ch = std::max(canvas.TextHeight(), 1);
    if (!HasData()) {
        canvas.Text(1, 1, kClipperNoData);
        return;
    }
    // The range covers the whole block, not just the visible rows, so scrolling does not change
    // the values being scaled.
    const ValueRange range =
        ClipperValueRange(data, static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    AxisOptions options;
    options.steps = ClipperTickSteps();
    options.plotHeightChars = 2.5;
    options.compactPlotHeightChars = 0;
    options.measure = &canvas; // room for the widest value label
    const AxisLayout a = LayoutAxes(range, clientWidth, clientHeight, cw, ch, step, options);
    maximum = a.maximum;
    minimum = a.minimum;
    step = a.step;
    scale = a.scale;
    intervals = a.intervals;
    intervalHeight = a.intervalHeight;
    width = a.width;
    height = a.height;
    axisX = a.axisX;
    axisY = a.axisY;
    plotHeight = a.plotHeight;
    // With 1000 rows at spacing 3 the total width is 3000; position 50 gives offset 1500 and first
    // visible row 500.
    scrollOffset = static_cast<std::int32_t>(totalWidth * scrollPosition * 0.01);
    firstVisibleRow = scrollOffset / std::max(spacing, 1);

    canvas.SetPen(Pen{});
    canvas.Line(axisX, axisY, axisX, axisY - plotHeight);
    canvas.Line(axisX, axisY, 0, axisY);
    for (int i = 0; i <= intervals; ++i) {
        const int y = axisY - i * intervalHeight;
        canvas.Line(axisX, y, axisX + 4, y);
        if (i == intervals) break;
        for (int j = 1; j <= 4; ++j) {
            const int ym = y - j * intervalHeight / 5;
            canvas.Line(axisX, ym, axisX + 2, ym);
        }
    }
    int y = axisY - ch / 2;
    // Starts far below the canvas so that the lowest label passes the distance test.
    int lastDrawn = 1 << 20;
    for (int k = 0; k <= intervals; ++k, y -= intervalHeight) {
        if (y < 1.1 * ch) break;
        if (lastDrawn - y < ch) continue; // too close to the label below to read
        canvas.Text(axisX + 4, y, FormatAxisValue(minimum + static_cast<float>(k) * step, step));
        lastDrawn = y;
    }
    for (int x = axisX; x > 0; x -= std::max(spacing, 1))
        canvas.Line(x, axisY, x, axisY + 2);

    std::vector<CanvasPoint> run;
    for (int i = 0; i < cols; ++i) {
        canvas.SetPen(ClipperPen(i));
        canvas.BeginPlot(kPlotLine, DataColumn(i));
        // An empty value ends the run, leaving a gap in the line; a single point between two gaps
        // draws nothing.
        auto flush = [&] {
            if (run.size() >= 2) canvas.Polyline(run);
            run.clear();
        };
        for (std::int32_t j = firstVisibleRow; j < rows; ++j) {
            const int x = PixelTrunc(double(spacing) * (j - firstVisibleRow));
            // Lines stop at the value axis rather than run over its labels.
            if (x > axisX) break;
            const float v = data[static_cast<std::size_t>(j) * cols + static_cast<std::size_t>(i)];
            if (IsEmptyValue(v)) {
                flush();
                continue;
            }
            run.push_back({x, PixelTrunc(axisY - (double(v) - minimum) * scale)});
        }
        flush();
        canvas.EndPlot();
    }
    canvas.SetPen(Pen{});
    canvas.Text(1, 1, title);
}

void ClipperState::ReadOut(int x, int clientHeight, Canvas* canvas) {
    if (canvas) {
        if (cursorX != kNoCursor) canvas->InvertLine(cursorX, 15, cursorX, clientHeight);
        canvas->InvertLine(x, 15, x, clientHeight);
    }
    cursorX = x;
    if (!HasData()) return;
    // Half a spacing is added so that truncation picks the nearest row: at spacing 3 with first
    // visible row 10, x = 7 gives 12.83, hence row 12, which was plotted at x = 6.
    const double dF = (spacing * 0.5 + x) / std::max(spacing, 1) + firstVisibleRow;
    const std::int64_t d = static_cast<std::int64_t>(std::trunc(dF));
    std::string text = " " + std::to_string(firstRow + d) + ": ";
    if (d >= 0 && d < rows) {
        char buf[kMaxFixedChars + 16];
        for (int i = 0; i < cols; ++i) {
            const float v = data[static_cast<std::size_t>(d) * cols + static_cast<std::size_t>(i)];
            text += LabelWord(i);
            if (IsEmptyValue(v)) {
                text += "=empty ";
            } else {
                text += "=";
                text.append(buf, static_cast<std::size_t>(FormatFloat(buf, v, 4, 8)));
                text += "  ";
            }
        }
    } else {
        text += "empty";
    }
    readOut = text;
    if (canvas) {
        canvas->FillRect(0, 0, std::max(width, axisX + 7 * cw), ch + 1, 0xFFFFFF);
        canvas->Text(1, 1, readOut);
    }
}

void ClipperState::PaintWithReadOut(Canvas& canvas, int clientWidth, int clientHeight,
                                    const Workbook* shown) {
    // Paint resets cursorX, so it is saved here and put back after the line is redrawn; the next
    // ReadOut can then erase that line.
    const int cursor = cursorX;
    const std::string text = readOut;
    Paint(canvas, clientWidth, clientHeight, shown);
    if (HasData() && !text.empty()) {
        canvas.FillRect(0, 0, std::max(clientWidth, width), ch + 1, 0xFFFFFF);
        canvas.Text(1, 1, text);
    }
    if (cursor != kNoCursor) canvas.InvertLine(cursor, 15, cursor, clientHeight);
    cursorX = cursor;
}

bool ClipperState::Scroll(ScrollAction action, int thumb) {
    const int p = ScrolledPosition(scrollPosition, action, thumb, 5, 10);
    if (p == scrollPosition) return false;
    scrollPosition = p;
    return true;
}

} // namespace tavo
