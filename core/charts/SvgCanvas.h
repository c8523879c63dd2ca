#pragma once
// A Canvas that writes SVG elements: one element per drawing call, colours
// as #rrggbb, texts exactly as drawn. Text metrics come from a measuring
// function (tavo passes its font's) or, without one, from a fixed advance
// per character.

#include "charts/Canvas.h"

#include <functional>
#include <string>

namespace tavo {

class SvgCanvas : public Canvas {
public:
    // Without a measuring function a text is cw pixels per character; ch is
    // the line height. A text's y in the calls is its top; the element
    // carries its baseline, y + ascent (the font's ascent in pixels; 0
    // takes four fifths of ch), since renderers place a text by its
    // baseline and many ignore dominant-baseline.
    SvgCanvas(int cw, int ch, std::function<int(std::string_view)> measure = {}, int ascent = 0);

    void SetPen(const Pen& pen) override { pen_ = pen; }
    void SetBrush(const Brush& brush) override { brush_ = brush; }
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<CanvasPoint>& points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, Colour colour) override;
    void Text(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) override;
    int TextHeight() override { return ch_; }
    void InvertLine(int x1, int y1, int x2, int y2) override;
    void InvertRect(int left, int top, int right, int bottom) override;
    void BeginPlot(std::int16_t kind, std::int16_t column) override;
    void EndPlot() override;

    // Raw markup (groups and definitions of the document around the calls).
    void Raw(std::string_view markup) { out_.append(markup); }
    const std::string& Markup() const { return out_; }

private:
    std::string Stroke() const;

    int cw_, ch_, ascent_;
    std::function<int(std::string_view)> measure_;
    Pen pen_{};
    Brush brush_{};
    std::string out_;
    int depth_ = 0;
};

// XML escaping of a text for element content and attribute values.
std::string XmlEscape(std::string_view text);

} // namespace tavo
