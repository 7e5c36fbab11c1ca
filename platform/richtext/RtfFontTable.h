#pragma once

#include "platform/richtext/RtfNameTable.h"

#include <QString>

#include <functional>
#include <unordered_map>

class RtfCodePage;

// The font table ({\fonttbl}): each font's name and the code page its text is in.
class RtfFontTable : public RtfNameTable
{
public:
    struct Font {
        QString name;
        int codePage = 0; // 0: the document's code page
    };

    // codePage gives the decoder of a code page; changed is told of every font the table
    // states.
    RtfFontTable(std::function<RtfCodePage &(int)> codePage, const int &documentCodePage,
                 std::function<void()> changed);

    const std::unordered_map<int, Font> &fonts() const { return m_fonts; }
    // A byte of a name in the code page of the font last stated: the style sheet's names are
    // read in it too.
    char16_t nameCharacter(uchar byte) const;

    void begin() override;
    bool word(RtfCommand command, int param) override;

protected:
    char16_t decode(uchar byte) const override { return nameCharacter(byte); }
    void commit() override;

private:
    std::function<RtfCodePage &(int)> m_codePage;
    const int &m_documentCodePage;
    std::function<void()> m_changed;
    std::unordered_map<int, Font> m_fonts;
    int m_number = 0;
    int m_entryCodePage = 0;
};
