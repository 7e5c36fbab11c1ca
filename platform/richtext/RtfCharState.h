#pragma once

#include <array>
#include <cstddef>

// The character properties of a run of rich-text format as its words state them: what the reader
// keeps of the words it reads, and what the writer states of a run it writes.
struct RtfCharState {
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    // After \dbch or \rtlch the text is of an associated script (East Asian, right to left), whose
    // bold and italic \ab and \ai state, and \b and \i there; -1: as the other text's.
    enum Script : signed char { Western, EastAsian, RightToLeft };
    Script script = Western;
    std::array<signed char, 2> associatedBold{-1, -1};
    std::array<signed char, 2> associatedItalic{-1, -1};
    static bool shown(Script script, const std::array<signed char, 2> &associated, bool western)
    {
        return script != Western && associated[size_t(script - 1)] >= 0 ? associated[size_t(script - 1)] > 0 : western;
    }
    bool shownBold() const { return shown(script, associatedBold, bold); }
    bool shownItalic() const { return shown(script, associatedItalic, italic); }
    // \b and \i set the property of the text's script; \ab and \ai that of an associated one, or
    // of both outside them.
    static void set(Script script, std::array<signed char, 2> &associated, bool &western, bool on, bool associatedWord)
    {
        if (script != Western)
            associated[size_t(script - 1)] = on;
        else if (associatedWord)
            associated = {on, on};
        else
            western = on;
    }
    bool underline = false;
    bool strike = false;
    int color = 0; // colour-table index; 0 is automatic
    int background = 0;
    int vertical = 0; // 1 superscript, 2 subscript
    int link = 0; // 1-based index of the link address; 0: no link
    bool operator==(const RtfCharState &) const = default;

    struct Hash {
        size_t operator()(const RtfCharState &s) const
        {
            size_t h = size_t(s.font);
            for (const int v : {s.halfPoints, int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.strike) << 3
                                    | int(s.script) << 4 | (s.associatedBold[0] + 1) << 6 | (s.associatedBold[1] + 1) << 8
                                    | (s.associatedItalic[0] + 1) << 10 | (s.associatedItalic[1] + 1) << 12,
                                s.color, s.background, s.vertical, s.link})
                h = h * 1000003u ^ size_t(v);
            return h;
        }
    };
};
