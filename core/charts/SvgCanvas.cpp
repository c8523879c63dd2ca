/*
 * Turns drawing calls into SVG markup, appended in call order to one string that Markup returns,
 * so later elements lie over earlier ones. The pen and brush are remembered state: a change
 * affects only the elements written after it. Plots become groups, with a depth count that keeps
 * their closing tags matched.
 */
#include "charts/SvgCanvas.h"

#include <algorithm>

namespace tavo {

namespace {
std::string Num(int v) {
    return std::to_string(v);
}
} // namespace

// Works byte by byte, so an ampersand it writes is not escaped again. Both kinds of quote are
// replaced, which lets the result stand in an attribute quoted either way. Line breaks become '?'
// too; of the control characters below 0x20 only the tab passes.
std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Control characters have no place in XML 1.0: shown as '?'.
            if (u < 0x20 && c != '\t')
                out += '?';
            else
                out += c;
        }
    }
    return out;
}

// The default ascent reads ch_, so ch_ must stay declared before ascent_ in the class. A line
// height of 16 gives an ascent of 12.
SvgCanvas::SvgCanvas(int cw, int ch, std::function<int(std::string_view)> measure, int ascent)
    : cw_(std::max(cw, 1)), ch_(std::max(ch, 1)), ascent_(ascent > 0 ? ascent : ch_ * 4 / 5),
      measure_(std::move(measure)) {}

// A width of 1 is SVG's own default and is left out. Dash lists alternate drawn and skipped
// lengths: "6 2" draws 6 and skips 2.
std::string SvgCanvas::Stroke() const {
    std::string s = " stroke=\"" + ColourHex(pen_.colour) + "\"";
    if (pen_.width != 1) s += " stroke-width=\"" + Num(pen_.width) + "\"";
    switch (pen_.style) {
    case PenStyle::Solid:
        break;
    case PenStyle::Dot:
        s += " stroke-dasharray=\"1 2\"";
        break;
    case PenStyle::DashDot:
        s += " stroke-dasharray=\"6 2 1 2\"";
        break;
    case PenStyle::Dash:
        s += " stroke-dasharray=\"6 2\"";
        break;
    }
    return s;
}

void SvgCanvas::Line(int x1, int y1, int x2, int y2) {
    out_ += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
            Num(y2) + "\"" + Stroke() + "/>\n";
}

void SvgCanvas::Polyline(const std::vector<CanvasPoint>& points) {
    out_ += "<polyline points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out_ += ' ';
        out_ += Num(points[i].x) + "," + Num(points[i].y);
    }
    // SVG fills a polyline's interior with black unless told otherwise.
    out_ += "\" fill=\"none\"" + Stroke() + "/>\n";
}

// The corners may come in either order, as SVG allows no negative sizes: left 10 and right 4 give
// x 4 and width 6.
void SvgCanvas::Rectangle(int left, int top, int right, int bottom) {
    const int x = std::min(left, right), y = std::min(top, bottom);
    const int w = std::abs(right - left), h = std::abs(bottom - top);
    out_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" +
            Num(h) + "\" fill=\"" +
            (brush_.hollow ? std::string("none") : ColourHex(brush_.colour)) + "\"" + Stroke() +
            "/>\n";
}

void SvgCanvas::FillRect(int left, int top, int right, int bottom, Colour colour) {
    const int x = std::min(left, right), y = std::min(top, bottom);
    out_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" +
            Num(std::abs(right - left)) + "\" height=\"" + Num(std::abs(bottom - top)) +
            "\" fill=\"" + ColourHex(colour) + "\" stroke=\"none\"/>\n";
}

void SvgCanvas::Text(int x, int y, std::string_view text) {
    // The y of a call is the text's top, as the platform draws it; the
    // element's y is the baseline below it.
    out_ += "<text x=\"" + Num(x) + "\" y=\"" + Num(y + ascent_) + "\">" + XmlEscape(text) +
            "</text>\n";
}

// The fallback counts bytes, so a character of two UTF-8 bytes takes two advances.
int SvgCanvas::TextWidth(std::string_view text) {
    if (measure_) return measure_(text);
    return cw_ * static_cast<int>(text.size());
}

// White in difference mode shows the inverse of what lies beneath. The same line written again
// restores the picture, though both elements stay in the markup.
void SvgCanvas::InvertLine(int x1, int y1, int x2, int y2) {
    out_ += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
            Num(y2) + "\" stroke=\"#ffffff\" style=\"mix-blend-mode:difference\"/>\n";
}

void SvgCanvas::InvertRect(int left, int top, int right, int bottom) {
    const int x = std::min(left, right), y = std::min(top, bottom);
    out_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" +
            Num(std::abs(right - left)) + "\" height=\"" + Num(std::abs(bottom - top)) +
            "\" fill=\"#ffffff\" stroke=\"none\" style=\"mix-blend-mode:difference\"/>\n";
}

void SvgCanvas::BeginPlot(std::int16_t kind, std::int16_t column) {
    out_ += "<g class=\"plot\" data-kind=\"";
    out_ += PlotKindName(kind);
    out_ += "\" data-column=\"" + Num(column) + "\">\n";
    ++depth_;
}

// A call without an open plot writes nothing, since a stray closing tag would break the document.
// Groups opened through Raw are not counted.
void SvgCanvas::EndPlot() {
    if (depth_ <= 0) return;
    --depth_;
    out_ += "</g>\n";
}

} // namespace tavo
