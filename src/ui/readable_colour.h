#pragma once

#include <QColor>
#include <QPalette>

// Colours of text and icons chosen so they stay readable on the palette they are drawn with, light
// or dark: a contrast ratio of at least 4.5:1 against their background (WCAG AA).
constexpr double ReadableContrast = 4.5;

double contrastRatio(const QColor& first, const QColor& second);

// wanted itself where it reads on background; else wanted lighter or darker (its hue kept),
// towards text, until it does; text where no shade of wanted does.
QColor readableColour(const QColor& wanted, const QColor& background, const QColor& text);

// The red of a failure, drawn on the background role of palette (its text role beside it).
QColor failureColour(const QPalette& palette, QPalette::ColorRole background);
// Grey for a result that is out of date, on the window background.
QColor staleColour(const QPalette& palette);
