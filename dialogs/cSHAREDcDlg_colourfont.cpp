/*
 * Colour and font entry points of cSHAREDcDlg. They translate the stored colour and derive
 * VB-style boolean options from m_flags. They then hand the dialog to the cSHAREDcDlgG layer,
 * keeping the results in m_color, or in the font, m_fontColor and m_flags.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "platform/seams/SystemColors.h"

int32_t cSHAREDcDlg::TranslateColor(int32_t oColor)
{
    uint32_t rgb = 0;
    // Returns -1 when the colour cannot be translated.
    return SystemColors::translate(uint32_t(oColor), rgb) ? int32_t(rgb) : -1;
}

int32_t cSHAREDcDlg::CustomColor(int16_t I)
{
    return callLayer().CustomColor(I);
}

void cSHAREDcDlg::setCustomColor(int16_t I, int32_t oValue)
{
    callLayer().setCustomColor(I, oValue);
}

void cSHAREDcDlg::ShowColor()
{
    m_fileDialog = false;
    int32_t color = TranslateColor(m_color);
    const int16_t anyColor = FlagSet(m_flags, ColorDialogFlag::AnyColor) ? -1 : 0;
    const int16_t fullOpen = FlagSet(m_flags, ColorDialogFlag::FullOpen) ? -1 : 0;
    const int16_t disableFullOpen = FlagSet(m_flags, ColorDialogFlag::PreventFullOpen) ? -1 : 0;
    // When the dialog is not confirmed, m_color keeps its value and the error path runs.
    if (callLayer().VBChooseColor(color, anyColor, fullOpen, disableFullOpen, m_hWnd) == -1)
        m_color = color;
    else
        pCommonDialogError();
}

void cSHAREDcDlg::ShowFont()
{
    ErrorTrap trap(QStringLiteral("ShowFont"), QStringLiteral("clscDlg"));
    m_fileDialog = false;
    cSHAREDcDlgG &layer = callLayer();
    const std::shared_ptr<QFont> font = Font();
    int16_t confirmed = 0;
    // PrinterDC -1 asks for screen fonts only; m_fontColor and m_flags are written back only on a
    // confirm.
    trap([&] { confirmed = layer.VBChooseFont(*font, -1, m_hWnd, m_fontColor, m_min, m_max, m_flags); });
    if (confirmed == -1)
        return;
    // Logged as every trapped error is; a caller who asked for cancel errors gets it as well.
    if (!trap([&] { pCommonDialogError(); }) && m_cancelError)
        throw *trap.lastError();
}
