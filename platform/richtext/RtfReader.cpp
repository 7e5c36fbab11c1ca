#include "platform/richtext/RtfReader.h"

#include "platform/richtext/RichTextPicture.h"
#include "platform/richtext/RtfCharState.h"
#include "platform/richtext/RtfCodePage.h"
#include "platform/richtext/RtfColorTable.h"
#include "platform/richtext/RtfFontTable.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/richtext/RtfStyleSheet.h"
#include "platform/richtext/RtfTokenizer.h"

#include <QSize>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Cmd = RtfCommand;

using Lost = RtfReader::Result::Lost;

struct Word {
    Cmd cmd;
    // The character of a special, the leader of a tab leader, the kind a skipped destination loses.
    char16_t character = 0;
};

const std::unordered_map<std::string_view, Word> &words()
{
    static const std::unordered_map<std::string_view, Word> table = {
        {"ansi", {Cmd::Ansi}}, {"mac", {Cmd::Mac}}, {"pc", {Cmd::Pc}}, {"pca", {Cmd::Pca}},
        {"ansicpg", {Cmd::AnsiCpg}}, {"deff", {Cmd::Deff}},
        {"fonttbl", {Cmd::FontTable}}, {"fcharset", {Cmd::FontCharset}}, {"cpg", {Cmd::FontCodePage}},
        {"f", {Cmd::Font}}, {"colortbl", {Cmd::ColorTable}},
        {"red", {Cmd::Red}}, {"green", {Cmd::Green}}, {"blue", {Cmd::Blue}},
        {"stylesheet", {Cmd::StyleSheet}}, {"s", {Cmd::Style}}, {"outlinelevel", {Cmd::OutlineLevel}},
        {"plain", {Cmd::Plain}}, {"b", {Cmd::Bold}}, {"i", {Cmd::Italic}},
        {"ab", {Cmd::AssociatedBold}}, {"ai", {Cmd::AssociatedItalic}},
        {"loch", {Cmd::WesternText}}, {"hich", {Cmd::WesternText}}, {"ltrch", {Cmd::WesternText}},
        {"dbch", {Cmd::AssociatedText}}, {"rtlch", {Cmd::AssociatedText, 1}},
        {"ul", {Cmd::Underline}}, {"uld", {Cmd::Underline}}, {"uldash", {Cmd::Underline}},
        {"uldashd", {Cmd::Underline}}, {"uldashdd", {Cmd::Underline}}, {"uldb", {Cmd::Underline}},
        {"ulhwave", {Cmd::Underline}}, {"ulldash", {Cmd::Underline}}, {"ulth", {Cmd::Underline}},
        {"ulthd", {Cmd::Underline}}, {"ulthdash", {Cmd::Underline}}, {"ulthdashd", {Cmd::Underline}},
        {"ulthdashdd", {Cmd::Underline}}, {"ulthldash", {Cmd::Underline}},
        {"ululdbwave", {Cmd::Underline}}, {"ulw", {Cmd::Underline}}, {"ulwave", {Cmd::Underline}},
        {"ulnone", {Cmd::UnderlineNone}}, {"strike", {Cmd::Strike}}, {"striked", {Cmd::Strike}},
        {"cf", {Cmd::Color}}, {"highlight", {Cmd::Background}}, {"cb", {Cmd::Background}},
        {"chcbpat", {Cmd::Background}}, {"fs", {Cmd::FontSize}},
        {"super", {Cmd::Super}}, {"sub", {Cmd::Sub}}, {"nosupersub", {Cmd::NoSuperSub}},
        {"up", {Cmd::Up}}, {"dn", {Cmd::Down}},
        {"pard", {Cmd::Pard}}, {"par", {Cmd::Par}}, {"line", {Cmd::Line}}, {"tab", {Cmd::Tab}},
        {"li", {Cmd::LeftIndent}}, {"ri", {Cmd::RightIndent}}, {"fi", {Cmd::FirstIndent}},
        {"ql", {Cmd::AlignLeft}}, {"qc", {Cmd::AlignCenter}}, {"qr", {Cmd::AlignRight}},
        {"qj", {Cmd::AlignJustify}}, {"qd", {Cmd::AlignJustify}},
        {"tx", {Cmd::TabPosition}}, {"tb", {Cmd::BarTab}},
        {"tqr", {Cmd::TabRight}}, {"tqc", {Cmd::TabCenter}}, {"tqdec", {Cmd::TabDecimal}},
        {"tldot", {Cmd::TabLeader, 1}}, {"tlhyph", {Cmd::TabLeader, 2}}, {"tlul", {Cmd::TabLeader, 3}},
        {"tlth", {Cmd::TabLeader, 4}}, {"tleq", {Cmd::TabLeader, 5}}, {"tlmdot", {Cmd::TabLeader, 6}},
        {"page", {Cmd::Page}}, {"pagebb", {Cmd::PageBreakBefore}}, {"sect", {Cmd::Section}},
        {"trowd", {Cmd::TableRow}}, {"cellx", {Cmd::CellEdge}}, {"intbl", {Cmd::InTable}},
        {"trgaph", {Cmd::RowGap}},
        // The border words after a side of a cell are that side's; after a paragraph's or a row's,
        // they are no cell's. The sides in the order of RtfProperty::cellSides.
        {"clbrdrt", {Cmd::CellBorderSide, 0}}, {"clbrdrl", {Cmd::CellBorderSide, 1}},
        {"clbrdrb", {Cmd::CellBorderSide, 2}}, {"clbrdrr", {Cmd::CellBorderSide, 3}},
        {"brdrt", {Cmd::OtherBorder}}, {"brdrl", {Cmd::OtherBorder}}, {"brdrb", {Cmd::OtherBorder}},
        {"brdrr", {Cmd::OtherBorder}}, {"box", {Cmd::OtherBorder}}, {"brdrbtw", {Cmd::OtherBorder}},
        {"trbrdrt", {Cmd::OtherBorder}}, {"trbrdrl", {Cmd::OtherBorder}}, {"trbrdrb", {Cmd::OtherBorder}},
        {"trbrdrr", {Cmd::OtherBorder}}, {"trbrdrh", {Cmd::OtherBorder}}, {"trbrdrv", {Cmd::OtherBorder}},
        {"brdrnone", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_None}},
        {"brdrnil", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_None}},
        {"brdrs", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Solid}},
        {"brdrth", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Solid}},
        {"brdrhair", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Solid}},
        {"brdrsh", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Solid}},
        {"brdrdb", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Double}},
        {"brdrtriple", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Double}},
        {"brdrdot", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Dotted}},
        {"brdrdash", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Dashed}},
        {"brdrdashsm", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Dashed}},
        {"brdrdashd", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_DotDash}},
        {"brdrdashdd", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_DotDotDash}},
        {"brdrengrave", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Groove}},
        {"brdremboss", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Ridge}},
        {"brdrinset", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Inset}},
        {"brdroutset", {Cmd::BorderStyle, QTextFrameFormat::BorderStyle_Outset}},
        {"brdrw", {Cmd::BorderWidth}}, {"brdrcf", {Cmd::BorderColor}},
        {"cbpat", {Cmd::ParagraphShade}}, {"clcbpat", {Cmd::CellShade}},
        {"itap", {Cmd::TableDepth}}, {"cell", {Cmd::Cell}}, {"row", {Cmd::Row}},
        {"nestcell", {Cmd::NestedCell}}, {"nestrow", {Cmd::NestedRow}}, {"abiendtable", {Cmd::TableEnd}},
        {"field", {Cmd::Field}}, {"fldinst", {Cmd::FieldInstruction}}, {"fldrslt", {Cmd::FieldResult}},
        {"footnote", {Cmd::Footnote}}, {"chftn", {Cmd::FootnoteMark}}, {"annotation", {Cmd::Annotation}},
        {"listtext", {Cmd::ListText}}, {"pntext", {Cmd::ListText}},
        {"pndec", {Cmd::NumberStyle, u'1'}}, {"pnucltr", {Cmd::NumberStyle, u'A'}},
        {"pnlcltr", {Cmd::NumberStyle, u'a'}}, {"pnucrm", {Cmd::NumberStyle, u'I'}},
        {"pnlcrm", {Cmd::NumberStyle, u'i'}}, {"pnstart", {Cmd::NumberStart}},
        {"pn", {Cmd::Numbering}}, {"pntxtb", {Cmd::NumberBefore}}, {"pntxta", {Cmd::NumberAfter}},
        {"listtable", {Cmd::ListTable}}, {"listoverridetable", {Cmd::ListTable}}, {"list", {Cmd::List}},
        {"listlevel", {Cmd::ListLevel}}, {"levelnfc", {Cmd::LevelFormat}}, {"levelnfcn", {Cmd::LevelFormat}},
        {"levelstartat", {Cmd::LevelStart}}, {"leveltext", {Cmd::LevelText}}, {"listid", {Cmd::ListId}},
        {"listoverride", {Cmd::ListOverride}}, {"ls", {Cmd::ListStyle}}, {"ilvl", {Cmd::ListLevelNumber}},
        {"emdash", {Cmd::Special, 0x2014}}, {"endash", {Cmd::Special, 0x2013}},
        {"lquote", {Cmd::Special, 0x2018}}, {"rquote", {Cmd::Special, 0x2019}},
        {"ldblquote", {Cmd::Special, 0x201c}}, {"rdblquote", {Cmd::Special, 0x201d}},
        {"bullet", {Cmd::Special, 0x2022}},
        {"u", {Cmd::Unicode}}, {"uc", {Cmd::UnicodeSkip}},
        {"pict", {Cmd::Picture}}, {"pngblip", {Cmd::PngBlip}}, {"jpegblip", {Cmd::JpegBlip}},
        {"emfblip", {Cmd::OtherBlip}}, {"wmetafile", {Cmd::OtherBlip}}, {"macpict", {Cmd::OtherBlip}},
        {"pmmetafile", {Cmd::OtherBlip}}, {"dibitmap", {Cmd::OtherBlip}}, {"wbitmap", {Cmd::OtherBlip}},
        {"picw", {Cmd::PicW}}, {"pich", {Cmd::PicH}}, {"picwgoal", {Cmd::PicWGoal}},
        {"pichgoal", {Cmd::PicHGoal}}, {"picscalex", {Cmd::PicScaleX}}, {"picscaley", {Cmd::PicScaleY}},
        {"shppict", {Cmd::ShapePicture}}, {"object", {Cmd::Object}}, {"result", {Cmd::Result}},
        {"shp", {Cmd::Shape}}, {"shpinst", {Cmd::ShapeInstruction}}, {"sn", {Cmd::ShapeName}},
        {"sv", {Cmd::ShapeValue}}, {"shpleft", {Cmd::ShapeLeft}}, {"shptop", {Cmd::ShapeTop}},
        {"shpright", {Cmd::ShapeRight}}, {"shpbottom", {Cmd::ShapeBottom}},
        // Destinations whose content is no body text. Those that hold what a reader shows (page
        // headers and footers, index entries, old drawing objects) name the kind a save loses;
        // the others hold the writer's own facts about the file, which nothing shows.
        {"header", {Cmd::SkipDestination, Lost::LostHeader}}, {"headerl", {Cmd::SkipDestination, Lost::LostHeader}},
        {"headerr", {Cmd::SkipDestination, Lost::LostHeader}}, {"headerf", {Cmd::SkipDestination, Lost::LostHeader}},
        {"footer", {Cmd::SkipDestination, Lost::LostHeader}}, {"footerl", {Cmd::SkipDestination, Lost::LostHeader}},
        {"footerr", {Cmd::SkipDestination, Lost::LostHeader}}, {"footerf", {Cmd::SkipDestination, Lost::LostHeader}},
        {"xe", {Cmd::SkipDestination, Lost::LostOther}}, {"tc", {Cmd::SkipDestination, Lost::LostOther}},
        {"do", {Cmd::SkipDestination, Lost::LostDrawing}},
        {"info", {Cmd::SkipDestination}}, {"generator", {Cmd::SkipDestination}}, {"userprops", {Cmd::SkipDestination}},
        {"docvar", {Cmd::SkipDestination}}, {"template", {Cmd::SkipDestination}}, {"hlinkbase", {Cmd::SkipDestination}},
        {"xmlnstbl", {Cmd::SkipDestination}}, {"rsidtbl", {Cmd::SkipDestination}}, {"revtbl", {Cmd::SkipDestination}},
        {"filetbl", {Cmd::SkipDestination}}, {"pgdsctbl", {Cmd::SkipDestination}}, {"pgptbl", {Cmd::SkipDestination}},
        {"listpicture", {Cmd::SkipDestination}}, {"pnseclvl", {Cmd::SkipDestination}},
        {"themedata", {Cmd::SkipDestination}}, {"colorschememapping", {Cmd::SkipDestination}},
        {"latentstyles", {Cmd::SkipDestination}}, {"datastore", {Cmd::SkipDestination}},
        {"defchp", {Cmd::SkipDestination}}, {"defpap", {Cmd::SkipDestination}}, {"mmathPr", {Cmd::SkipDestination}},
        {"wgrffmtfilter", {Cmd::SkipDestination}}, {"rdf", {Cmd::SkipDestination}},
        {"ftnsep", {Cmd::SkipDestination}}, {"ftnsepc", {Cmd::SkipDestination}}, {"aftnsep", {Cmd::SkipDestination}},
        {"aftnsepc", {Cmd::SkipDestination}}, {"ftncn", {Cmd::SkipDestination}}, {"aftncn", {Cmd::SkipDestination}},
        {"txe", {Cmd::SkipDestination}}, {"rxe", {Cmd::SkipDestination}},
        {"bkmkstart", {Cmd::SkipDestination}}, {"bkmkend", {Cmd::SkipDestination}},
        {"protstart", {Cmd::SkipDestination}}, {"protend", {Cmd::SkipDestination}},
        {"atnid", {Cmd::SkipDestination}}, {"atnauthor", {Cmd::SkipDestination}}, {"atndate", {Cmd::SkipDestination}},
        {"atntime", {Cmd::SkipDestination}}, {"atnref", {Cmd::SkipDestination}}, {"atnparent", {Cmd::SkipDestination}},
        {"atrfstart", {Cmd::SkipDestination}}, {"atrfend", {Cmd::SkipDestination}},
        {"oldcprops", {Cmd::SkipDestination}}, {"oldpprops", {Cmd::SkipDestination}},
        {"oldtprops", {Cmd::SkipDestination}}, {"oldsprops", {Cmd::SkipDestination}},
        {"xmlopen", {Cmd::SkipDestination}}, {"xmlclose", {Cmd::SkipDestination}}, {"xmlattr", {Cmd::SkipDestination}},
        {"factoidname", {Cmd::SkipDestination}}, {"htmltag", {Cmd::SkipDestination}}, {"mhtmltag", {Cmd::SkipDestination}},
        {"ud", {Cmd::SkipDestination}}, {"nesttableprops", {Cmd::SkipDestination}}, {"fldtype", {Cmd::SkipDestination}},
        {"formfield", {Cmd::SkipDestination}}, {"datafield", {Cmd::SkipDestination}},
        {"nonshppict", {Cmd::SkipDestination}}, {"shprslt", {Cmd::SkipDestination}}, {"picprop", {Cmd::SkipDestination}},
        {"blipuid", {Cmd::SkipDestination}}, {"objdata", {Cmd::SkipDestination}}, {"objclass", {Cmd::SkipDestination}},
        {"abitableprops", {Cmd::SkipDestination}}, {"abicellprops", {Cmd::SkipDestination}},
        {"abilist", {Cmd::SkipDestination}},
    };
    return table;
}

// Where the text of a group goes. Field instructions, list texts and shape property names
// are gathered apart; footnotes go to the notes kept after the body.
enum class Dest { Text, Skip, FontTable, ColorTable, StyleSheet, Picture, Instruction, Note, ListText,
                  ShapeName, ShapeValue, Numbering, NumberBefore, NumberAfter, ListTable, LevelText };

// The groups that begin something that ends with them.
enum class Opens { Nothing, Shape, Note, ListText, Instruction, Numbering, Field, List, ListOverride, LevelText };

enum class Blip { None, Png, Jpeg, Other };

constexpr int maxWordLetters = 32;
constexpr int maxIndentTwips = 31680;
// No page is wider or taller than 22 inches: a picture is shown at most that large.
constexpr int maxPictureTwips = 31680;
constexpr int maxHalfPoints = 3276;
constexpr int maxTabStops = 64;
constexpr int maxColumns = 64;
constexpr int maxInstructionLength = 4096;
constexpr int maxNumberTextLength = 16;
constexpr int maxNumberStart = 32767;
constexpr int maxShapeNameLength = 64;
constexpr int listLevels = 9;
constexpr int maxLevelTextLength = 64;
constexpr int maxLists = 4096;

struct ParaState {
    int left = 0;
    int right = 0;
    int first = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    int style = 0;
    int outline = -1; // \outlinelevel; -1: the style's
    bool pageBreakBefore = false;
    bool inTable = false;
    int shade = 0; // \cbpat: the colour-table index of the paragraph's background; 0 none
    int list = 0;  // \ls: the list of the item, by its override's number; 0 none
    int level = 0; // \ilvl
    RtfProperty::TabStop::Kind tabKind = RtfProperty::TabStop::Left; // for the next \tx
    int tabLeader = 0;
    int tabCount = 0;
    std::array<RtfProperty::TabStop, maxTabStops> tabs{};
    bool operator==(const ParaState &) const = default;
};

struct Group {
    RtfCharState character;
    ParaState paragraph;
    Dest dest = Dest::Text;
    Dest resume = Dest::Text; // where an object's \result goes
    Opens opens = Opens::Nothing;
    int unicodeSkip = 1;
    bool inObject = false;
    bool inShape = false;
};

// A border of a side of a cell as a row states it.
struct CellBorder {
    int style = QTextFrameFormat::BorderStyle_None;
    int twips = 0;
    int color = 0;
    bool shown() const { return style != QTextFrameFormat::BorderStyle_None && twips > 0; }
    bool operator==(const CellBorder &) const = default;
};
using CellBorders = std::array<CellBorder, std::size(RtfProperty::cellSides)>;

// The borders and the shading (\clcbpat, a colour-table index; 0 none) of a cell as its row states them.
struct CellLook {
    CellBorders borders{};
    int shade = 0;
};

struct PictureState {
    Blip blip = Blip::None;
    bool binary = false;
    bool inShape = false;
    QByteArray data;
    int pendingNibble = -1;
    int width = 0, height = 0, widthGoal = 0, heightGoal = 0;
    int scaleX = 100, scaleY = 100;
    qsizetype depth = 0;
};

int clamp(int value, int limit)
{
    return std::clamp(value, -limit, limit);
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// A list item's number as a numbering rule writes it: 1, A, a, I or i for the style.
QString numberText(int number, char16_t style)
{
    if ((style == u'A' || style == u'a') && number > 0) {
        const QChar letter(char16_t(style + (number - 1) % 26));
        return QString((number - 1) / 26 + 1, letter);
    }
    if ((style == u'I' || style == u'i') && number > 0 && number < 4000) {
        static const std::pair<int, const char *> numerals[] = {
            {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
            {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
        QString text;
        for (const auto &[value, numeral] : numerals) {
            for (; number >= value; number -= value)
                text += QLatin1StringView(numeral);
        }
        return style == u'i' ? text.toLower() : text;
    }
    return QString::number(number);
}

// The address of a HYPERLINK field instruction, with its \l bookmark as the fragment; empty
// for every other field.
QString hyperlinkTarget(QStringView instruction)
{
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype n = instruction.size();
    while (i < n) {
        while (i < n && instruction[i].isSpace())
            ++i;
        if (i >= n)
            break;
        if (instruction[i] == u'"') {
            const qsizetype close = instruction.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            tokens.append(instruction.mid(i + 1, end - i - 1).toString());
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !instruction[i].isSpace())
                ++i;
            tokens.append(instruction.mid(start, i - start).toString());
        }
    }
    if (tokens.isEmpty() || tokens.first().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return {};
    QString address, bookmark;
    for (qsizetype t = 1; t < tokens.size(); ++t) {
        const QString &token = tokens[t];
        if (token.startsWith(u'\\')) {
            // \l names a bookmark, \o a tip and \t a target frame; the others take no argument.
            if (token == u"\\l" && t + 1 < tokens.size())
                bookmark = tokens[++t];
            else if ((token == u"\\o" || token == u"\\t") && t + 1 < tokens.size())
                ++t;
        } else if (address.isEmpty()) {
            address = token;
        }
    }
    if (!bookmark.isEmpty())
        address += u'#' + bookmark;
    return address;
}

// The text a reader shows of a field that has no result: a MACROBUTTON's words after the macro's
// name (templates' prompts), a QUOTE's text. Empty for the fields whose result a reader works out.
QString shownWithoutResult(QStringView instruction)
{
    const QStringView trimmed = instruction.trimmed();
    const auto afterWord = [](QStringView text) {
        qsizetype i = 0;
        while (i < text.size() && !text[i].isSpace())
            ++i;
        return text.sliced(i).trimmed();
    };
    const QStringView name = trimmed.first(trimmed.size() - afterWord(trimmed).size()).trimmed();
    if (name.compare(u"MACROBUTTON", Qt::CaseInsensitive) == 0)
        return afterWord(afterWord(trimmed)).toString();
    if (name.compare(u"QUOTE", Qt::CaseInsensitive) == 0) {
        QStringView text = afterWord(trimmed);
        if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
            text = text.sliced(1, text.size() - 2);
        return text.toString();
    }
    return {};
}

class Parser
{
public:
    Parser(QByteArrayView input, QTextDocument *document)
        : m_tokens(input)
        , m_document(document)
        , m_cursor(document)
    {
    }

    RtfReader::Result run();

private:
    Group &top() { return m_groups.back(); }
    bool skipping() const { return m_overflowSkip > 0 || m_groups.empty() || m_groups.back().dest == Dest::Skip; }
    // Destinations whose text the body shows.
    bool showsText() const
    {
        const Dest dest = m_groups.back().dest;
        return m_overflowSkip == 0 && (dest == Dest::Text || dest == Dest::Note || dest == Dest::ListText);
    }
    // Destinations whose text passes through emitChar: the body, the notes and those gathered apart.
    bool gathersText()
    {
        const Dest dest = m_groups.back().dest;
        return dest == Dest::Text || dest == Dest::Note || gathered(dest).text;
    }
    // The text a destination gathers apart from the body and the notes, and its bound; no text
    // for the destinations that take none.
    struct Gathered {
        QString *text = nullptr;
        qsizetype limit = 0;
    };
    Gathered gathered(Dest dest);

    // The handler of a destination gathered apart; none for the others.
    RtfDestination *handlerOf(Dest dest);
    void openGroup();
    bool closeGroup();
    void endDestination(const Group &closing);
    void skipDestination(int lost);
    void notKept(Lost kind);
    void skippedText(QByteArrayView text);
    void deepWord(const Word &word, bool hasParam, int param);
    void showListText();
    QString itemNumber();
    void controlWord(const RtfToken &token);
    void controlSymbol(char symbol);
    void hexByte(uchar byte);
    void plainText(QByteArrayView text);
    void command(const Word &word, bool hasParam, int param);
    void levelTextByte(uchar byte);
    void pictureText(QByteArrayView text);

    void emitBytes(QByteArrayView text);
    void emitText(QStringView text);
    void emitChar(char16_t c);
    void emitCodePoint(char32_t c);
    void appendToRun(QStringView text);
    void appendToRun(QLatin1StringView text);
    template<typename Text>
    bool appendToDestination(Text text);
    template<typename Text>
    void appendToNotes(Text text);
    void appendToBody();
    void emitByte(uchar byte);
    void flushBytes();
    void endPendingCharacters();
    void flushRun();
    void endParagraph();
    void finish();
    void finishPicture();
    bool insertImage(const QByteArray &bytes, const PictureState &picture);
    void binary(const RtfToken &token);

    void place();
    void enterCell();
    void beginTable(bool rowsGoOn);
    bool rowHasOtherCells() const;
    int rowsAhead() const;
    void endCell();
    void endRow();
    void leaveTable();
    void keepLineAfterTable();
    void setLook(QTextTableCell cell, const CellLook &look) const;
    QColor colorAt(int index) const;
    CellBorder commonBorder() const;

    QTextCharFormat charFormat(const RtfCharState &state) const;
    const QTextCharFormat &cachedCharFormat(const RtfCharState &state);
    QTextBlockFormat blockFormat(const ParaState &paragraph) const;
    QTextBlockFormat currentBlockFormat();
    RtfCodePage &codePage(int page);
    int currentCodePage() const;

    RtfTokenizer m_tokens;
    QTextDocument *m_document;
    QTextCursor m_cursor;
    RtfReader::Result m_result;

    std::vector<Group> m_groups;
    // Groups past the depth bound share the state of the deepest group kept; a destination
    // begun among them is skipped from its level on.
    int m_overflow = 0;
    int m_overflowSkip = 0;
    // The depth of an unknown destination of the body that is skipped, and whether it held text.
    size_t m_unknownDepth = 0;
    bool m_unknownHoldsText = false;
    bool m_star = false;
    bool m_started = false;
    bool m_done = false;
    int m_fallbackToSkip = 0;
    char16_t m_highSurrogate = 0;

    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    std::unordered_map<int, std::unique_ptr<RtfCodePage>> m_codePages;
    RtfFontTable m_fontTable{[this](int page) -> RtfCodePage & { return codePage(page); }, m_documentCodePage,
                             [this] { m_charFormats.clear(); }};
    RtfColorTable m_colorTable{[this] {
        m_charFormats.clear();
        m_lastParagraph.reset();
    }};
    RtfStyleSheet m_styleSheet{m_fontTable, [this] { m_lastParagraph.reset(); }};
    PictureState m_picture;

    std::vector<QString> m_links;
    int m_fieldLink = 0;
    // The fields open around the text: whether each has a result, and what it shows without one.
    struct OpenField {
        bool hasResult = false;
        QString shown;
    };
    std::vector<OpenField> m_fields;
    QString m_instruction;
    QString m_listText;
    // The old numbering rule ({\\pn}) of the paragraph, for writers that leave the list text
    // blank and give the number only as the rule.
    struct NumberingRule {
        char16_t style = 0;   // 0: bullets or no numbers
        int start = 1;
        QString before, after;
    } m_numbering;
    bool m_paragraphListed = false;     // a list text came before the paragraph
    bool m_blankListText = false;       // and it showed nothing
    bool m_numberDue = false;           // so the item's number goes before its first content
    // The list table: each list's levels with their number style, first number and level text,
    // in which characters 0 to 8 stand for the numbers of those levels.
    struct ListLevel {
        char16_t style = u'1';
        int start = 1;
        QString text;
        bool hasText = false;
    };
    using ListLevels = std::array<ListLevel, listLevels>;
    std::unordered_map<int, ListLevels> m_lists;  // by \listid
    std::unordered_map<int, int> m_listOfStyle;   // \ls to \listid
    ListLevels m_listLevels;
    int m_levelCount = 0;
    int m_listId = 0;
    int m_overrideStyle = 0;
    QString m_levelText;
    // The numbers of the levels of each list so far; a level not begun since its parent's item is 0.
    struct ListNumbers {
        std::array<int, listLevels> numbers{};
        std::array<bool, listLevels> begun{};
    };
    std::unordered_map<int, ListNumbers> m_listNumbers;
    std::unordered_map<QString, int> m_nextNumber;   // by rule, while list items follow
    // The text of the footnotes in runs of one state, with one "\n" after every paragraph.
    struct NoteRun {
        QString text;
        RtfCharState state;
    };
    std::vector<NoteRun> m_notes;
    int m_noteCount = 0;
    QString m_shapeName;
    bool m_shapeHasPicture = false;
    int m_shapeLeft = 0, m_shapeTop = 0, m_shapeRight = 0, m_shapeBottom = 0;

    QTextTable *m_table = nullptr;
    // The table left last and where the text after it begins: a cell there continues it, since
    // two tables with nothing between them are written as one.
    QTextTable *m_leftTable = nullptr;
    int m_afterLeftTable = -1;
    int m_row = 0;
    int m_column = 0;
    bool m_rowOpen = false;  // after \trowd, until \row
    bool m_rowEnded = false; // the next cell begins a new row
    bool m_inCell = false;   // the cursor stands in the cell at m_row, m_column
    std::array<int, maxColumns> m_cellEdges{};
    int m_edgeCount = 0;
    // The borders and shading of the row's cells, and those stated for the cell whose edge comes next.
    std::array<CellLook, maxColumns> m_cellLooks{};
    CellLook m_nextCell{};
    int m_borderSide = -1; // the side of the next cell that border words describe
    CellBorder m_tableBorder; // the border of the table's cells that the table draws
    int m_sectionBreakAt = -1; // where a section break left a table
    int m_rowGap = -1;     // \trgaph of the row; none stated
    bool m_swallowPar = false;

    QByteArray m_bytes;
    int m_bytesCodePage = 0;
    QString m_run;
    RtfCharState m_runState;
    // Runs of a state share one format: building a format and having the document look it up
    // cost more than the text of a short run. The fonts, colours and default font it depends on
    // clear it when they change.
    std::unordered_map<RtfCharState, QTextCharFormat, RtfCharState::Hash> m_charFormats;
    // Paragraphs mostly repeat the properties of the one before: its format is kept until the
    // properties or the heading styles change.
    std::optional<ParaState> m_lastParagraph;
    QTextBlockFormat m_lastBlockFormat;
    bool m_paragraphHasContent = false;
    bool m_placed = false;           // the current paragraph knows whether it stands in a table
    bool m_blockFromParagraphEnd = false; // the current block was begun by \par
    bool m_breakBefore = false;      // a \page stands before the current paragraph
};

RtfReader::Result Parser::run()
{
    m_cursor.beginEditBlock();
    m_cursor.select(QTextCursor::Document);
    m_cursor.removeSelectedText();
    m_cursor.setBlockFormat(QTextBlockFormat());
    m_cursor.setCharFormat(QTextCharFormat());
    m_groups.reserve(64);

    bool stopped = false;
    while (!stopped && !m_done) {
        const RtfToken token = m_tokens.next();
        switch (token.kind) {
        case RtfToken::End: stopped = true; break;
        case RtfToken::GroupOpen: openGroup(); break;
        case RtfToken::GroupClose: stopped = !closeGroup(); break;
        case RtfToken::Word: controlWord(token); break;
        case RtfToken::Symbol: controlSymbol(token.symbol); break;
        case RtfToken::HexByte: hexByte(token.byte); break;
        case RtfToken::Text: plainText(token.bytes); break;
        case RtfToken::Binary:
            flushBytes();
            binary(token);
            break;
        }
    }
    // A truncated file: what was read stays, each group still open ended as its brace would end
    // it, so that a note, a list's text or a picture the file breaks off in keeps what it holds.
    if (!m_done) {
        while (closeGroup()) {
        }
    }
    finish();
    m_cursor.endEditBlock();
    return m_result;
}

void Parser::finish()
{
    if (m_groups.empty())
        m_groups.push_back(Group());
    if (std::exchange(m_numberDue, false))
        emitText(itemNumber());
    endPendingCharacters();
    flushRun();
    if (m_table) {
        // The table ends the document; the block after it is the one the document keeps.
        if (m_inCell)
            endCell();
        leaveTable();
    } else if (!m_paragraphHasContent && m_blockFromParagraphEnd) {
        // A final \par ends the last paragraph; it begins no empty one.
        m_cursor.deletePreviousChar();
    } else {
        keepLineAfterTable();
        m_cursor.setBlockFormat(currentBlockFormat());
    }
    if (m_notes.empty())
        return;
    // The box cannot show footnotes: their text follows the body, so that no word is lost.
    if (m_cursor.block().length() > 1)
        m_cursor.insertBlock(QTextBlockFormat(), charFormat(RtfCharState()));
    else
        m_cursor.setBlockFormat(QTextBlockFormat());
    // The break that ends the last note.
    m_notes.back().text.chop(1);
    for (const NoteRun &run : m_notes)
        m_cursor.insertText(run.text, cachedCharFormat(run.state));
    // Text right after a table stands in the block Qt keeps there, not after it empty, which would
    // show the same and be written the same; a note that begins with a line break there goes after
    // it, as a paragraph that does.
    if (!m_leftTable)
        return;
    QTextCursor after(m_cursor.document());
    after.setPosition(m_leftTable->lastPosition() + 1);
    const QTextBlock kept = after.block();
    const QTextBlock next = kept.next();
    if (kept.length() == 1 && m_cursor.document()->characterAt(kept.position()) == QChar::ParagraphSeparator
        && next.length() > 1 && next.text().front() != QChar::LineSeparator)
        after.deleteChar();
    else if (kept.length() > 1 && kept.text().front() == QChar::LineSeparator)
        after.insertBlock(kept.blockFormat(), kept.charFormat());
}

RtfDestination *Parser::handlerOf(Dest dest)
{
    switch (dest) {
    case Dest::FontTable: return &m_fontTable;
    case Dest::ColorTable: return &m_colorTable;
    case Dest::StyleSheet: return &m_styleSheet;
    default: return nullptr;
    }
}

void Parser::openGroup()
{
    endPendingCharacters();
    m_fallbackToSkip = 0;
    m_star = false;
    if (!m_started) {
        m_started = true;
        m_groups.push_back(Group());
        return;
    }
    if (m_overflow > 0 || m_groups.size() >= size_t(RtfReader::maxGroupDepth)) {
        ++m_overflow;
        return;
    }
    Group group = m_groups.back();
    group.opens = Opens::Nothing;
    // Groups nested in a picture hold its properties, not its data.
    if (group.dest == Dest::Picture)
        group.dest = Dest::Skip;
    m_groups.push_back(group);
}

bool Parser::closeGroup()
{
    endPendingCharacters();
    m_fallbackToSkip = 0;
    m_star = false;
    if (m_overflow > 0) {
        if (m_overflowSkip == m_overflow--)
            m_overflowSkip = 0;
        return true;
    }
    if (m_groups.empty())
        return false;
    if (m_unknownDepth == m_groups.size()) {
        if (m_unknownHoldsText)
            m_result.lose(Lost::LostOther);
        m_unknownDepth = 0;
    }
    const Group &closing = m_groups.back();
    if (RtfDestination *handler = handlerOf(closing.dest))
        handler->endGroup();
    if (closing.dest == Dest::Picture && qsizetype(m_groups.size()) == m_picture.depth)
        finishPicture();
    if (closing.opens != Opens::Nothing)
        endDestination(closing);
    if (m_groups.size() == 1) {
        // Text after the closing brace of the document is no part of it.
        m_done = true;
        return false;
    }
    m_groups.pop_back();
    return true;
}

void Parser::endDestination(const Group &closing)
{
    switch (closing.opens) {
    case Opens::Nothing: break;
    case Opens::Shape:
        // A shape whose picture the box shows is kept; any other shape is not.
        if (!m_shapeHasPicture)
            m_result.lose(RtfReader::Result::LostDrawing);
        break;
    case Opens::Note:
        if (m_notes.empty() || !m_notes.back().text.endsWith(u'\n'))
            appendToNotes(QStringView(u"\n"));
        break;
    case Opens::Instruction: {
        const QString target = hyperlinkTarget(m_instruction);
        if (!m_fields.empty())
            m_fields.back().shown = shownWithoutResult(m_instruction);
        m_instruction.clear();
        m_fieldLink = 0;
        if (!target.isEmpty()) {
            m_links.push_back(target);
            m_fieldLink = int(m_links.size());
        }
        break;
    }
    case Opens::ListText:
        showListText();
        break;
    case Opens::Field: {
        const OpenField field = std::move(m_fields.back());
        m_fields.pop_back();
        if (!field.hasResult)
            emitText(field.shown);
        break;
    }
    case Opens::Numbering: break;
    // A document has a few dozen lists; more are no document's, and are not kept.
    case Opens::List:
        if (m_lists.size() < size_t(maxLists) || m_lists.count(m_listId))
            m_lists[m_listId] = m_listLevels;
        break;
    case Opens::ListOverride:
        if (m_listOfStyle.size() < size_t(maxLists) || m_listOfStyle.count(m_overrideStyle))
            m_listOfStyle[m_overrideStyle] = m_listId;
        break;
    case Opens::LevelText:
        if (m_levelCount > 0) {
            // The text's first character is its length.
            ListLevel &level = m_listLevels[size_t(m_levelCount - 1)];
            const qsizetype length =
                m_levelText.isEmpty() ? 0 : std::min<qsizetype>(m_levelText.front().unicode(), m_levelText.size() - 1);
            level.text = m_levelText.sliced(std::min<qsizetype>(1, m_levelText.size()), length);
            level.hasText = true;
        }
        m_levelText.clear();
        break;
    }
}

// A numbered item whose list text was blank shows the number its list gives, as the writer's own
// program shows it: its level's text with the numbers of its level and those above it, each level
// counting under its parent. Without a list table, the paragraph's numbering rule gives it; items
// of one rule count on while the list goes on.
QString Parser::itemNumber()
{
    const ParaState &paragraph = top().paragraph;
    const auto style = m_listOfStyle.find(paragraph.list);
    const auto list = style == m_listOfStyle.end() ? m_lists.end() : m_lists.find(style->second);
    const size_t at = size_t(paragraph.level);
    if (paragraph.list != 0 && list != m_lists.end() && list->second[at].hasText) {
        const ListLevels &levels = list->second;
        ListNumbers &counts = m_listNumbers[list->first];
        counts.numbers[at] = counts.begun[at] ? counts.numbers[at] + 1 : levels[at].start;
        counts.begun[at] = true;
        std::fill(counts.begun.begin() + qsizetype(at) + 1, counts.begun.end(), false);
        QString text;
        for (const QChar c : levels[at].text) {
            const size_t level = c.unicode();
            if (level < size_t(listLevels))
                text += numberText(counts.begun[level] ? counts.numbers[level] : levels[level].start, levels[level].style);
            else
                text += c;
        }
        return text + u'\t';
    }
    if (m_numbering.style == 0)
        return {};
    const QString rule = m_numbering.style + QString::number(m_numbering.start) + u'\x1f' + m_numbering.before + u'\x1f'
        + m_numbering.after;
    const auto next = m_nextNumber.find(rule);
    const int number = next == m_nextNumber.end() ? m_numbering.start : next->second;
    m_nextNumber[rule] = number + 1;
    return m_numbering.before + numberText(number, m_numbering.style) + m_numbering.after + u'\t';
}

// The number or bullet of a list item as the writer showed it; a text of blanks only (a heading
// without its number) shows nothing.
void Parser::showListText()
{
    if (!isBlank(m_listText)) {
        const QString text = m_listText;
        top().dest = Dest::Text;
        emitText(text);
    } else {
        m_blankListText = true;
        m_numberDue = true;
    }
    m_listText.clear();
}

// A destination whose content the document does not keep; the kind of what it holds is counted
// where it stands in the body.
void Parser::skipDestination(int lost)
{
    if (lost != 0)
        notKept(Lost(lost));
    top().dest = Dest::Skip;
}

// Every kind of content that is read but not kept, but for the pictures, objects, shapes and notes
// counted where they end, is counted here, where the body would show it.
void Parser::notKept(Lost kind)
{
    if (showsText())
        m_result.lose(kind);
}

void Parser::skippedText(QByteArrayView text)
{
    if (m_unknownDepth > 0 && !isBlank(QString::fromLatin1(text)))
        m_unknownHoldsText = true;
}

// A word past the depth bound: text and breaks are kept in the deepest group's formats; what
// the word would change is not kept, and a destination is skipped with its groups.
void Parser::deepWord(const Word &word, bool hasParam, int param)
{
    switch (word.cmd) {
    case Cmd::Par: case Cmd::Line: case Cmd::Tab: case Cmd::Special: case Cmd::Unicode:
    case Cmd::Cell: case Cmd::Row: case Cmd::NestedCell: case Cmd::NestedRow:
        command(word, hasParam, param);
        return;
    case Cmd::SkipDestination:
        if (word.character != 0)
            notKept(Lost(word.character));
        m_overflowSkip = m_overflow;
        return;
    case Cmd::FontTable: case Cmd::ColorTable: case Cmd::StyleSheet: case Cmd::FieldInstruction: case Cmd::Footnote:
    case Cmd::Annotation: case Cmd::ListText: case Cmd::Numbering: case Cmd::Picture: case Cmd::Object: case Cmd::Shape:
        notKept(Lost::LostOther);
        m_overflowSkip = m_overflow;
        return;
    case Cmd::Unknown:
        if (m_star) {
            notKept(Lost::LostOther);
            m_overflowSkip = m_overflow;
        }
        return;
    default:
        notKept(Lost::LostOther);
        return;
    }
}

void Parser::controlWord(const RtfToken &token)
{
    const QByteArrayView name = token.bytes;
    const bool hasParam = token.hasParam;
    const int param = token.param;
    if (name.size() > maxWordLetters) {
        m_star = false;
        return;
    }
    const auto found = words().find(std::string_view(name.data(), size_t(name.size())));
    const Word word = found == words().end() ? Word{Cmd::Unknown} : found->second;

    if (m_groups.empty() || m_overflowSkip > 0) {
        m_star = false;
        return;
    }
    if (m_overflow > 0) {
        flushBytes();
        deepWord(word, hasParam, param);
        m_star = false;
        return;
    }
    if (std::exchange(m_star, false) && word.cmd == Cmd::Unknown) {
        // \* marks a destination that a reader may skip unless it knows it; one that holds text
        // holds what a reader that knows it shows.
        if (m_unknownDepth == 0 && showsText()) {
            m_unknownDepth = m_groups.size();
            m_unknownHoldsText = false;
        }
        top().dest = Dest::Skip;
        return;
    }
    if (top().dest == Dest::Skip) {
        if (word.cmd == Cmd::Unicode)
            skippedText("?");
        // Objects show their result; shapes hold their picture in a property.
        if (word.cmd == Cmd::Result && top().inObject) {
            top().dest = top().resume;
        } else if (top().inShape) {
            switch (word.cmd) {
            case Cmd::ShapeName: case Cmd::ShapeValue: case Cmd::ShapeLeft: case Cmd::ShapeTop: case Cmd::ShapeRight:
            case Cmd::ShapeBottom:
                command(word, hasParam, param);
                break;
            default: break;
            }
        }
        return;
    }
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    flushBytes();
    command(word, hasParam, param);
}

void Parser::hexByte(uchar byte)
{
    if (skipping()) {
        skippedText("?");
        return;
    }
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    if (top().dest == Dest::LevelText)
        levelTextByte(byte);
    else if (gathersText())
        emitByte(byte);
    else if (RtfDestination *handler = handlerOf(top().dest); handler && handler->takesCharacters())
        handler->byte(byte);
}

void Parser::controlSymbol(char symbol)
{
    // \' without its digits carries nothing.
    if (symbol == '\'')
        return;
    if (symbol == '*') {
        m_star = true;
        return;
    }
    m_star = false;
    if (skipping())
        return;
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    flushBytes();
    char16_t character = 0;
    switch (symbol) {
    case '\\': case '{': case '}': character = char16_t(symbol); break;
    case '~': character = 0x00a0; break;
    case '-': character = 0x00ad; break;
    case '_': character = 0x2011; break;
    case '\t': character = '\t'; break;
    case '\r': case '\n':
        emitChar(QChar::ParagraphSeparator);
        return;
    default: return; // \| \: and unknown symbols carry no text
    }
    if (gathersText())
        emitChar(character);
    else if (RtfDestination *handler = handlerOf(top().dest); handler && handler->takesCharacters())
        handler->character(character);
}

void Parser::plainText(QByteArrayView text)
{
    if (skipping()) {
        skippedText(text);
        return;
    }
    m_star = false;
    if (m_fallbackToSkip > 0) {
        const qsizetype dropped = std::min<qsizetype>(m_fallbackToSkip, text.size());
        m_fallbackToSkip -= int(dropped);
        text = text.sliced(dropped);
        if (text.isEmpty())
            return;
    }
    if (gathersText()) {
        emitBytes(text);
        return;
    }
    if (RtfDestination *handler = handlerOf(top().dest)) {
        handler->text(text);
        return;
    }
    switch (top().dest) {
    case Dest::Picture: pictureText(text); break;
    case Dest::LevelText:
        for (const char c : text)
            levelTextByte(uchar(c));
        break;
    default: break;
    }
}

void Parser::command(const Word &word, bool hasParam, int param)
{
    Group &g = top();
    RtfCharState &ch = g.character;
    ParaState &para = g.paragraph;
    const bool on = !hasParam || param != 0;
    const bool body = g.dest == Dest::Text;
    if (RtfDestination *handler = handlerOf(g.dest); handler && handler->word(word.cmd, param))
        return;
    switch (word.cmd) {
    case Cmd::Unknown: break;
    case Cmd::Ansi: m_documentCodePage = 1252; break;
    case Cmd::Mac: m_documentCodePage = 10000; break;
    case Cmd::Pc: m_documentCodePage = 437; break;
    case Cmd::Pca: m_documentCodePage = 850; break;
    case Cmd::AnsiCpg:
        if (hasParam && param > 0)
            m_documentCodePage = codePage(param).codePage();
        break;
    case Cmd::Deff:
        m_defaultFont = param;
        m_charFormats.clear();
        break;
    case Cmd::FontTable:
        g.dest = Dest::FontTable;
        m_fontTable.begin();
        break;
    case Cmd::FontCharset: case Cmd::FontCodePage: break;
    case Cmd::Font: ch.font = param; break;
    case Cmd::ColorTable:
        g.dest = Dest::ColorTable;
        m_colorTable.begin();
        break;
    case Cmd::Red: case Cmd::Green: case Cmd::Blue: m_colorTable.component(word.cmd, param); break;
    case Cmd::StyleSheet:
        g.dest = Dest::StyleSheet;
        m_styleSheet.begin();
        break;
    case Cmd::Style: para.style = param; break;
    case Cmd::OutlineLevel: para.outline = std::clamp(param, 0, 9); break;
    case Cmd::Plain: {
        // A link holds over \plain: it is the field's, not a character format.
        const int link = ch.link;
        ch = RtfCharState();
        ch.link = link;
        break;
    }
    case Cmd::Bold: RtfCharState::set(ch.script, ch.associatedBold, ch.bold, on, false); break;
    case Cmd::Italic: RtfCharState::set(ch.script, ch.associatedItalic, ch.italic, on, false); break;
    case Cmd::AssociatedBold: RtfCharState::set(ch.script, ch.associatedBold, ch.bold, on, true); break;
    case Cmd::AssociatedItalic: RtfCharState::set(ch.script, ch.associatedItalic, ch.italic, on, true); break;
    case Cmd::WesternText: ch.script = RtfCharState::Western; break;
    case Cmd::AssociatedText: ch.script = word.character ? RtfCharState::RightToLeft : RtfCharState::EastAsian; break;
    case Cmd::Underline: ch.underline = on; break;
    case Cmd::UnderlineNone: ch.underline = false; break;
    case Cmd::Strike: ch.strike = on; break;
    case Cmd::Color: ch.color = std::max(param, 0); break;
    case Cmd::Background: ch.background = std::max(param, 0); break;
    case Cmd::FontSize:
        if (hasParam && param > 0)
            ch.halfPoints = std::clamp(param, 2, maxHalfPoints);
        break;
    case Cmd::Super: ch.vertical = 1; break;
    case Cmd::Sub: ch.vertical = 2; break;
    case Cmd::NoSuperSub: ch.vertical = 0; break;
    // Raised and lowered text, as some writers give super- and subscripts.
    case Cmd::Up: ch.vertical = !hasParam || param > 0 ? 1 : 0; break;
    case Cmd::Down: ch.vertical = !hasParam || param > 0 ? 2 : 0; break;
    case Cmd::Pard:
        para = ParaState();
        // An empty paragraph that states its own properties is one the writer meant.
        if (body)
            m_blockFromParagraphEnd = false;
        break;
    case Cmd::Par:
        if (g.dest == Dest::ListText) {
            // AbiWord writes a list item with its text and its \par inside the list text: the
            // item's paragraph ends there, and what follows in the list text's groups is body text.
            for (auto group = m_groups.rbegin(); group != m_groups.rend() && group->dest == Dest::ListText; ++group) {
                group->dest = Dest::Text;
                if (std::exchange(group->opens, Opens::Nothing) == Opens::ListText)
                    break;
            }
            showListText();
        } else if (body && m_swallowPar) {
            m_swallowPar = false;
            if (!m_paragraphHasContent) {
                place();
                break;
            }
        }
        emitChar(QChar::ParagraphSeparator);
        break;
    case Cmd::Line: emitChar(QChar::LineSeparator); break;
    case Cmd::Tab: emitChar('\t'); break;
    case Cmd::LeftIndent: para.left = clamp(param, maxIndentTwips); break;
    case Cmd::RightIndent: para.right = clamp(param, maxIndentTwips); break;
    case Cmd::FirstIndent: para.first = clamp(param, maxIndentTwips); break;
    case Cmd::AlignLeft: para.alignment = Qt::AlignLeft; break;
    case Cmd::AlignCenter: para.alignment = Qt::AlignHCenter; break;
    case Cmd::AlignRight: para.alignment = Qt::AlignRight; break;
    case Cmd::AlignJustify: para.alignment = Qt::AlignJustify; break;
    case Cmd::TabRight: para.tabKind = RtfProperty::TabStop::Right; break;
    case Cmd::TabCenter: para.tabKind = RtfProperty::TabStop::Center; break;
    case Cmd::TabDecimal: para.tabKind = RtfProperty::TabStop::Decimal; break;
    case Cmd::TabLeader: para.tabLeader = word.character; break;
    case Cmd::TabPosition:
    case Cmd::BarTab:
        if (para.tabCount < maxTabStops) {
            RtfProperty::TabStop &stop = para.tabs[size_t(para.tabCount++)];
            stop.twips = std::clamp(param, 0, maxIndentTwips);
            stop.kind = word.cmd == Cmd::BarTab ? RtfProperty::TabStop::Bar : para.tabKind;
            stop.leader = para.tabLeader;
        }
        para.tabKind = RtfProperty::TabStop::Left;
        para.tabLeader = 0;
        break;
    case Cmd::Page:
        // A page break begins the next paragraph on a new page; it adds no empty paragraph.
        if (body && !m_inCell) {
            if (m_paragraphHasContent)
                endParagraph();
            m_breakBefore = true;
        }
        break;
    case Cmd::PageBreakBefore: para.pageBreakBefore = true; break;
    case Cmd::Section:
        if (body && m_paragraphHasContent)
            endParagraph();
        // Tables of two sections are apart, whatever their rows.
        if (body && m_table && !m_inCell && !m_rowOpen) {
            leaveTable();
            m_afterLeftTable = -1;
            m_sectionBreakAt = m_cursor.position();
        }
        break;
    case Cmd::TableRow:
        if (body) {
            // A row begins a paragraph of its own.
            if (m_paragraphHasContent && !m_inCell)
                endParagraph();
            // A row left without \row ends where the next begins.
            if (m_table && !m_inCell && m_column > 0)
                m_rowEnded = true;
            m_rowOpen = true;
            m_edgeCount = 0;
            m_cellLooks = {};
            m_nextCell = {};
            m_borderSide = -1;
            m_rowGap = -1;
        }
        break;
    case Cmd::CellEdge:
        if (body && m_edgeCount < maxColumns) {
            m_cellLooks[size_t(m_edgeCount)] = m_nextCell;
            m_cellEdges[size_t(m_edgeCount++)] = std::clamp(param, 0, 4 * maxIndentTwips);
        }
        m_nextCell = {};
        m_borderSide = -1;
        break;
    case Cmd::RowGap:
        if (body)
            m_rowGap = std::clamp(param, 0, maxIndentTwips);
        break;
    case Cmd::CellBorderSide: m_borderSide = int(word.character); break;
    case Cmd::OtherBorder: m_borderSide = -1; break;
    case Cmd::BorderStyle:
        if (m_borderSide >= 0)
            m_nextCell.borders[size_t(m_borderSide)].style = int(word.character);
        break;
    case Cmd::BorderWidth:
        if (m_borderSide >= 0)
            m_nextCell.borders[size_t(m_borderSide)].twips = std::clamp(param, 0, 255);
        break;
    case Cmd::BorderColor:
        if (m_borderSide >= 0)
            m_nextCell.borders[size_t(m_borderSide)].color = std::max(param, 0);
        break;
    case Cmd::ParagraphShade: para.shade = std::max(param, 0); break;
    case Cmd::CellShade: m_nextCell.shade = std::max(param, 0); break;
    case Cmd::InTable:
        if (body && m_paragraphHasContent && !m_inCell)
            endParagraph();
        para.inTable = true;
        break;
    case Cmd::TableDepth: para.inTable = param > 0; break;
    case Cmd::Cell:
        if (body)
            endCell();
        break;
    case Cmd::Row:
        if (body)
            endRow();
        break;
    // A table inside a cell reads as lines of that cell, its cells apart by tabs.
    case Cmd::NestedCell: emitChar('\t'); break;
    case Cmd::NestedRow: emitChar(QChar::ParagraphSeparator); break;
    case Cmd::TableEnd: m_swallowPar = true; break;
    case Cmd::Field:
        m_fieldLink = 0;
        if ((body || g.dest == Dest::Note) && g.opens == Opens::Nothing) {
            g.opens = Opens::Field;
            m_fields.emplace_back();
        }
        break;
    case Cmd::FieldInstruction:
        if (body || g.dest == Dest::Note) {
            g.dest = Dest::Instruction;
            g.opens = Opens::Instruction;
            m_instruction.clear();
        } else {
            g.dest = Dest::Skip;
        }
        break;
    case Cmd::FieldResult:
        if (!m_fields.empty())
            m_fields.back().hasResult = true;
        if (m_fieldLink > 0)
            ch.link = m_fieldLink;
        break;
    case Cmd::Footnote:
        if (body) {
            m_result.lose(RtfReader::Result::LostFootnote);
            ++m_noteCount;
            g.dest = Dest::Note;
            g.opens = Opens::Note;
        } else {
            g.dest = Dest::Skip;
        }
        break;
    case Cmd::FootnoteMark:
        if (body || g.dest == Dest::Note)
            emitText(QString::number(body ? m_noteCount + 1 : m_noteCount));
        break;
    case Cmd::Annotation:
        if (body)
            m_result.lose(RtfReader::Result::LostComment);
        g.dest = Dest::Skip;
        break;
    case Cmd::ListText:
        if (body) {
            g.dest = Dest::ListText;
            g.opens = Opens::ListText;
            m_listText.clear();
            m_paragraphListed = true;
        } else {
            g.dest = Dest::Skip;
        }
        break;
    case Cmd::Numbering:
        if (body) {
            g.dest = Dest::Numbering;
            g.opens = Opens::Numbering;
            m_numbering = NumberingRule();
        } else {
            g.dest = Dest::Skip;
        }
        break;
    case Cmd::NumberStyle: if (g.dest == Dest::Numbering) m_numbering.style = word.character; break;
    case Cmd::NumberStart:
        if (g.dest == Dest::Numbering)
            m_numbering.start = std::clamp(hasParam ? int(param) : 1, 0, maxNumberStart);
        break;
    case Cmd::NumberBefore:
        if (g.dest == Dest::Numbering)
            g.dest = Dest::NumberBefore;
        break;
    case Cmd::NumberAfter:
        if (g.dest == Dest::Numbering)
            g.dest = Dest::NumberAfter;
        break;
    case Cmd::ListTable: g.dest = body ? Dest::ListTable : Dest::Skip; break;
    case Cmd::List:
        if (g.dest == Dest::ListTable) {
            g.opens = Opens::List;
            m_listLevels = {};
            m_levelCount = 0;
            m_listId = 0;
        }
        break;
    case Cmd::ListOverride:
        if (g.dest == Dest::ListTable) {
            g.opens = Opens::ListOverride;
            m_listId = 0;
            m_overrideStyle = 0;
        }
        break;
    case Cmd::ListLevel:
        if (g.dest == Dest::ListTable && m_levelCount < listLevels)
            ++m_levelCount;
        break;
    case Cmd::LevelFormat:
        if (g.dest == Dest::ListTable && m_levelCount > 0) {
            static constexpr char16_t styles[] = {u'1', u'I', u'i', u'A', u'a'};
            m_listLevels[size_t(m_levelCount - 1)].style = param >= 0 && param < 5 ? styles[param] : u'1';
        }
        break;
    case Cmd::LevelStart:
        if (g.dest == Dest::ListTable && m_levelCount > 0)
            m_listLevels[size_t(m_levelCount - 1)].start = std::clamp(param, 0, maxNumberStart);
        break;
    case Cmd::LevelText:
        if (g.dest == Dest::ListTable) {
            g.dest = Dest::LevelText;
            g.opens = Opens::LevelText;
            m_levelText.clear();
        }
        break;
    case Cmd::ListId:
        if (g.dest == Dest::ListTable)
            m_listId = param;
        break;
    case Cmd::ListStyle:
        if (g.dest == Dest::ListTable)
            m_overrideStyle = param;
        else
            para.list = param;
        break;
    case Cmd::ListLevelNumber: para.level = std::clamp(param, 0, listLevels - 1); break;
    case Cmd::Special: emitChar(word.character); break;
    case Cmd::Unicode: {
        long long code = param;
        if (code < 0)
            code += 65536;
        if (RtfDestination *handler = handlerOf(g.dest); handler && handler->takesCharacters()) {
            // Names beyond the font's code page, such as CJK family names.
            if (code > 0 && code <= 0xffff)
                handler->character(char16_t(code));
        } else if (g.dest == Dest::LevelText) {
            if (code > 0 && code <= 0xffff && m_levelText.size() < maxLevelTextLength)
                m_levelText += QChar(char16_t(code));
        } else if (code >= 0 && code <= 0x10ffff) {
            emitCodePoint(char32_t(code));
        } else {
            emitChar(0xfffd);
        }
        m_fallbackToSkip = g.unicodeSkip;
        break;
    }
    case Cmd::UnicodeSkip: g.unicodeSkip = std::clamp(param, 0, 255); break;
    case Cmd::SkipDestination: skipDestination(word.character); break;
    case Cmd::Picture:
        if (!body && g.dest != Dest::ShapeValue) {
            g.dest = Dest::Skip;
            break;
        }
        m_picture = PictureState();
        m_picture.inShape = g.dest == Dest::ShapeValue;
        m_picture.depth = qsizetype(m_groups.size());
        g.dest = Dest::Picture;
        break;
    case Cmd::PngBlip: if (g.dest == Dest::Picture) m_picture.blip = Blip::Png; break;
    case Cmd::JpegBlip: if (g.dest == Dest::Picture) m_picture.blip = Blip::Jpeg; break;
    case Cmd::OtherBlip: if (g.dest == Dest::Picture) m_picture.blip = Blip::Other; break;
    case Cmd::PicW: m_picture.width = std::max(param, 0); break;
    case Cmd::PicH: m_picture.height = std::max(param, 0); break;
    case Cmd::PicWGoal: m_picture.widthGoal = std::max(param, 0); break;
    case Cmd::PicHGoal: m_picture.heightGoal = std::max(param, 0); break;
    case Cmd::PicScaleX: m_picture.scaleX = std::clamp(param, 1, 10000); break;
    case Cmd::PicScaleY: m_picture.scaleY = std::clamp(param, 1, 10000); break;
    case Cmd::ShapePicture: break;
    case Cmd::Object:
        if (body)
            m_result.lose(RtfReader::Result::LostObject);
        g.resume = g.dest;
        g.dest = Dest::Skip;
        g.inObject = true;
        break;
    case Cmd::Shape:
        if (body) {
            g.opens = Opens::Shape;
            g.inShape = true;
            m_shapeHasPicture = false;
            m_shapeLeft = m_shapeTop = m_shapeRight = m_shapeBottom = 0;
        }
        g.dest = Dest::Skip;
        break;
    case Cmd::ShapeInstruction: break;
    case Cmd::ShapeName:
        if (g.inShape) {
            g.dest = Dest::ShapeName;
            m_shapeName.clear();
        }
        break;
    case Cmd::ShapeValue:
        // The picture of a shape is its "pib" property; "fillBlip" and the others are no
        // content of their own.
        if (g.inShape)
            g.dest = m_shapeName == u"pib" ? Dest::ShapeValue : Dest::Skip;
        break;
    case Cmd::ShapeLeft: m_shapeLeft = param; break;
    case Cmd::ShapeTop: m_shapeTop = param; break;
    case Cmd::ShapeRight: m_shapeRight = param; break;
    case Cmd::ShapeBottom: m_shapeBottom = param; break;
    case Cmd::Result: break;
    }
}

// A byte of a list level's text: below a blank it is a length or a level's number.
void Parser::levelTextByte(uchar byte)
{
    if (m_levelText.size() < maxLevelTextLength)
        m_levelText += QChar(byte < 0x20 ? char16_t(byte) : codePage(m_documentCodePage).character(byte));
}

void Parser::pictureText(QByteArrayView text)
{
    for (const char c : text) {
        const int v = RtfTokenizer::hexValue(c);
        if (v < 0)
            continue;
        if (m_picture.pendingNibble < 0) {
            m_picture.pendingNibble = v;
        } else {
            m_picture.data.append(char(m_picture.pendingNibble * 16 + v));
            m_picture.pendingNibble = -1;
        }
    }
}

// Binary picture data is kept; binary data anywhere else is no text. A count past the file's end
// states data the file does not hold: the bytes after it are read as the file's text, which is
// what a reader can keep of it.
void Parser::binary(const RtfToken &token)
{
    if (token.param <= 0 || m_groups.empty())
        return;
    const bool picture = m_overflow == 0 && top().dest == Dest::Picture;
    if (token.overrun) {
        if (!picture && !skipping())
            notKept(Lost::LostOther);
        return;
    }
    if (picture)
        m_picture.data.append(token.bytes);
    else if (!skipping())
        notKept(Lost::LostOther);
}

void Parser::finishPicture()
{
    PictureState picture = std::move(m_picture);
    m_picture = PictureState();
    top().dest = Dest::Skip;
    const bool keepable = picture.blip == Blip::Png || picture.blip == Blip::Jpeg;
    if (!(keepable && insertImage(picture.data, picture)) && !picture.inShape)
        m_result.lose(RtfReader::Result::LostPicture);
}

// A picture is read at the size it shows at where Qt could not read it whole.
bool Parser::insertImage(const QByteArray &bytes, const PictureState &picture)
{
    const QSize pixels = RichTextPicture::pixelSize(bytes);
    if (!pixels.isValid())
        return false;
    // Bitmaps give their size in pixels; the goal sizes are twips. A shape gives its own size.
    const int width = picture.widthGoal > 0 ? picture.widthGoal : RtfProperty::pixelsToTwips(pixels.width());
    const int height = picture.heightGoal > 0 ? picture.heightGoal : RtfProperty::pixelsToTwips(pixels.height());
    const auto shown = [](double twips) { return int(std::nearbyint(std::clamp(twips, 0.0, double(maxPictureTwips)))); };
    int shownWidth = shown(double(width) * picture.scaleX / 100);
    int shownHeight = shown(double(height) * picture.scaleY / 100);
    if (picture.inShape) {
        const double shapeWidth = double(m_shapeRight) - m_shapeLeft;
        const double shapeHeight = double(m_shapeBottom) - m_shapeTop;
        if (shapeWidth > 0 && shapeHeight > 0) {
            shownWidth = shown(shapeWidth);
            shownHeight = shown(shapeHeight);
        }
    }
    QTextImageFormat base;
    base.merge(cachedCharFormat(top().character));
    const std::optional<QTextImageFormat> format =
        RichTextPicture::formatOf(*m_document, base, bytes, QSize(shownWidth, shownHeight));
    if (!format)
        return false;
    m_shapeHasPicture = m_shapeHasPicture || picture.inShape;

    place();
    flushRun();
    m_cursor.insertImage(*format);
    m_paragraphHasContent = true;
    m_swallowPar = false;
    return true;
}

// Plain ASCII, the bulk of most files, goes to the run a stretch at a time.
void Parser::emitBytes(QByteArrayView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = uchar(text[i]);
        if (b >= 0x80) {
            emitByte(b);
            ++i;
            continue;
        }
        if (!m_bytes.isEmpty())
            flushBytes();
        if (m_highSurrogate || b == 0x7f) {
            emitChar(char16_t(b));
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && uchar(text[end]) < 0x7f)
            ++end;
        appendToRun(QLatin1StringView(text.sliced(i, end - i)));
        i = end;
    }
}

void Parser::emitText(QStringView text)
{
    for (const QChar c : text)
        emitChar(c.unicode());
}

void Parser::emitCodePoint(char32_t c)
{
    if (c > 0xffff) {
        emitChar(QChar::highSurrogate(c));
        emitChar(QChar::lowSurrogate(c));
    } else {
        emitChar(char16_t(c));
    }
}

// Every character of the body text passes here; a surrogate without its partner becomes U+FFFD.
// 0 only ends a pending high surrogate.
void Parser::emitChar(char16_t c)
{
    if (m_highSurrogate) {
        const char16_t high = m_highSurrogate;
        m_highSurrogate = 0;
        if (QChar::isLowSurrogate(c)) {
            const char16_t pair[2] = {high, c};
            appendToRun(QStringView(pair, 2));
            return;
        }
        const char16_t replacement = 0xfffd;
        appendToRun(QStringView(&replacement, 1));
    }
    if (QChar::isHighSurrogate(c)) {
        m_highSurrogate = c;
        return;
    }
    if (QChar::isLowSurrogate(c))
        c = 0xfffd;
    if (c == QChar::ParagraphSeparator) {
        if (m_groups.empty())
            return;
        if (top().dest == Dest::Text)
            endParagraph();
        else if (top().dest == Dest::Note)
            appendToNotes(QStringView(u"\n"));
        return;
    }
    // Controls, frame marks and object marks are no text of their own.
    if ((c < 0x20 && c != '\t') || c == 0x7f || c == 0xfdd0 || c == 0xfdd1 || c == QChar::ObjectReplacementCharacter)
        return;
    appendToRun(QStringView(&c, 1));
}

void Parser::appendToRun(QStringView text)
{
    if (appendToDestination(text))
        return;
    appendToBody();
    m_run += text;
}

void Parser::appendToRun(QLatin1StringView text)
{
    if (appendToDestination(text))
        return;
    appendToBody();
    m_run += text;
}

// Text of the destinations gathered apart; false for body text, which goes to the run.
template<typename Text>
bool Parser::appendToDestination(Text text)
{
    if (m_groups.empty())
        return true;
    const Dest dest = top().dest;
    if (dest == Dest::Text)
        return false;
    if (dest == Dest::Note) {
        appendToNotes(text);
        return true;
    }
    // The gathered texts are bounded; a stretch of plain text is cut at the bound, as its
    // characters one by one would be.
    const auto [to, limit] = gathered(dest);
    if (!to || to->size() >= limit)
        return true;
    if constexpr (std::is_same_v<Text, QLatin1StringView>)
        *to += text.first(std::min(text.size(), limit - to->size()));
    else
        *to += text;
    return true;
}

Parser::Gathered Parser::gathered(Dest dest)
{
    switch (dest) {
    case Dest::Instruction: return {&m_instruction, maxInstructionLength};
    // A list text may hold its item's whole text (AbiWord): it is not cut.
    case Dest::ListText: return {&m_listText, std::numeric_limits<qsizetype>::max()};
    case Dest::NumberBefore: return {&m_numbering.before, maxNumberTextLength};
    case Dest::NumberAfter: return {&m_numbering.after, maxNumberTextLength};
    case Dest::ShapeName: return {&m_shapeName, maxShapeNameLength};
    default: return {};
    }
}

template<typename Text>
void Parser::appendToNotes(Text text)
{
    const RtfCharState &state = top().character;
    if (m_notes.empty() || !(m_notes.back().state == state))
        m_notes.push_back(NoteRun{QString(), state});
    m_notes.back().text += text;
}

// Before body text joins the run: a run of another state goes to the document first.
void Parser::appendToBody()
{
    if (std::exchange(m_numberDue, false))
        emitText(itemNumber());
    place();
    const RtfCharState &state = top().character;
    if (!m_run.isEmpty() && !(state == m_runState))
        flushRun();
    m_runState = state;
    m_paragraphHasContent = true;
    m_swallowPar = false;
}

void Parser::emitByte(uchar byte)
{
    const int page = currentCodePage();
    RtfCodePage &cp = codePage(page);
    if (!cp.isMultiByte()) {
        emitChar(cp.character(byte));
        return;
    }
    if (!m_bytes.isEmpty() && m_bytesCodePage != page)
        flushBytes();
    m_bytesCodePage = page;
    m_bytes.append(char(byte));
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = codePage(m_bytesCodePage).decode(m_bytes);
    m_bytes.clear();
    emitText(text);
}

// A character split by a brace, a paragraph end or the document's end is not made whole by what
// follows, which may go to another destination.
void Parser::endPendingCharacters()
{
    flushBytes();
    if (m_highSurrogate)
        emitChar(0);
}

void Parser::flushRun()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, cachedCharFormat(m_runState));
    m_run.truncate(0);
}

void Parser::endParagraph()
{
    if (std::exchange(m_numberDue, false))
        emitText(itemNumber());
    endPendingCharacters();
    place();
    flushRun();
    keepLineAfterTable();
    const QTextBlockFormat block = currentBlockFormat();
    // Most paragraphs have the format of the one before, which their block has already.
    if (m_cursor.blockFormat() != block)
        m_cursor.setBlockFormat(block);
    QTextBlockFormat next = block;
    RtfProperty::setPageBreakBefore(next, false);
    m_cursor.insertBlock(next, cachedCharFormat(top().character));
    m_paragraphHasContent = false;
    m_placed = false;
    m_blockFromParagraphEnd = true;
    // A paragraph that is no list item ends the counting of numbered items.
    if (!m_paragraphListed)
        m_nextNumber.clear();
    m_paragraphListed = false;
    m_blankListText = false;
    m_numbering = NumberingRule();
}

// The first content of a paragraph decides whether it stands in a table: inside a row, or
// marked \intbl. Writers put \intbl inside groups or reset it with \pard in a cell, so a row
// holds its paragraphs until \row.
void Parser::place()
{
    if (m_placed)
        return;
    m_placed = true;
    if (m_rowOpen || top().paragraph.inTable)
        enterCell();
    else if (m_table)
        leaveTable();
}

void Parser::enterCell()
{
    if (m_inCell)
        return;
    flushRun();
    if (!m_table && m_leftTable && !m_paragraphHasContent && m_cursor.position() == m_afterLeftTable) {
        m_table = m_leftTable;
        m_row = m_table->rows() - 1;
        m_rowEnded = true;
    }
    if (!m_table) {
        beginTable(false);
    } else if (m_rowEnded && rowHasOtherCells()) {
        leaveTable();
        beginTable(true);
    } else if (m_rowEnded) {
        // Rows past the count read ahead come in doubling steps (the table rebuilds its grid
        // after each step); the rows left over go when the table ends.
        ++m_row;
        if (m_row >= m_table->rows())
            m_table->appendRows(m_table->rows());
        m_column = 0;
    }
    m_rowEnded = false;
    if (m_column >= m_table->columns()) {
        // Rows with more cells widen the table; past the limit, the last cell takes the rest.
        if (m_column < maxColumns)
            m_table->appendColumns(m_column + 1 - m_table->columns());
        else
            m_column = m_table->columns() - 1;
    }
    const QTextTableCell cell = m_table->cellAt(m_row, m_column);
    if (m_column < m_edgeCount)
        setLook(cell, m_cellLooks[size_t(m_column)]);
    m_cursor = cell.lastCursorPosition();
    m_inCell = true;
    m_blockFromParagraphEnd = false;
}

void Parser::beginTable(bool rowsGoOn)
{
    // A table begins in the block of the paragraph before it, not in an empty one of its own:
    // that would be one line more in the text. An empty paragraph there is shown as a line,
    // which Qt would not lay out.
    if (m_paragraphHasContent)
        endParagraph();
    const QTextBlock before = m_cursor.block().previous();
    const bool afterTable = m_leftTable && m_cursor.block().position() == m_leftTable->lastPosition() + 1;
    if (m_cursor.block().length() == 1 && !afterTable && before.isValid() && before.length() > 1) {
        m_cursor.deletePreviousChar();
    } else if (m_cursor.block().length() == 1 && !afterTable && before.isValid() && !QTextCursor(before).currentTable()) {
        QTextBlockFormat shown = before.blockFormat();
        RtfProperty::setShownBeforeTable(shown);
        m_cursor.deletePreviousChar();
        m_cursor.setBlockFormat(shown);
    }
    // The room between a cell's edge and its text is the row's gap. A border that every side of
    // the first row's cells has is the table's, which Qt lays out at a fraction of the cost of
    // the same border given to each cell; the other borders are the cells' own.
    QTextTableFormat format;
    format.setCellPadding(m_rowGap >= 0 ? RtfProperty::twipsToPixels(m_rowGap) : 2);
    if (m_rowGap < 0)
        format.setProperty(RtfProperty::NoRowGap, true);
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    m_tableBorder = commonBorder();
    if (m_tableBorder.shown()) {
        const QColor color = colorAt(m_tableBorder.color);
        format.setBorder(RtfProperty::twipsToPixels(m_tableBorder.twips));
        format.setBorderStyle(QTextFrameFormat::BorderStyle(m_tableBorder.style));
        format.setBorderBrush(color.isValid() ? color : QColor(Qt::black));
    } else {
        format.setBorder(0);
    }
    if (m_edgeCount > 0)
        RtfProperty::setCellEdges(format, QList<int>(m_cellEdges.begin(), m_cellEdges.begin() + m_edgeCount));
    const bool sectionBreak = afterTable && m_cursor.position() == m_sectionBreakAt;
    m_table = m_cursor.insertTable(rowsAhead(), std::max(m_edgeCount, 1), format);
    m_row = 0;
    m_column = 0;
    // The block Qt keeps between this table and the one before tells how they were apart.
    if (rowsGoOn || sectionBreak) {
        QTextCursor mark(m_document);
        mark.setPosition(m_table->firstPosition() - 1);
        QTextBlockFormat between = mark.blockFormat();
        if (rowsGoOn)
            RtfProperty::setRowsGoOn(between);
        else
            RtfProperty::setSectionBreak(between);
        mark.setBlockFormat(between);
    }
}

// Each row states its own cells: a row whose cells end elsewhere than those of the table's rows
// begins a table of its own. A row that states none goes on with the table's.
bool Parser::rowHasOtherCells() const
{
    if (m_edgeCount == 0)
        return false;
    const QList<int> edges = RtfProperty::cellEdges(m_table->format());
    return !edges.isEmpty() && !std::equal(edges.begin(), edges.end(), m_cellEdges.begin(), m_cellEdges.begin() + m_edgeCount);
}

void Parser::setLook(QTextTableCell cell, const CellLook &look) const
{
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    bool any = false;
    for (size_t side = 0; side < std::size(RtfProperty::cellSides); ++side) {
        const CellBorder &border = look.borders[side];
        const RtfProperty::CellSide &at = RtfProperty::cellSides[side];
        if (border == m_tableBorder || (!border.shown() && !m_tableBorder.shown()))
            continue;
        if (!border.shown()) {
            // A side without the table's border.
            format.setProperty(at.width, 0.0);
            any = true;
            continue;
        }
        const QColor color = colorAt(border.color);
        format.setProperty(at.width, RtfProperty::twipsToPixels(border.twips));
        format.setProperty(at.style, border.style);
        format.setProperty(at.brush, QBrush(color.isValid() ? color : QColor(Qt::black)));
        any = true;
    }
    if (const QColor shade = colorAt(look.shade); look.shade > 0 && shade.isValid()) {
        format.setBackground(shade);
        any = true;
    }
    if (any)
        cell.setFormat(format);
}

// The border of every side of the row's cells; none where they differ.
CellBorder Parser::commonBorder() const
{
    if (m_edgeCount == 0)
        return {};
    const CellBorder first = m_cellLooks[0].borders[0];
    for (int cell = 0; cell < m_edgeCount; ++cell) {
        for (const CellBorder &border : m_cellLooks[size_t(cell)].borders) {
            if (!(border == first))
                return {};
        }
    }
    return first;
}

// A colour of the colour table; invalid for automatic and for an index the table lacks.
QColor Parser::colorAt(int index) const
{
    const std::vector<QColor> &colors = m_colorTable.colors();
    return index >= 0 && size_t(index) < colors.size() ? colors[size_t(index)] : QColor();
}

// The rows of the table that begins here, as the input shows them: each \row of the same cells
// counts, and the table goes on while the words after a \row, before any text, begin another row. The table is
// made with them at once: rows added one at a time rebuild its grid each time, and spare rows
// cost their removal a look at every cell of the table. A count too low leaves the rest to the
// doubling steps, one too high to that removal.
int Parser::rowsAhead() const
{
    int rows = 0;
    bool afterRow = false;
    const std::vector<int> first(m_cellEdges.begin(), m_cellEdges.begin() + m_edgeCount);
    std::vector<int> edges = first;
    RtfTokenizer ahead = m_tokens;
    for (RtfToken token = ahead.next(); token.kind != RtfToken::End && rows < INT_MAX; token = ahead.next()) {
        if (token.kind == RtfToken::Text) {
            if (afterRow && std::any_of(token.bytes.begin(), token.bytes.end(), [](char c) { return c != ' '; }))
                break;
            continue;
        }
        if (token.kind == RtfToken::Symbol || token.kind == RtfToken::HexByte) {
            if (afterRow && token.symbol != '*')
                break;
            continue;
        }
        if (token.kind != RtfToken::Word)
            continue;
        const QByteArrayView word = token.bytes;
        if (word == "trowd") {
            edges.clear();
            afterRow = false;
        } else if (word == "cellx") {
            if (edges.size() < size_t(maxColumns))
                edges.push_back(std::clamp(token.param, 0, 4 * maxIndentTwips));
        } else if (word == "row") {
            if (!edges.empty() && !first.empty() && edges != first)
                break;
            ++rows;
            afterRow = true;
        } else if (afterRow && word == "intbl") {
            afterRow = false;
        } else if (afterRow && (word == "par" || word == "page" || word == "sect")) {
            break;
        }
    }
    return std::max(rows, 1);
}

void Parser::endCell()
{
    // Text before the first cell stays a paragraph of its own.
    if (!m_inCell && m_placed && m_paragraphHasContent)
        endParagraph();
    m_placed = true;
    enterCell();
    flushRun();
    const QTextTableCell cell = m_table->cellAt(m_row, m_column);
    // Writers that end every paragraph with \par (pandoc) give a cell no empty last paragraph.
    if (!m_paragraphHasContent && m_blockFromParagraphEnd && m_cursor.block() != cell.firstCursorPosition().block())
        m_cursor.deletePreviousChar();
    else
        m_cursor.setBlockFormat(currentBlockFormat());
    m_inCell = false;
    m_placed = false;
    m_paragraphHasContent = false;
    m_blockFromParagraphEnd = false;
    m_column = std::min(m_column + 1, maxColumns);
}

void Parser::endRow()
{
    if (m_inCell)
        endCell();
    m_rowOpen = false;
    m_rowEnded = m_table != nullptr;
    m_column = 0;
    if (!m_paragraphHasContent)
        m_placed = false;
}

// Qt lays out the block right after a table beside the table's last row where it is empty, and the
// line break that begins it there: a paragraph of the file that is empty or begins so takes the
// block after that one, which shows its lines.
void Parser::keepLineAfterTable()
{
    // The document knows its frames anew only once the reading ends: the table left is asked.
    const QTextBlock block = m_cursor.block();
    if (m_leftTable && block.position() == m_leftTable->lastPosition() + 1
        && (block.length() == 1 || block.text().front() == QChar::LineSeparator))
        QTextCursor(block).insertBlock(block.blockFormat(), block.charFormat());
}

void Parser::leaveTable()
{
    flushRun();
    if (m_table->rows() > m_row + 1)
        m_table->removeRows(m_row + 1, m_table->rows() - m_row - 1);
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_leftTable = m_table;
    m_afterLeftTable = m_cursor.position();
    m_table = nullptr;
    m_tableBorder = {};
    m_rowEnded = false;
    m_inCell = false;
    m_column = 0;
    m_row = 0;
    m_blockFromParagraphEnd = false;
}

QTextCharFormat Parser::charFormat(const RtfCharState &state) const
{
    QTextCharFormat format;
    const auto &fonts = m_fontTable.fonts();
    const auto font = fonts.find(state.font >= 0 ? state.font : m_defaultFont);
    if (font != fonts.end() && !font->second.name.isEmpty())
        format.setFontFamilies({font->second.name});
    format.setFontPointSize(state.halfPoints / 2.0);
    if (state.shownBold())
        format.setFontWeight(QFont::Bold);
    if (state.shownItalic())
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    const std::vector<QColor> &colors = m_colorTable.colors();
    if (state.color > 0 && size_t(state.color) < colors.size() && colors[state.color].isValid())
        format.setForeground(colors[state.color]);
    if (state.background > 0 && size_t(state.background) < colors.size() && colors[state.background].isValid())
        format.setBackground(colors[state.background]);
    if (state.vertical == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.vertical == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (state.link > 0) {
        format.setAnchor(true);
        format.setAnchorHref(m_links[size_t(state.link - 1)]);
    }
    return format;
}

const QTextCharFormat &Parser::cachedCharFormat(const RtfCharState &state)
{
    auto found = m_charFormats.find(state);
    if (found == m_charFormats.end())
        found = m_charFormats.emplace(state, charFormat(state)).first;
    return found->second;
}

QTextBlockFormat Parser::blockFormat(const ParaState &p) const
{
    QTextBlockFormat block;
    RtfProperty::setIndents(block, p.left, p.first, p.right);
    block.setAlignment(p.alignment);
    if (p.tabCount > 0)
        RtfProperty::setTabStops(block, QList<RtfProperty::TabStop>(p.tabs.begin(), p.tabs.begin() + p.tabCount));
    int level = 0;
    if (p.outline >= 0) {
        level = p.outline < 9 ? p.outline + 1 : 0;
    } else if (const auto style = m_styleSheet.headingLevels().find(p.style);
               style != m_styleSheet.headingLevels().end()) {
        level = style->second;
    }
    if (level > 0)
        block.setHeadingLevel(level);
    if (p.pageBreakBefore)
        RtfProperty::setPageBreakBefore(block, true);
    if (const QColor shade = colorAt(p.shade); p.shade > 0 && shade.isValid())
        block.setBackground(shade);
    return block;
}

// The format of the paragraph that ends now; a page break before it holds for it alone.
QTextBlockFormat Parser::currentBlockFormat()
{
    const ParaState &paragraph = top().paragraph;
    if (!m_lastParagraph || !(*m_lastParagraph == paragraph)) {
        m_lastBlockFormat = blockFormat(paragraph);
        m_lastParagraph = paragraph;
    }
    QTextBlockFormat block = m_lastBlockFormat;
    if (m_breakBefore)
        RtfProperty::setPageBreakBefore(block, true);
    m_breakBefore = false;
    return block;
}

RtfCodePage &Parser::codePage(int page)
{
    auto &slot = m_codePages[page];
    if (!slot)
        slot = std::make_unique<RtfCodePage>(page);
    return *slot;
}

int Parser::currentCodePage() const
{
    const int number = m_groups.back().character.font;
    const auto &fonts = m_fontTable.fonts();
    const auto font = fonts.find(number >= 0 ? number : m_defaultFont);
    if (font != fonts.end() && font->second.codePage > 0)
        return font->second.codePage;
    return m_documentCodePage;
}

}

RtfReader::Result RtfReader::read(QByteArrayView rtf, QTextDocument *document)
{
    Parser parser(rtf, document);
    return parser.run();
}
