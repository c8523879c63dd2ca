/*
 * Turns drawing into text that a test can compare, and builds the workbook that gets drawn. The
 * drawing overrides of RecordingCanvas append to one list in call order, so a test draws first and
 * then searches that list, through With or directly. The text measures add no entry and answer
 * from two public numbers that a test may set before drawing. ChartWorkbook fills the cells inside
 * the callback it hands to InitialUpdate, after the file type and chart flag are set.
 */
#pragma once
// A canvas that records every call as a line of text, and small workbooks
// with chart data, for the chart tests.

#include "charts/Canvas.h"
#include "workbook/Workbook.h"

#include <memory>
#include <string>
#include <vector>

namespace tavo_test {

class RecordingCanvas : public tavo::Canvas {
public:
    int cw = 8, ch = 10;
    std::vector<std::string> calls;

    void SetPen(const tavo::Pen& p) override {
        calls.push_back("pen " + std::to_string(int(p.style)) + " " + std::to_string(p.width) +
                        " " + tavo::ColourHex(p.colour));
    }
    void SetBrush(const tavo::Brush& b) override {
        // A hollow brush records no colour, so a test cannot tell which colour it carried.
        calls.push_back(b.hollow ? std::string("brush none")
                                 : "brush " + tavo::ColourHex(b.colour));
    }
    void Line(int x1, int y1, int x2, int y2) override {
        calls.push_back("line " + Four(x1, y1, x2, y2));
    }
    void Polyline(const std::vector<tavo::CanvasPoint>& pts) override {
        // All points share one entry: (1,2) and (3,4) give "polyline 1,2 3,4", and an empty list
        // gives the bare word.
        std::string s = "polyline";
        for (auto p : pts)
            s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        calls.push_back(s);
    }
    void Rectangle(int l, int t, int r, int b) override {
        calls.push_back("rect " + Four(l, t, r, b));
    }
    void FillRect(int l, int t, int r, int b, tavo::Colour c) override {
        calls.push_back("fill " + Four(l, t, r, b) + " " + tavo::ColourHex(c));
    }
    void Text(int x, int y, std::string_view t) override {
        // The text comes last and may hold spaces, so a reader must split after the second number
        // and no further.
        calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::string(t));
    }
    int TextWidth(std::string_view t) override { return cw * static_cast<int>(t.size()); }
    int TextHeight() override { return ch; }
    void InvertLine(int x1, int y1, int x2, int y2) override {
        calls.push_back("xorline " + Four(x1, y1, x2, y2));
    }
    void InvertRect(int l, int t, int r, int b) override {
        calls.push_back("xorrect " + Four(l, t, r, b));
    }
    void BeginPlot(std::int16_t kind, std::int16_t column) override {
        calls.push_back(std::string("plot ") + tavo::PlotKindName(kind) + " " +
                        std::to_string(column));
    }
    void EndPlot() override { calls.push_back("end"); }

    // The calls that start with the prefix.
    std::vector<std::string> With(const std::string& prefix) const {
        // The match is at position 0 alone: "line " finds neither "polyline" nor "xorline"
        // entries. An empty prefix returns the whole list.
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

private:
    static std::string Four(int a, int b, int c, int d) {
        return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
               std::to_string(d);
    }
};

// A workbook whose data columns hold the given cell texts (row 1 first),
// labelled in row 0, with the given roles and its chart data read.
inline std::unique_ptr<tavo::Workbook>
ChartWorkbook(const std::vector<std::pair<std::string, std::vector<std::string>>>& columns,
              tavo::ColumnRoles roles) {
    auto wb = std::make_unique<tavo::Workbook>();
    wb->fileType = tavo::kFileMetaStock;
    wb->chartsShown = 1;
    wb->InitialUpdate([&](tavo::Workbook& w) {
        // The longest column sets the row count; shorter columns leave their last cells unset.
        std::size_t rows = 0;
        for (const auto& c : columns)
            rows = std::max(rows, c.second.size());
        w.data.SetRows(static_cast<std::int32_t>(rows) + 1);
        // One column more than the data, as the data starts at grid column 1, and at least 20:
        // seven data columns give max(8, 20) = 20.
        w.data.SetCols(std::max<std::int32_t>(static_cast<std::int32_t>(columns.size()) + 1, 20));
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Roles and plots count data columns from 0, the grid from 1: role column 5 is grid
            // column 6.
            const auto col = static_cast<std::int32_t>(c) + 1;
            w.data.SetCell(0, col, columns[c].first);
            for (std::size_t r = 0; r < columns[c].second.size(); ++r)
                w.data.SetCell(static_cast<std::int32_t>(r) + 1, col, columns[c].second[r]);
        }
        w.lastUsedColumn = static_cast<std::int32_t>(columns.size());
        w.roles = roles;
        w.SyncCounts();
        return true;
    });
    return wb;
}

} // namespace tavo_test
