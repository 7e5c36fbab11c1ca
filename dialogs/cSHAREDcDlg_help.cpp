/*
 * Help-viewer calls for cSHAREDcDlg. ShowHelp passes m_helpCommand to HelpViewer and turns any
 * failure into a VbError whose source is the program name plus ".cSHAREDcDlg". SetHelpPosition
 * builds a little-endian window-position record in a global memory block and hands its address to
 * the viewer's SetWindowPosition command.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "dialogs/cSHAREDcDlgMem.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/seams/HelpViewer.h"

#include <QtEndian>

#include <cstring>

namespace {
constexpr int invalidHelpCommand = 13705;
constexpr int32_t helpWindowInfoSize = 26;

// HELPWININFO: its size, x, y, dx, dy and the show state, 32 bits each, then an empty window name.
QByteArray helpWindowInfo(int32_t X, int32_t y, int32_t DX, int32_t dy, int32_t eWindowType)
{
    // Six 32-bit fields fill 24 bytes, and the last 2 stay zero as the empty window name; the
    // first field holds 26.
    QByteArray record(helpWindowInfoSize, '\0');
    const int32_t fields[] = {helpWindowInfoSize, X, y, DX, dy, eWindowType};
    for (size_t i = 0; i < std::size(fields); ++i)
        qToLittleEndian(fields[i], record.data() + 4 * i);
    return record;
}
}

QString cSHAREDcDlg::ApiError(int32_t code)
{
    // Returns null for an unknown code, which gives an empty description.
    const char *text = strerrordesc_np(code);
    return text ? QString::fromLocal8Bit(text) : QString();
}

void cSHAREDcDlg::ShowHelp()
{
    m_fileDialog = false;
    try {
        // These two commands take a data block, which this call does not supply (it passes 0);
        // SetHelpPosition issues the second one.
        if (uint32_t(m_helpCommand) == HelpViewer::Command::MultiKey
            || uint32_t(m_helpCommand) == HelpViewer::Command::SetWindowPosition) {
            throw VbError(invalidHelpCommand, {}, QStringLiteral("Invalid WinHelp Command Passed to ShowHelp Function."));
        }
        const int code = HelpViewer::instance().call(m_helpfile, uint32_t(m_helpCommand), 0);
        if (code != 0)
            throw VbError(code, {}, ApiError(code));
    } catch (...) {
        const VbError error = ErrorTrap::toVbError(std::current_exception());
        throw VbError(error.number(), cSHAREDcDlgG::exeBaseName() + QStringLiteral(".cSHAREDcDlg"), error.description());
    }
}

void cSHAREDcDlg::SetHelpPosition(int32_t X, int32_t y, int32_t DX, int32_t dy, int32_t eWindowType)
{
    ErrorTrap trap(QStringLiteral("SetHelpPosition"), QStringLiteral("clscDlg"));
    const QByteArray record = helpWindowInfo(X, y, DX, dy, eWindowType);
    cSHAREDcDlgMem block;
    // The result is not checked here, because Pointer returns nullptr without a block and the trap
    // below turns that into OutOfMemory.
    block.AllocateMemory(helpWindowInfoSize);
    void *address = block.Pointer();
    // Without a block there is nothing to hand the viewer.
    if (!trap([&] {
            if (!address)
                throw VbError(VbErr::OutOfMemory);
        })) {
        return;
    }
    std::memcpy(address, record.constData(), size_t(record.size()));
    HelpViewer::instance().call(m_helpfile, HelpViewer::Command::SetWindowPosition, reinterpret_cast<uintptr_t>(address));
    // The block lives only for the call.
    block.FreeMemory();
}
