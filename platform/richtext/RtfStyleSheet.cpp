/*
 * Turns each style of the style sheet into a heading level where it has one: begin clears the
 * pending number, outline level and name, word takes \s and \outlinelevel, and commit records the
 * level under the style number, calls changed and resets the pending style.
 */
#include "platform/richtext/RtfStyleSheet.h"

#include "platform/richtext/RtfFontTable.h"

#include <utility>

namespace {

// The level of a heading style by its name; 0 for other styles.
int headingLevelOfName(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    // Only a name of exactly nine characters after trimming can match, such as "Heading 3": one
    // digit after "heading ".
    if (trimmed.size() != 9 || !trimmed.startsWith(u"heading ", Qt::CaseInsensitive))
        return 0;
    const char16_t digit = trimmed.at(8).unicode();
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

}

RtfStyleSheet::RtfStyleSheet(const RtfFontTable &fonts, std::function<void()> changed)
    : m_fonts(fonts)
    , m_changed(std::move(changed))
{
}

void RtfStyleSheet::begin()
{
    m_name.clear();
    m_number = 0;
    m_outline = -1;
}

bool RtfStyleSheet::word(RtfCommand command, int param)
{
    switch (command) {
    case RtfCommand::Style:
        m_number = param;
        return true;
    case RtfCommand::OutlineLevel:
        m_outline = param;
        return true;
    default:
        return false;
    }
}

char16_t RtfStyleSheet::decode(uchar byte) const
{
    return m_fonts.nameCharacter(byte);
}

void RtfStyleSheet::commit()
{
    if (!m_name.isEmpty() || m_outline >= 0) {
        // An outline level of 0 to 8 wins over the name, so \outlinelevel2 gives level 3; a level
        // of 9 or more falls back to the name, and a later style with the same number overwrites
        // the earlier one.
        const int level = m_outline >= 0 && m_outline < 9 ? m_outline + 1 : headingLevelOfName(m_name);
        if (level > 0) {
            m_levels[m_number] = level;
            m_changed();
        }
    }
    m_name.clear();
    m_number = 0;
    m_outline = -1;
}
