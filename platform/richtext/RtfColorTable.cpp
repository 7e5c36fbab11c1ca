/*
 * Gathers the colour table's entries. \red, \green and \blue set the components of the entry being
 * read. Each ";" in the table's text appends that entry and tells the owner through changed.
 */
#include "platform/richtext/RtfColorTable.h"

#include <algorithm>
#include <utility>

RtfColorTable::RtfColorTable(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

void RtfColorTable::component(RtfCommand command, int param)
{
    // Components outside 0 to 255 stop at the bound: \red300 gives 255 and \red-5 gives 0.
    const int value = std::clamp(param, 0, 255);
    if (command == RtfCommand::Red)
        m_red = value;
    else if (command == RtfCommand::Green)
        m_green = value;
    else
        m_blue = value;
    m_set = true;
}

void RtfColorTable::begin()
{
    m_set = false;
}

bool RtfColorTable::word(RtfCommand command, int param)
{
    if (command != RtfCommand::Red && command != RtfCommand::Green && command != RtfCommand::Blue)
        return false;
    component(command, param);
    return true;
}

// ";" ends an entry; the other text is none of the table's.
void RtfColorTable::text(QByteArrayView text)
{
    for (const char c : text) {
        if (c != ';')
            continue;
        // m_set, not the values, tells an entry stated as \red0\green0\blue0 (black) apart from
        // one that states nothing (the automatic colour).
        m_colors.push_back(m_set ? QColor(m_red, m_green, m_blue) : QColor());
        m_changed();
        m_red = m_green = m_blue = 0;
        m_set = false;
    }
}
