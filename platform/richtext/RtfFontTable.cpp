/*
 * Reads the font table. Each \f starts an entry, \fcharset or \cpg gives its code page, and the
 * name text is decoded in that page. The entry is committed at ";" or at the group's end into a
 * map keyed by font number, and the owner is told of each entry.
 */
#include "platform/richtext/RtfFontTable.h"

#include "platform/richtext/RtfCodePage.h"

#include <utility>

RtfFontTable::RtfFontTable(std::function<RtfCodePage &(int)> codePage, const int &documentCodePage,
                           std::function<void()> changed)
    : m_codePage(std::move(codePage))
    , m_documentCodePage(documentCodePage)
    , m_changed(std::move(changed))
{
}

char16_t RtfFontTable::nameCharacter(uchar byte) const
{
    // An entry without a page of its own reads in the document's page. That page is held by
    // reference, so a later \ansicpg counts.
    return m_codePage(m_entryCodePage ? m_entryCodePage : m_documentCodePage).character(byte);
}

void RtfFontTable::begin()
{
    m_name.clear();
    m_entryCodePage = 0;
}

bool RtfFontTable::word(RtfCommand command, int param)
{
    switch (command) {
    case RtfCommand::FontCharset:
        m_entryCodePage = RtfCodePage::forCharset(param);
        return true;
    case RtfCommand::FontCodePage:
        // \cpg0 or less states nothing and leaves the page the charset gave.
        if (param > 0)
            m_entryCodePage = m_codePage(param).codePage();
        return true;
    case RtfCommand::Font:
        // A name that had no ";" before the next \f is committed under the earlier number.
        if (!m_name.isEmpty())
            commit();
        m_number = param;
        m_entryCodePage = 0;
        return true;
    default:
        return false;
    }
}

void RtfFontTable::commit()
{
    const QString name = m_name.trimmed();
    m_name.clear();
    // An empty name does not replace a font already stated under its number, so a stray ";" keeps
    // the earlier name. A number seen for the first time is recorded even with an empty name.
    if (name.isEmpty() && m_fonts.count(m_number))
        return;
    m_fonts[m_number] = Font{name, m_entryCodePage};
    m_changed();
}
