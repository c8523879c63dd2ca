/*
 * Draws the chart window as one picture on a Canvas and wraps it up as an SVG document.
 * ChartWindowSvg works in the order the markup needs: header, a clip rectangle for each chart, the
 * grey ground, the rack's texts, then each chart in a group moved to its place. The plots come
 * from DrawChart, which stores its layout in the ChartState, so making a picture changes that
 * layout; only the read-out fields are put back.
 */
#include "charts/ChartImage.h"

#include "charts/SvgCanvas.h"

#include <algorithm>

namespace tavo {

void DrawChartBackground(Canvas& canvas, int width, int height) {
    canvas.FillRect(0, 0, width, height, 0xFFFFFF);
    canvas.SetPen(Pen{PenStyle::Solid, 1, 0x808080});
    canvas.SetBrush(Brush{0, true});
    canvas.Rectangle(0, 0, width, height);
    canvas.SetPen(Pen{});
    canvas.SetBrush(Brush{});
}

void DrawRackTexts(const ChartWindow& window, Canvas& canvas, int clientWidth, int dpiX, int dpiY) {
    const int ch = canvas.TextHeight();
    const PixelRect head = window.RowRect(0, clientWidth, dpiX, dpiY);
    // The text is centred in its row: in a row 21 high, text 15 high starts 3 pixels down. The max
    // keeps it at the row's top when the row is lower than the text.
    canvas.Text(head.x + 2, head.y + std::max((head.height - ch) / 2, 0), window.rack.Cell(0, 2));
    for (int n = 1; n <= kChartCount; ++n) {
        const PixelRect r = window.RowRect(n, clientWidth, dpiX, dpiY);
        canvas.Text(1, r.y + std::max((r.height - ch) / 2, 0), window.rack.Cell(n, 0));
    }
}

int ChartImageFontSize(int ch) {
    return std::max(ch * 3 / 4, 1);
}

// For ch 15 the font size is 11, and (11 * 92 + 50) / 100 gives 10; the 50 rounds to the nearest
// pixel.
int ChartImageAscent(int ch) {
    // DejaVu Sans and Liberation Sans rise about 0.93 and 0.91 of their
    // size above the baseline.
    return std::max((ChartImageFontSize(ch) * 92 + 50) / 100, 1);
}

int ChartsInUseHeight(const ChartWindow& window, int clientWidth, int dpiX, int dpiY) {
    // Unused charts in between still count: with plots in charts 1 and 4 only, the height runs
    // over 2 and 3 as well.
    int last = 1;
    for (int n = 1; n <= kChartCount; ++n)
        if (window.charts[static_cast<std::size_t>(n - 1)].HasPlots()) last = n;
    const PixelRect top = window.ChartRect(1, clientWidth, dpiX, dpiY);
    const PixelRect bottom = window.ChartRect(last, clientWidth, dpiX, dpiY);
    return std::max(bottom.y + bottom.height - top.y, 1);
}

void DrawChartForImage(ChartState& c, Canvas& canvas, int width, int height, bool readOut) {
    DrawChartBackground(canvas, width, height);
    if (readOut) {
        DrawChart(c, canvas, width, height);
        DrawReadOutExtras(c, canvas);
        return;
    }
    // The read-out belongs to the mouse on screen, not to a picture.
    const std::string title = std::move(c.title);
    const std::string line = std::move(c.readOutLine);
    const int cursor = c.cursorX;
    // A moved-from string holds unspecified text, so it is cleared before DrawChart, which draws
    // any title that is not empty.
    c.title.clear();
    c.readOutLine.clear();
    c.cursorX = kNoCursor;
    DrawChart(c, canvas, width, height);
    c.title = title;
    c.readOutLine = line;
    c.cursorX = cursor;
}

std::string ChartWindowSvg(ChartWindow& window, const ChartImageOptions& o) {
    const int width = o.clientWidth;
    const int height = window.RackHeight(o.dpiY);
    SvgCanvas svg(o.cw, o.ch, o.measure, o.ascent > 0 ? o.ascent : ChartImageAscent(o.ch));
    const std::string w = std::to_string(width), h = std::to_string(height);
    svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
            "\" font-family=\"sans-serif\" font-size=\"" +
            std::to_string(ChartImageFontSize(o.ch)) +
            "\" xml:space=\"preserve\" style=\"white-space:pre\">\n<defs>\n");
    std::array<PixelRect, kChartCount> rects{};
    for (int n = 1; n <= kChartCount; ++n) {
        const PixelRect r = window.ChartRect(n, width, o.dpiX, o.dpiY);
        rects[static_cast<std::size_t>(n - 1)] = r;
        svg.Raw("<clipPath id=\"clip-" + std::to_string(n) + "\"><rect width=\"" +
                std::to_string(r.width) + "\" height=\"" + std::to_string(r.height) +
                "\"/></clipPath>\n");
    }
    svg.Raw("</defs>\n");
    svg.FillRect(0, 0, width, height, 0xC0C0C0);
    DrawRackTexts(window, svg, width, o.dpiX, o.dpiY);
    for (int n = 1; n <= kChartCount; ++n) {
        const PixelRect& r = rects[static_cast<std::size_t>(n - 1)];
        const std::string id = std::to_string(n);
        // The clip applies inside the moved group, so its rectangle starts at 0,0; its size and
        // this offset come from the same entry of rects.
        svg.Raw("<g id=\"chart-" + id + "\" transform=\"translate(" + std::to_string(r.x) + "," +
                std::to_string(r.y) + ")\" clip-path=\"url(#clip-" + id + ")\">\n");
        DrawChartForImage(window.Chart(n - 1), svg, r.width, r.height, o.readOut);
        svg.Raw("</g>\n");
    }
    svg.Raw("</svg>\n");
    return svg.Markup();
}

} // namespace tavo
