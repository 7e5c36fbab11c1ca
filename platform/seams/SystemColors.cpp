#include "platform/seams/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace {
constexpr uint32_t rgb(int r, int g, int b)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

struct SystemColor {
    std::optional<QPalette::ColorRole> role;
    uint32_t classic;
};

const SystemColor colors[SystemColors::count] = {
    {std::nullopt, rgb(212, 208, 200)},                 // 0 scroll bar
    {std::nullopt, rgb(58, 110, 165)},                  // 1 desktop
    {QPalette::Highlight, rgb(10, 36, 106)},            // 2 active caption
    {std::nullopt, rgb(128, 128, 128)},                 // 3 inactive caption
    {QPalette::Window, rgb(212, 208, 200)},             // 4 menu
    {QPalette::Base, rgb(255, 255, 255)},               // 5 window
    {QPalette::Shadow, rgb(0, 0, 0)},                   // 6 window frame
    {QPalette::WindowText, rgb(0, 0, 0)},               // 7 menu text
    {QPalette::Text, rgb(0, 0, 0)},                     // 8 window text
    {QPalette::HighlightedText, rgb(255, 255, 255)},    // 9 caption text
    {std::nullopt, rgb(212, 208, 200)},                 // 10 active border
    {std::nullopt, rgb(212, 208, 200)},                 // 11 inactive border
    {QPalette::Dark, rgb(128, 128, 128)},               // 12 application workspace
    {QPalette::Highlight, rgb(10, 36, 106)},            // 13 highlight
    {QPalette::HighlightedText, rgb(255, 255, 255)},    // 14 highlighted text
    {QPalette::Button, rgb(212, 208, 200)},             // 15 button face
    {QPalette::Dark, rgb(128, 128, 128)},               // 16 button shadow
    {std::nullopt, rgb(128, 128, 128)},                 // 17 grey text
    {QPalette::ButtonText, rgb(0, 0, 0)},               // 18 button text
    {std::nullopt, rgb(212, 208, 200)},                 // 19 inactive caption text
    {QPalette::Light, rgb(255, 255, 255)},              // 20 button highlight
    {QPalette::Shadow, rgb(64, 64, 64)},                // 21 dark 3-D shadow
    {QPalette::Midlight, rgb(212, 208, 200)},           // 22 3-D light
    {QPalette::ToolTipText, rgb(0, 0, 0)},              // 23 tooltip text
    {QPalette::ToolTipBase, rgb(255, 255, 225)},        // 24 tooltip background
    {std::nullopt, rgb(0, 0, 0)},                       // 25 unused
    {QPalette::Link, rgb(0, 0, 128)},                   // 26 hot-tracked item
    {std::nullopt, rgb(166, 202, 240)},                 // 27 active caption gradient
    {std::nullopt, rgb(192, 192, 192)},                 // 28 inactive caption gradient
    {QPalette::Highlight, rgb(10, 36, 106)},            // 29 menu highlight
    {QPalette::Window, rgb(212, 208, 200)},             // 30 menu bar
};

QColor fromValue(uint32_t value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// A colour value holds no transparency: a role's colour shows opaque.
QColor colorOf(const SystemColor &color, const QPalette &palette)
{
    return color.role ? QColor(palette.color(QPalette::Active, *color.role).rgb()) : fromValue(color.classic);
}
}

namespace SystemColors {
uint32_t get(int index)
{
    if (index < 0 || index >= count)
        return 0;
    return qGuiApp ? valueOf(colorOf(colors[index], QGuiApplication::palette())) : colors[index].classic;
}

bool translate(uint32_t value, uint32_t &rgbValue)
{
    switch (value >> 24) {
    case 0x00:
    case 0x02:
        rgbValue = value & 0xFFFFFFu;
        return true;
    case 0x80:
        if ((value & 0xFFFFFFu) >= uint32_t(count))
            return false;
        rgbValue = get(int(value & 0xFF));
        return true;
    default:
        return false;
    }
}

std::optional<QColor> shown(uint32_t value, const QPalette &palette)
{
    if (!(value & systemColorBit))
        return fromValue(value);
    const uint32_t index = value & ~systemColorBit;
    if (index >= uint32_t(count))
        return std::nullopt;
    return colorOf(colors[index], palette);
}

uint32_t valueOf(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}
}
