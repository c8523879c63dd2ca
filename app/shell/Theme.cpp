/*
 * Picks the light or dark look of the application and derives chart colours that stay readable on
 * it. RequestedColorScheme reads the user's wish and ApplyColorScheme installs the style and
 * palette for it. The chart functions work from whatever palette they are given, and StandOut
 * shifts a colour's lightness until ContrastRatio, which rests on Luminance, is high enough.
 */
#include "app/shell/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>

namespace tavo::app {

namespace {

// Relative luminance, 0 for black to 1 for white: each sRGB channel is made linear before
// weighting, as the eye is most sensitive to green.
double Luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Case and outer blanks do not matter; an empty or unknown word means System.
ColorScheme SchemeOf(const QString& word) {
    const QString w = word.trimmed().toLower();
    if (w == "dark") return ColorScheme::Dark;
    if (w == "light") return ColorScheme::Light;
    return ColorScheme::System;
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so argument order is irrelevant and the result runs from 1
    // (equal) to 21 (black and white: 1.05 / 0.05).
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

ColorScheme RequestedColorScheme() {
    const QByteArray env = qgetenv("TAVO_COLOR_SCHEME");
    // A non-empty variable wins over the stored setting, even when its word is unknown and so
    // gives System.
    if (!env.isEmpty()) return SchemeOf(QString::fromLatin1(env));
    return SchemeOf(QSettings("Tavoscope", "tavo").value("appearance/colorScheme").toString());
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(130, 130, 130);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 43));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 90, 90));
    p.setColor(QPalette::Light, QColor(75, 75, 80));
    p.setColor(QPalette::Midlight, QColor(60, 60, 64));
    p.setColor(QPalette::Mid, QColor(38, 38, 40));
    p.setColor(QPalette::Dark, QColor(20, 20, 22));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Highlight, QColor(52, 120, 198));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(190, 140, 255));
    // Must follow the calls above: setColor without a group sets the disabled group too and would
    // overwrite these.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabled);
    return p;
}

namespace {

// Fusion outlines check boxes and radio buttons a shade darker than the
// window, which on a dark window is no outline at all: these get one in
// the palette's light tone.
class DarkIndicatorStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The base style draws first, so that the outline lies on top of its indicator.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton &&
            element != PE_IndicatorItemViewItemCheck)
            return;
        const bool enabled = option->state & State_Enabled;
        QColor edge = option->palette.color(QPalette::WindowText);
        edge.setAlphaF(enabled ? 0.75f : 0.35f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(edge, 1.0));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel inwards, so that the 1 pixel pen stays inside the rectangle and is not cut
        // off.
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(r);
        else
            painter->drawRoundedRect(r, 1.5, 1.5);
        painter->restore();
    }
};

} // namespace

// Hue, saturation and alpha are kept. If even the last step falls short of the ratio, the result
// is plain white or black.
QColor StandOut(const QColor& colour, const QColor& background, double ratio) {
    if (ContrastRatio(colour, background) >= ratio) return colour;
    const bool darkBackground = background.lightnessF() < 0.5;
    float h, s, l, a;
    colour.getHslF(&h, &s, &l, &a);
    QColor out = colour;
    for (int step = 1; step <= 20; ++step) {
        const float t = static_cast<float>(step) / 20.0f;
        // On a dark background a lightness of 0.4 goes to 0.43 at step 1 and 1.0 at step 20; on a
        // light one to 0.38 and then 0.
        const float nl = darkBackground ? l + (1.0f - l) * t : l * (1.0f - t);
        // Greys have a hue of -1; 0 replaces it, which shows no tint as their saturation is 0.
        out = QColor::fromHslF(h < 0 ? 0 : h, s, nl, a);
        if (ContrastRatio(out, background) >= ratio) break;
    }
    return out;
}

void ApplyColorScheme(ColorScheme scheme) {
    // The platform's own style and palette stay untouched.
    if (scheme == ColorScheme::System) return;
    if (scheme == ColorScheme::Dark)
        QApplication::setStyle(new DarkIndicatorStyle(QStyleFactory::create("Fusion")));
    else if (QStyle* fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    // The style must be set by now, since the light scheme takes its palette from the current
    // style.
    QApplication::setPalette(
        scheme == ColorScheme::Dark ? DarkPalette() : QApplication::style()->standardPalette());
}

// Compares the two colours instead of asking for a scheme, so it also holds for a dark desktop
// under System.
bool IsDarkPalette(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Base)) < Luminance(palette.color(QPalette::Text));
}

bool IsDarkPalette() {
    return IsDarkPalette(QApplication::palette());
}

QColor ChartBackground(const QPalette& palette) {
    return palette.color(QPalette::Base);
}
QColor ChartForeground(const QPalette& palette) {
    return palette.color(QPalette::Text);
}

// Red is in the lowest byte, so 0xFF0000 is blue. On DarkPalette's Base blue has a contrast of
// about 1.9 and is lightened, while red, at about 4.2, stays.
QColor ChartColor(std::uint32_t bgr, const QPalette& palette) {
    const QColor c(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                   static_cast<int>((bgr >> 16) & 0xFF));
    // 3:1 is what the guidelines ask of lines and shapes against their
    // background.
    return StandOut(c, ChartBackground(palette), 3.0);
}

QColor ThemedChartColor(std::uint32_t bgr, const QPalette& palette) {
    // The top byte is masked off, so it cannot keep a colour from matching. White, black and light
    // grey take palette roles; other colours are only adjusted for contrast.
    switch (bgr & 0xFFFFFF) {
    case 0xFFFFFF:
        return ChartBackground(palette);
    case 0x000000:
        return ChartForeground(palette);
    case 0xC0C0C0:
        return palette.color(QPalette::Window);
    default:
        return ChartColor(bgr, palette);
    }
}

} // namespace tavo::app
