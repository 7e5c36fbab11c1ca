#pragma once

#include "platform/richtext/RtfDestination.h"

#include <QColor>

#include <functional>
#include <vector>

// The colour table ({\colortbl}): its entries in order; an entry that states no component is
// the automatic colour, an invalid QColor.
class RtfColorTable : public RtfDestination
{
public:
    // changed is told of every entry.
    explicit RtfColorTable(std::function<void()> changed);

    const std::vector<QColor> &colors() const { return m_colors; }
    // \red, \green and \blue are the next entry's wherever they stand.
    void component(RtfCommand command, int param);

    void begin() override;
    bool word(RtfCommand command, int param) override;
    void text(QByteArrayView text) override;
    // Its entries hold no characters: those of \u take the body's path, the others are dropped.
    bool takesCharacters() const override { return false; }
    void byte(uchar) override {}
    void character(char16_t) override {}
    void endGroup() override {}

private:
    std::function<void()> m_changed;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_set = false;
};
