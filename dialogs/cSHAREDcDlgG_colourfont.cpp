/*
 * Keeps the custom colour table for the colour dialog and bridges the colour and font dialogs to
 * DialogHost. The table is filled from the system colours the first time any of its users needs
 * it. Each Choose call builds a request from its arguments and runs the dialog. It records the
 * outcome in m_apiReturn, and in m_extendedError on failure, and clears m_eventSink. It writes
 * results back through its reference arguments and returns -1 when m_apiReturn is 1 and 0
 * otherwise.
 */
#include "dialogs/cSHAREDcDlgG.h"

#include "platform/seams/SystemColors.h"
#include "platform/forms/Twips.h"

#include <QFont>

#include <cmath>

namespace {
// Maps a style flag to 255 or 0; the results are only ever read back as zero or non-zero.
constexpr uint8_t styleByte(bool set)
{
    return set ? 255 : 0;
}
}

// Entry i takes system colour i; the flag stops the three users below from refilling the table and
// wiping colours set since.
void cSHAREDcDlgG::InitColors()
{
    for (int i = 0; i < int(m_customColors.size()); ++i)
        m_customColors[size_t(i)] = int32_t(SystemColors::get(i));
    m_colorsInitialised = true;
}

int32_t cSHAREDcDlgG::CustomColor(int16_t I)
{
    if (!m_colorsInitialised)
        InitColors();
    // Outside 0 to 15 the answer is -1 instead of an error; for example, I = 16 gives -1.
    if (I < 0 || I > 15)
        return -1;
    return m_customColors[size_t(I)];
}

void cSHAREDcDlgG::setCustomColor(int16_t I, int32_t iValue)
{
    if (!m_colorsInitialised)
        InitColors();
    // Indexes outside 0 to 15 are ignored without an error.
    if (I >= 0 && I <= 15)
        m_customColors[size_t(I)] = iValue;
}

int16_t cSHAREDcDlgG::VBChooseColor(int32_t &Color, int16_t AnyColor, int16_t FullOpen, int16_t DisableFullOpen,
                                    int32_t Owner)
{
    ColorDialogRequest request;
    request.owner = ownerWindow(Owner);
    request.color = RgbValue(Color);
    // Exactly one of AnyColor or SolidColor is always set, and RgbInit makes the dialog start at
    // request.color.
    request.flags = ColorDialogFlag::RgbInit | (AnyColor ? ColorDialogFlag::AnyColor : ColorDialogFlag::SolidColor)
                    | (FullOpen ? ColorDialogFlag::FullOpen : 0)
                    | (DisableFullOpen ? ColorDialogFlag::PreventFullOpen : 0);
    if (!m_colorsInitialised)
        InitColors();
    for (size_t i = 0; i < m_customColors.size(); ++i)
        request.customColors[i] = RgbValue(m_customColors[i]);

    const ColorDialogResult result = DialogHost::instance().colorDialog(request);
    m_apiReturn = returnValueFor(result.outcome);
    m_eventSink = nullptr;
    // On failure the table keeps its old entries; otherwise it takes back whatever the dialog left
    // in it.
    if (result.outcome == DialogOutcome::Failed) {
        m_extendedError = result.extendedError;
    } else {
        // The dialog edits the table in place, whether or not the user confirms.
        for (size_t i = 0; i < m_customColors.size(); ++i)
            m_customColors[i] = int32_t(result.customColors[i]);
    }
    if (m_apiReturn == 1) {
        Color = int32_t(result.color);
        return -1;
    }
    // Cancel and failure both report -1 through Color.
    Color = -1;
    return 0;
}

int16_t cSHAREDcDlgG::VBChooseFont(QFont &CurFont, int32_t PrinterDC, int32_t Owner, int32_t &Color,
                                   int32_t MinSize, int32_t MaxSize, int32_t &flags)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    // PrinterDC of -1 means no printer, so only screen fonts are offered; any other value adds the
    // printer's fonts.
    if (PrinterDC == -1)
        PrinterDC = 0;
    else
        flags |= FontDialogFlag::PrinterFonts;
    if (!(flags & FontDialogFlag::PrinterFonts))
        flags |= FontDialogFlag::ScreenFonts;
    // A non-zero Color also asks for the effects options.
    if (Color != 0)
        flags |= FontDialogFlag::Effects;
    if (MinSize != 0 || MaxSize != 0)
        flags |= FontDialogFlag::LimitSize;
    flags |= FontDialogFlag::InitToLogFont;
    // The request carries no hook, template or apply handling, so these bits are cleared whatever
    // the caller passed.
    flags &= ~(FontDialogFlag::Apply | FontDialogFlag::EnableTemplate | FontDialogFlag::EnableHook);

    FontDialogRequest request;
    const double points = CurFont.pointSizeF();
    // A negative height asks for character height in pixels. For example, 12 pt is 240 twips, and
    // at 15 twips per pixel that gives -16.
    request.font.height = -int32_t(std::nearbyint(points * 20 / Twips::fromPixelsY(1)));
    request.font.weight = CurFont.weight();
    request.font.italic = styleByte(CurFont.italic());
    request.font.underline = styleByte(CurFont.underline());
    request.font.strikeOut = styleByte(CurFont.strikeOut());
    request.font.setFamily(CurFont.family());
    request.owner = ownerWindow(Owner);
    request.printerDC = PrinterDC;
    // Tenths of a point: 12.5 pt becomes 125.
    request.pointSize = int(std::nearbyint(points * 10));
    request.flags = flags;
    request.color = RgbValue(Color);
    request.sizeMin = MinSize;
    request.sizeMax = MaxSize;

    const FontDialogResult result = DialogHost::instance().fontDialog(request);
    m_apiReturn = returnValueFor(result.outcome);
    m_eventSink = nullptr;
    if (result.outcome == DialogOutcome::Failed)
        m_extendedError = result.extendedError;
    // After a cancel or failure CurFont and Color are unchanged, but flags keeps the bits added
    // above.
    if (m_apiReturn != 1)
        return 0;
    flags = result.flags;
    Color = int32_t(result.color);
    // Bold comes from fontType first; a positive weight below then overrides it, clamped to 1 to
    // 1000 for QFont.
    CurFont.setBold(result.fontType & FontType::Bold);
    CurFont.setItalic(result.font.italic != 0);
    CurFont.setStrikeOut(result.font.strikeOut != 0);
    CurFont.setUnderline(result.font.underline != 0);
    if (result.font.weight > 0)
        CurFont.setWeight(QFont::Weight(qBound(1, int(result.font.weight), 1000)));
    if (result.pointSize > 0)
        CurFont.setPointSizeF(result.pointSize / 10.0);
    CurFont.setFamily(result.font.family());
    return -1;
}
