#pragma once

#include "platform/richtext/RtfNameTable.h"

#include <functional>
#include <unordered_map>

class RtfFontTable;

// The style sheet ({\stylesheet}): of its styles, the reader keeps which are headings, by the
// outline level a style states or else by its name ("heading 1" … "heading 9").
class RtfStyleSheet : public RtfNameTable
{
public:
    // Names are read in the font table's code page; changed is told of every heading style.
    RtfStyleSheet(const RtfFontTable &fonts, std::function<void()> changed);

    // Style number to heading level.
    const std::unordered_map<int, int> &headingLevels() const { return m_levels; }

    void begin() override;
    bool word(RtfCommand command, int param) override;

protected:
    char16_t decode(uchar byte) const override;
    void commit() override;

private:
    const RtfFontTable &m_fonts;
    std::function<void()> m_changed;
    std::unordered_map<int, int> m_levels;
    int m_number = 0;
    int m_outline = -1;
};
