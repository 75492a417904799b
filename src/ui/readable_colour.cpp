/*
 * Picks text colours that keep at least the readable contrast ratio against a given background.
 * Contrast is measured with WCAG relative luminance: each sRGB channel is made linear, then
 * weighted and summed. readableColour walks the wanted colour's HSL lightness one step at a time
 * towards the text colour's side until that ratio is met. failureColour and staleColour feed it
 * colours taken from palette roles.
 */
#include "readable_colour.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QColor FailureRed(0xB0, 0x00, 0x00);
constexpr double LightnessStep = 0.01;

double linear(double channel)
{
    // Turns an sRGB channel into linear light. Small values lie on the straight part of the curve
    // and are only divided.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
           + 0.0722 * linear(colour.blueF());
}

QPalette::ColorRole textRoleOn(QPalette::ColorRole background)
{
    switch (background) {
    case QPalette::Base:
        return QPalette::Text;
    case QPalette::Button:
        return QPalette::ButtonText;
    default:
        return QPalette::WindowText;
    }
}

}  // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // Each luminance is raised by 0.05, then the brighter is divided by the darker, so the order
    // of the arguments does not matter. The result runs from 1 for equal colours to 21 for black
    // on white.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableColour(const QColor& wanted, const QColor& background, const QColor& text)
{
    if (contrastRatio(wanted, background) >= ReadableContrast)
        return wanted;
    // Text lighter than its background means a dark background, so the colour is lightened;
    // otherwise it is darkened. When both luminances are equal, it darkens.
    const double step = luminance(text) > luminance(background) ? LightnessStep : -LightnessStep;
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    wanted.getHslF(&hue, &saturation, &lightness);
    // Example: wanted at lightness 0.35 on a dark background tries 0.36, 0.37 and so on, and stops
    // at the first shade that reads or when lightness leaves 0..1.
    for (double shade = lightness + step; shade >= 0 && shade <= 1; shade += step) {
        const QColor tried = QColor::fromHslF(hue, saturation, static_cast<float>(shade));
        // In whole RGB steps, as a style sheet or a screen takes it.
        const QColor shown(tried.rgb());
        if (contrastRatio(shown, background) >= ReadableContrast)
            return shown;
    }
    // No shade of wanted reached the ratio before lightness ran out.
    return text;
}

QColor failureColour(const QPalette& palette, QPalette::ColorRole background)
{
    // The text colour comes from the role that goes with the background: Base gives Text, Button
    // gives ButtonText, and any other role gives WindowText.
    return readableColour(FailureRed, palette.color(background),
                          palette.color(textRoleOn(background)));
}

QColor staleColour(const QPalette& palette)
{
    // The disabled window-text grey is the wanted colour, checked against the window background.
    return readableColour(palette.color(QPalette::Disabled, QPalette::WindowText),
                          palette.color(QPalette::Window), palette.color(QPalette::WindowText));
}
