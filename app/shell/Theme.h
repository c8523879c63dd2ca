#pragma once
// The colours of the desktop's palette as the workbench uses them: light
// or dark, the grid's cells and texts, and the one place that turns a
// chart colour of the system (0x00BBGGRR) into a colour that stands out on
// the current background. Charts, the Clipper and the grid ask here.

#include <QColor>
#include <QPalette>
#include <cstdint>

class QApplication;

namespace tavo::app {

enum class ColorScheme { System, Light, Dark };

// The scheme the user asked for: the TAVO_COLOR_SCHEME environment
// variable, else the user's settings ("appearance/colorScheme"), each
// "system", "light" or "dark"; System when unset or unknown.
ColorScheme RequestedColorScheme();
// Light and dark: the Fusion style with a palette of that kind; System
// keeps the desktop's own palette and style.
void ApplyColorScheme(ColorScheme scheme);

// Whether the palette is dark (light text on dark windows).
bool IsDarkPalette(const QPalette& palette);
bool IsDarkPalette();

// Chart background and foreground (axes, ticks, labels).
QColor ChartBackground(const QPalette& palette);
QColor ChartForeground(const QPalette& palette);
// A chart colour of the system (0x00BBGGRR) as drawn on the palette's
// chart background: unchanged where it stands out, else made lighter (on
// a dark background) or darker (on a light one) with its hue kept, so
// that the colours of a chart stay apart on both.
QColor ChartColor(std::uint32_t bgr, const QPalette& palette);
// Every colour the chart painters name, on the palette: their white is the
// chart background, their black its foreground (axes, ticks, texts, the
// black candles), the grey of the chart border the palette's mid tone, and
// the rest ChartColor.
QColor ThemedChartColor(std::uint32_t bgr, const QPalette& palette);

// The colour with its hue kept, made lighter on a dark background or
// darker on a light one until it has the contrast ratio with it.
QColor StandOut(const QColor& colour, const QColor& background, double ratio);

// The contrast ratio of two colours (1 to 21), as the accessibility
// guidelines measure it.
double ContrastRatio(const QColor& a, const QColor& b);

// The dark palette the Dark scheme uses.
QPalette DarkPalette();

} // namespace tavo::app
