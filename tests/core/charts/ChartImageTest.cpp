// Chart images: the SVG canvas's elements and the chart window as SVG.

#include "charts/ChartImage.h"

#include "ChartTestSupport.h"
#include "charts/SvgCanvas.h"

#include <gtest/gtest.h>
#include <regex>

using namespace tavo;
using tavo_test::ChartWorkbook;

namespace {

// Pen and brush stay in force until they are replaced, so the dashed red pen set once shows up in
// every shape after it. Colours carry red in the low byte: 0x0000FF is written as #ff0000. The
// rectangle from (10, 20) to (4, 8) has its corners swapped and is written as x 4, y 8, width 6,
// height 12, since SVG allows no negative sizes.
TEST(SvgCanvas, OneElementPerCall) {
    SvgCanvas svg(7, 15);
    svg.SetPen(Pen{PenStyle::Dash, 1, 0x0000FF});
    svg.Line(1, 2, 3, 4);
    svg.SetBrush(Brush{0xFF0000, false});
    svg.Rectangle(10, 20, 4, 8);
    svg.SetBrush(Brush{0, true});
    svg.Rectangle(0, 0, 5, 5);
    svg.Polyline({{0, 1}, {2, 3}});
    svg.Text(5, 6, "a<b & \"c\"  ");
    SvgCanvas withAscent(7, 15, {}, 11);
    withAscent.Text(5, 6, "x");
    // The element's y is the baseline: the call's top plus the ascent.
    EXPECT_EQ(withAscent.Markup(), "<text x=\"5\" y=\"17\">x</text>\n");
    EXPECT_EQ(
        svg.Markup(),
        "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke=\"#ff0000\" stroke-dasharray=\"6 2\"/>\n"
        "<rect x=\"4\" y=\"8\" width=\"6\" height=\"12\" fill=\"#0000ff\" stroke=\"#ff0000\" "
        "stroke-dasharray=\"6 2\"/>\n"
        "<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" fill=\"none\" stroke=\"#ff0000\" "
        "stroke-dasharray=\"6 2\"/>\n"
        "<polyline points=\"0,1 2,3\" fill=\"none\" stroke=\"#ff0000\" stroke-dasharray=\"6 2\"/>\n"
        "<text x=\"5\" y=\"18\">a&lt;b &amp; "
        "&quot;c&quot;  </text>\n");
    // Text is measured as characters times the cell width of 7 given to the constructor: 3 * 7 =
    // 21.
    EXPECT_EQ(svg.TextWidth("abc"), 21);
}

// The search resumes one character after each hit, so overlapping matches count too.
int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

TEST(ChartWindowSvg, GroupsPerChartAndPlot) {
    ColumnRoles roles = kNoRoles;
    roles[kRoleDate] = 0;
    roles[kRoleClose] = 1;
    roles[kRoleVol] = 2;
    auto wb = ChartWorkbook({{"Date", {"1230102", "1230103", "1230104"}},
                             {"Close", {"10", "12", "11"}},
                             {"Vol", {"100", "300", "200"}}},
                            roles);
    // The spacing belongs to the class and not to one window, so it is set before the window is
    // created.
    ChartWindow::globalSpacing = 3;
    ChartWindow w;
    w.Create(*wb, 1000);
    const std::string svg = ChartWindowSvg(w, ChartImageOptions{});
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\""),
              std::string::npos);
    // The closing quote after the number keeps chart-1 from matching a longer number.
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(Count(svg, "<g id=\"chart-" + std::to_string(n) + "\" transform=\"translate("),
                  1);
    EXPECT_EQ(Count(svg, "<g class=\"plot\" data-kind=\"candle\" data-column=\"1\">"), 1);
    EXPECT_EQ(Count(svg, "<g class=\"plot\" data-kind=\"volume\" data-column=\"2\">"), 1);
    EXPECT_EQ(Count(svg, "<g class=\"plot\" data-kind=\"bar\" data-column=\"1\">"), 1);
    // Six charts are written but only three plot groups in all, so the three counts above cover
    // every plot and the other charts have none.
    EXPECT_EQ(Count(svg, "data-kind="), 3);
    EXPECT_NE(
        svg.find(">Click on chart to activate &amp; refresh, on chart number to resize..</text>"),
        std::string::npos);
    EXPECT_NE(svg.find(">1230102</text>"), std::string::npos);
    // Colours only as #rrggbb.
    std::regex colour("(stroke|fill)=\"([^\"]*)\"");
    // Walks over every stroke and fill attribute; the second group of the match is the value
    // between the quotes.
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), colour);
         it != std::sregex_iterator(); ++it) {
        const std::string v = (*it)[2];
        EXPECT_TRUE(v == "none" || std::regex_match(v, std::regex("#[0-9a-f]{6}"))) << v;
    }
    // The first chart is the active one: framed in the volume colour.
    EXPECT_NE(svg.find("fill=\"none\" stroke=\"#0000ff\""), std::string::npos);
}

} // namespace
