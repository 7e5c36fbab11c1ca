#include "platform/richtext/RtfReader.h"

#include "platform/richtext/RtfCodePage.h"
#include "platform/richtext/RtfProperty.h"

#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

enum class Cmd {
    Unknown,
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    FontTable, FontCharset, FontCodePage, Font, ColorTable, Red, Green, Blue,
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, Color, Background, FontSize,
    Super, Sub, NoSuperSub, Up, Down,
    Pard, Par, Line, Tab, LeftIndent, RightIndent, FirstIndent,
    AlignLeft, AlignCenter, AlignRight, AlignJustify,
    Break, Cell, Row,
    Unicode, UnicodeSkip, Bin,
    SkipDestination, Picture, PngBlip, JpegBlip, OtherBlip,
    PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
    ShapePicture, Object, Result, Shape,
    Special,
};

struct Word {
    Cmd cmd;
    char16_t character = 0;
};

const std::unordered_map<std::u16string_view, Word> &words()
{
    static const std::unordered_map<std::u16string_view, Word> table = {
        {u"ansi", {Cmd::Ansi}}, {u"mac", {Cmd::Mac}}, {u"pc", {Cmd::Pc}}, {u"pca", {Cmd::Pca}},
        {u"ansicpg", {Cmd::AnsiCpg}}, {u"deff", {Cmd::Deff}},
        {u"fonttbl", {Cmd::FontTable}}, {u"fcharset", {Cmd::FontCharset}}, {u"cpg", {Cmd::FontCodePage}},
        {u"f", {Cmd::Font}}, {u"colortbl", {Cmd::ColorTable}},
        {u"red", {Cmd::Red}}, {u"green", {Cmd::Green}}, {u"blue", {Cmd::Blue}},
        {u"plain", {Cmd::Plain}}, {u"b", {Cmd::Bold}}, {u"i", {Cmd::Italic}},
        {u"ul", {Cmd::Underline}}, {u"uld", {Cmd::Underline}}, {u"uldash", {Cmd::Underline}},
        {u"uldashd", {Cmd::Underline}}, {u"uldashdd", {Cmd::Underline}}, {u"uldb", {Cmd::Underline}},
        {u"ulhwave", {Cmd::Underline}}, {u"ulldash", {Cmd::Underline}}, {u"ulth", {Cmd::Underline}},
        {u"ulthd", {Cmd::Underline}}, {u"ulthdash", {Cmd::Underline}}, {u"ulthdashd", {Cmd::Underline}},
        {u"ulthdashdd", {Cmd::Underline}}, {u"ulthldash", {Cmd::Underline}},
        {u"ululdbwave", {Cmd::Underline}}, {u"ulw", {Cmd::Underline}}, {u"ulwave", {Cmd::Underline}},
        {u"ulnone", {Cmd::UnderlineNone}}, {u"strike", {Cmd::Strike}}, {u"striked", {Cmd::Strike}},
        {u"cf", {Cmd::Color}}, {u"highlight", {Cmd::Background}}, {u"cb", {Cmd::Background}},
        {u"chcbpat", {Cmd::Background}}, {u"fs", {Cmd::FontSize}},
        {u"super", {Cmd::Super}}, {u"sub", {Cmd::Sub}}, {u"nosupersub", {Cmd::NoSuperSub}},
        {u"up", {Cmd::Up}}, {u"dn", {Cmd::Down}},
        {u"pard", {Cmd::Pard}}, {u"par", {Cmd::Par}}, {u"line", {Cmd::Line}}, {u"tab", {Cmd::Tab}},
        {u"li", {Cmd::LeftIndent}}, {u"ri", {Cmd::RightIndent}}, {u"fi", {Cmd::FirstIndent}},
        {u"ql", {Cmd::AlignLeft}}, {u"qc", {Cmd::AlignCenter}}, {u"qr", {Cmd::AlignRight}},
        {u"qj", {Cmd::AlignJustify}}, {u"qd", {Cmd::AlignJustify}},
        {u"page", {Cmd::Break}}, {u"sect", {Cmd::Break}},
        {u"cell", {Cmd::Cell}}, {u"nestcell", {Cmd::Cell}}, {u"row", {Cmd::Row}}, {u"nestrow", {Cmd::Row}},
        {u"emdash", {Cmd::Special, 0x2014}}, {u"endash", {Cmd::Special, 0x2013}},
        {u"lquote", {Cmd::Special, 0x2018}}, {u"rquote", {Cmd::Special, 0x2019}},
        {u"ldblquote", {Cmd::Special, 0x201c}}, {u"rdblquote", {Cmd::Special, 0x201d}},
        {u"bullet", {Cmd::Special, 0x2022}},
        {u"u", {Cmd::Unicode}}, {u"uc", {Cmd::UnicodeSkip}}, {u"bin", {Cmd::Bin}},
        {u"pict", {Cmd::Picture}}, {u"pngblip", {Cmd::PngBlip}}, {u"jpegblip", {Cmd::JpegBlip}},
        {u"emfblip", {Cmd::OtherBlip}}, {u"wmetafile", {Cmd::OtherBlip}}, {u"macpict", {Cmd::OtherBlip}},
        {u"pmmetafile", {Cmd::OtherBlip}}, {u"dibitmap", {Cmd::OtherBlip}}, {u"wbitmap", {Cmd::OtherBlip}},
        {u"picw", {Cmd::PicW}}, {u"pich", {Cmd::PicH}}, {u"picwgoal", {Cmd::PicWGoal}},
        {u"pichgoal", {Cmd::PicHGoal}}, {u"picscalex", {Cmd::PicScaleX}}, {u"picscaley", {Cmd::PicScaleY}},
        {u"shppict", {Cmd::ShapePicture}}, {u"object", {Cmd::Object}}, {u"result", {Cmd::Result}},
        {u"shp", {Cmd::Shape}},
        // Destinations whose content is no body text.
        {u"stylesheet", {Cmd::SkipDestination}}, {u"info", {Cmd::SkipDestination}},
        {u"header", {Cmd::SkipDestination}}, {u"headerl", {Cmd::SkipDestination}},
        {u"headerr", {Cmd::SkipDestination}}, {u"headerf", {Cmd::SkipDestination}},
        {u"footer", {Cmd::SkipDestination}}, {u"footerl", {Cmd::SkipDestination}},
        {u"footerr", {Cmd::SkipDestination}}, {u"footerf", {Cmd::SkipDestination}},
        {u"fldinst", {Cmd::SkipDestination}}, {u"footnote", {Cmd::SkipDestination}},
        {u"annotation", {Cmd::SkipDestination}}, {u"ftnsep", {Cmd::SkipDestination}},
        {u"ftnsepc", {Cmd::SkipDestination}}, {u"aftnsep", {Cmd::SkipDestination}},
        {u"aftnsepc", {Cmd::SkipDestination}}, {u"ftncn", {Cmd::SkipDestination}},
        {u"aftncn", {Cmd::SkipDestination}}, {u"xe", {Cmd::SkipDestination}},
        {u"tc", {Cmd::SkipDestination}}, {u"txe", {Cmd::SkipDestination}},
        {u"rxe", {Cmd::SkipDestination}}, {u"nonshppict", {Cmd::SkipDestination}},
        {u"listtable", {Cmd::SkipDestination}}, {u"listoverridetable", {Cmd::SkipDestination}},
        {u"revtbl", {Cmd::SkipDestination}}, {u"rsidtbl", {Cmd::SkipDestination}},
        {u"filetbl", {Cmd::SkipDestination}}, {u"objdata", {Cmd::SkipDestination}},
        {u"objclass", {Cmd::SkipDestination}}, {u"template", {Cmd::SkipDestination}},
        {u"pgdsctbl", {Cmd::SkipDestination}}, {u"bkmkstart", {Cmd::SkipDestination}},
        {u"bkmkend", {Cmd::SkipDestination}},
    };
    return table;
}

enum class Dest { Text, Skip, FontTable, ColorTable, Picture };

enum class Blip { None, Png, Jpeg, Other };

constexpr int maxWordLetters = 32;
constexpr int maxFontNameLength = 256;
constexpr int maxIndentTwips = 31680;
constexpr int maxHalfPoints = 3276;

struct CharState {
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0; // colour-table index; 0 is automatic
    int background = 0;
    int vertical = 0; // 1 superscript, 2 subscript
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    int left = 0;
    int right = 0;
    int first = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct Group {
    CharState character;
    ParaState paragraph;
    Dest dest = Dest::Text;
    int unicodeSkip = 1;
    bool inObject = false;
};

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's code page
};

struct PictureState {
    Blip blip = Blip::None;
    bool binary = false;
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

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}

// Plain text characters: everything but the syntax characters, line ends and controls.
bool isPlainText(char16_t c)
{
    return c != '\\' && c != '{' && c != '}' && (c >= 0x20 || c == '\t');
}

class Parser
{
public:
    Parser(QStringView input, QTextDocument *document)
        : m_in(input)
        , m_document(document)
        , m_cursor(document)
    {
    }

    RtfReader::Result run();

private:
    Group &top() { return m_groups.back(); }
    bool skipping() const { return m_overflow > 0 || m_groups.empty() || m_groups.back().dest == Dest::Skip; }

    void openGroup();
    bool closeGroup();
    void controlWord();
    void controlSymbol();
    void plainText();
    void command(const Word &word, bool hasParam, int param);
    void fontTableText(QStringView text);
    void colorTableText(QStringView text);
    void pictureText(QStringView text);

    void emitText(QStringView text);
    void emitChar(char16_t c);
    void emitCodePoint(char32_t c);
    void appendToRun(QStringView text);
    void emitByte(uchar byte);
    void flushBytes();
    void flushRun();
    void endParagraph();
    void commitFont();
    void finishPicture();
    void insertImage(const QByteArray &bytes, const PictureState &picture);
    void skipBinary(int count);

    QTextCharFormat charFormat(const CharState &state) const;
    static QTextBlockFormat blockFormat(const ParaState &paragraph);
    RtfCodePage &codePage(int page);
    int currentCodePage() const;

    QStringView m_in;
    qsizetype m_pos = 0;
    QTextDocument *m_document;
    QTextCursor m_cursor;
    RtfReader::Result m_result;

    std::vector<Group> m_groups;
    int m_overflow = 0;
    bool m_star = false;
    bool m_started = false;
    bool m_done = false;
    int m_fallbackToSkip = 0;
    char16_t m_highSurrogate = 0;

    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    std::unordered_map<int, FontEntry> m_fonts;
    std::unordered_map<int, std::unique_ptr<RtfCodePage>> m_codePages;
    int m_fontNumber = 0;
    int m_fontCodePage = 0;
    QString m_fontName;
    std::vector<QColor> m_colors; // invalid colour: automatic
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    PictureState m_picture;

    QByteArray m_bytes;
    int m_bytesCodePage = 0;
    QString m_run;
    CharState m_runState;
    bool m_paragraphHasContent = false;
    bool m_pendingCell = false;
};

RtfReader::Result Parser::run()
{
    m_cursor.beginEditBlock();
    m_cursor.select(QTextCursor::Document);
    m_cursor.removeSelectedText();
    m_cursor.setBlockFormat(QTextBlockFormat());
    m_cursor.setCharFormat(QTextCharFormat());
    m_groups.reserve(64);

    const qsizetype n = m_in.size();
    while (m_pos < n && !m_done) {
        const char16_t c = m_in[m_pos].unicode();
        if (c == '{') {
            ++m_pos;
            openGroup();
        } else if (c == '}') {
            ++m_pos;
            if (!closeGroup())
                break;
        } else if (c == '\\') {
            if (m_pos + 1 >= n)
                break;
            const char16_t next = m_in[m_pos + 1].unicode();
            if (isLetter(next))
                controlWord();
            else
                controlSymbol();
        } else {
            plainText();
        }
    }
    // A truncated file: what was read stays.
    if (!m_groups.empty() && m_groups.back().dest == Dest::Picture)
        finishPicture();
    flushBytes();
    if (m_highSurrogate)
        emitChar(0);
    flushRun();
    if (!m_groups.empty())
        m_cursor.setBlockFormat(blockFormat(m_groups.back().paragraph));
    m_cursor.endEditBlock();
    return m_result;
}

void Parser::openGroup()
{
    flushBytes();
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
    // Groups nested in a picture hold its properties, not its data.
    if (group.dest == Dest::Picture)
        group.dest = Dest::Skip;
    m_groups.push_back(group);
}

bool Parser::closeGroup()
{
    flushBytes();
    m_fallbackToSkip = 0;
    m_star = false;
    if (m_overflow > 0) {
        --m_overflow;
        return true;
    }
    if (m_groups.empty())
        return false;
    const Group closing = m_groups.back();
    if (closing.dest == Dest::FontTable)
        commitFont();
    if (closing.dest == Dest::Picture && qsizetype(m_groups.size()) == m_picture.depth)
        finishPicture();
    if (m_groups.size() == 1) {
        // Text after the closing brace of the document is no part of it.
        m_done = true;
        return false;
    }
    m_groups.pop_back();
    return true;
}

void Parser::controlWord()
{
    const qsizetype n = m_in.size();
    qsizetype i = m_pos + 1;
    const qsizetype start = i;
    while (i < n && isLetter(m_in[i].unicode()))
        ++i;
    const qsizetype letters = i - start;
    bool negative = false;
    if (i + 1 < n && m_in[i] == u'-' && isDigit(m_in[i + 1].unicode())) {
        negative = true;
        ++i;
    }
    bool hasParam = false;
    long long value = 0;
    while (i < n && isDigit(m_in[i].unicode())) {
        hasParam = true;
        if (value <= INT_MAX)
            value = value * 10 + (m_in[i].unicode() - '0');
        ++i;
    }
    if (i < n && m_in[i] == u' ')
        ++i;
    m_pos = i;
    if (negative)
        value = -value;
    const int param = int(std::clamp<long long>(value, INT_MIN, INT_MAX));

    if (letters > maxWordLetters) {
        m_star = false;
        return;
    }
    const QStringView name = m_in.mid(start, letters);
    const auto found = words().find(std::u16string_view(name.utf16(), size_t(name.size())));
    const Word word = found == words().end() ? Word{Cmd::Unknown} : found->second;

    if (word.cmd == Cmd::Bin) {
        flushBytes();
        skipBinary(hasParam ? param : 0);
        return;
    }
    if (m_overflow > 0 || m_groups.empty())
        return;
    if (m_star) {
        m_star = false;
        // \* marks a destination that a reader may skip unless it knows it.
        if (word.cmd != Cmd::ShapePicture) {
            top().dest = Dest::Skip;
            return;
        }
    }
    if (top().dest == Dest::Skip) {
        if (word.cmd == Cmd::Result && top().inObject)
            top().dest = Dest::Text;
        return;
    }
    if (m_fallbackToSkip > 0) {
        --m_fallbackToSkip;
        return;
    }
    flushBytes();
    command(word, hasParam, param);
}

void Parser::controlSymbol()
{
    const char16_t symbol = m_in[m_pos + 1].unicode();
    m_pos += 2;
    if (symbol == '\'') {
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_pos < m_in.size() && hexValue(m_in[m_pos].unicode()) >= 0) {
            value = value * 16 + hexValue(m_in[m_pos].unicode());
            ++m_pos;
            ++digits;
        }
        if (digits == 0 || skipping())
            return;
        if (m_fallbackToSkip > 0) {
            --m_fallbackToSkip;
            return;
        }
        const Dest dest = top().dest;
        if (dest == Dest::Text)
            emitByte(uchar(value));
        else if (dest == Dest::FontTable && m_fontName.size() < maxFontNameLength)
            m_fontName += QChar(codePage(m_fontCodePage ? m_fontCodePage : m_documentCodePage).character(uchar(value)));
        return;
    }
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
    const Dest dest = top().dest;
    char16_t character = 0;
    switch (symbol) {
    case '\\': case '{': case '}': character = symbol; break;
    case '~': character = 0x00a0; break;
    case '-': character = 0x00ad; break;
    case '_': character = 0x2011; break;
    case '\t': character = '\t'; break;
    case '\r': case '\n':
        if (dest == Dest::Text)
            endParagraph();
        return;
    default: return; // \| \: and unknown symbols carry no text
    }
    const QChar text(character);
    if (dest == Dest::Text)
        emitText(QStringView(&text, 1));
    else if (dest == Dest::FontTable)
        fontTableText(QStringView(&text, 1));
}

void Parser::plainText()
{
    const qsizetype n = m_in.size();
    // Line ends and controls in the file are no text.
    if (!isPlainText(m_in[m_pos].unicode())) {
        ++m_pos;
        return;
    }
    qsizetype end = m_pos;
    while (end < n && isPlainText(m_in[end].unicode()))
        ++end;
    QStringView text = m_in.mid(m_pos, end - m_pos);
    m_pos = end;
    if (text.isEmpty() || skipping())
        return;
    m_star = false;
    if (m_fallbackToSkip > 0) {
        const qsizetype dropped = std::min<qsizetype>(m_fallbackToSkip, text.size());
        m_fallbackToSkip -= int(dropped);
        text = text.mid(dropped);
        if (text.isEmpty())
            return;
    }
    switch (top().dest) {
    case Dest::Text: flushBytes(); emitText(text); break;
    case Dest::FontTable: fontTableText(text); break;
    case Dest::ColorTable: colorTableText(text); break;
    case Dest::Picture: pictureText(text); break;
    case Dest::Skip: break;
    }
}

void Parser::command(const Word &word, bool hasParam, int param)
{
    Group &g = top();
    CharState &ch = g.character;
    ParaState &para = g.paragraph;
    const bool on = !hasParam || param != 0;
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
    case Cmd::Deff: m_defaultFont = param; break;
    case Cmd::FontTable:
        g.dest = Dest::FontTable;
        m_fontName.clear();
        m_fontCodePage = 0;
        break;
    case Cmd::FontCharset:
        if (g.dest == Dest::FontTable)
            m_fontCodePage = RtfCodePage::forCharset(param);
        break;
    case Cmd::FontCodePage:
        if (g.dest == Dest::FontTable && param > 0)
            m_fontCodePage = codePage(param).codePage();
        break;
    case Cmd::Font:
        if (g.dest == Dest::FontTable) {
            if (!m_fontName.isEmpty())
                commitFont();
            m_fontNumber = param;
            m_fontCodePage = 0;
        } else {
            ch.font = param;
        }
        break;
    case Cmd::ColorTable:
        g.dest = Dest::ColorTable;
        m_colorSet = false;
        break;
    case Cmd::Red: m_red = std::clamp(param, 0, 255); m_colorSet = true; break;
    case Cmd::Green: m_green = std::clamp(param, 0, 255); m_colorSet = true; break;
    case Cmd::Blue: m_blue = std::clamp(param, 0, 255); m_colorSet = true; break;
    case Cmd::Plain: {
        ch = CharState();
        break;
    }
    case Cmd::Bold: ch.bold = on; break;
    case Cmd::Italic: ch.italic = on; break;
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
    case Cmd::Pard: para = ParaState(); break;
    case Cmd::Par:
        if (g.dest == Dest::Text)
            endParagraph();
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
    case Cmd::Break:
        // A page or section break between paragraphs adds no empty paragraph.
        if (g.dest == Dest::Text && m_paragraphHasContent)
            endParagraph();
        break;
    case Cmd::Cell:
        if (g.dest == Dest::Text)
            m_pendingCell = true;
        break;
    case Cmd::Row:
        if (g.dest == Dest::Text) {
            m_pendingCell = false;
            endParagraph();
        }
        break;
    case Cmd::Special: emitChar(word.character); break;
    case Cmd::Unicode: {
        long long code = param;
        if (code < 0)
            code += 65536;
        if (g.dest == Dest::FontTable) {
            // Font names beyond the font's code page, such as CJK family names.
            if (code > 0 && code <= 0xffff && m_fontName.size() < maxFontNameLength)
                m_fontName += QChar(char16_t(code));
        } else if (code >= 0 && code <= 0x10ffff) {
            emitCodePoint(char32_t(code));
        } else {
            emitChar(0xfffd);
        }
        m_fallbackToSkip = g.unicodeSkip;
        break;
    }
    case Cmd::UnicodeSkip: g.unicodeSkip = std::clamp(param, 0, 255); break;
    case Cmd::SkipDestination: g.dest = Dest::Skip; break;
    case Cmd::Picture:
        if (g.dest != Dest::Text) {
            g.dest = Dest::Skip;
            break;
        }
        g.dest = Dest::Picture;
        m_picture = PictureState();
        m_picture.depth = qsizetype(m_groups.size());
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
    case Cmd::Shape:
        if (g.dest == Dest::Text)
            ++m_result.lostObjects;
        g.dest = Dest::Skip;
        g.inObject = word.cmd == Cmd::Object;
        break;
    case Cmd::Result: break;
    case Cmd::Bin: break;
    }
}

void Parser::fontTableText(QStringView text)
{
    for (const QChar c : text) {
        if (c == u';')
            commitFont();
        else if (m_fontName.size() < maxFontNameLength)
            m_fontName += c;
    }
}

void Parser::commitFont()
{
    const QString name = m_fontName.trimmed();
    m_fontName.clear();
    if (name.isEmpty() && m_fonts.count(m_fontNumber))
        return;
    m_fonts[m_fontNumber] = FontEntry{name, m_fontCodePage};
}

void Parser::colorTableText(QStringView text)
{
    for (const QChar c : text) {
        if (c != u';')
            continue;
        m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    }
}

void Parser::pictureText(QStringView text)
{
    for (const QChar c : text) {
        const int v = hexValue(c.unicode());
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

void Parser::skipBinary(int count)
{
    const qsizetype left = m_in.size() - m_pos;
    m_pos += std::clamp<qsizetype>(count, 0, left);
    // Binary picture data cannot survive a decoded text.
    if (m_overflow == 0 && !m_groups.empty() && top().dest == Dest::Picture)
        m_picture.binary = true;
}

void Parser::finishPicture()
{
    PictureState picture = std::move(m_picture);
    m_picture = PictureState();
    top().dest = Dest::Skip;
    const bool keepable = !picture.binary && (picture.blip == Blip::Png || picture.blip == Blip::Jpeg);
    if (keepable && !QImage::fromData(picture.data).isNull())
        insertImage(picture.data, picture);
    else
        ++m_result.lostObjects;
}

void Parser::insertImage(const QByteArray &bytes, const PictureState &picture)
{
    const QImage image = QImage::fromData(bytes);
    // Bitmaps give their size in pixels; the goal sizes are twips.
    const int width = picture.widthGoal > 0 ? picture.widthGoal : RtfProperty::pixelsToTwips(image.width());
    const int height = picture.heightGoal > 0 ? picture.heightGoal : RtfProperty::pixelsToTwips(image.height());
    const int shownWidth = int(qint64(width) * picture.scaleX / 100);
    const int shownHeight = int(qint64(height) * picture.scaleY / 100);

    const QString name = QStringLiteral("rtf-image:")
        + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(charFormat(top().character));
    format.setName(name);
    format.setWidth(RtfProperty::twipsToPixels(shownWidth));
    format.setHeight(RtfProperty::twipsToPixels(shownHeight));
    format.setProperty(RtfProperty::ImageData, bytes);
    format.setProperty(RtfProperty::ImageWidthTwips, shownWidth);
    format.setProperty(RtfProperty::ImageHeightTwips, shownHeight);

    if (m_pendingCell) {
        const char16_t tab = '\t';
        m_pendingCell = false;
        m_run += QChar(tab);
        m_runState = top().character;
    }
    flushRun();
    m_cursor.insertImage(format);
    m_paragraphHasContent = true;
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
        if (!m_groups.empty() && top().dest == Dest::Text)
            endParagraph();
        return;
    }
    // Controls, frame marks and object marks are no text of their own.
    if ((c < 0x20 && c != '\t') || c == 0x7f || c == 0xfdd0 || c == 0xfdd1 || c == QChar::ObjectReplacementCharacter)
        return;
    appendToRun(QStringView(&c, 1));
}

void Parser::appendToRun(QStringView text)
{
    if (m_groups.empty() || top().dest != Dest::Text)
        return;
    const CharState &state = top().character;
    if (!m_run.isEmpty() && !(state == m_runState))
        flushRun();
    m_runState = state;
    if (m_pendingCell) {
        m_pendingCell = false;
        m_run += u'\t';
    }
    m_run += text;
    m_paragraphHasContent = true;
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

void Parser::flushRun()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, charFormat(m_runState));
    m_run.clear();
}

void Parser::endParagraph()
{
    flushBytes();
    if (m_highSurrogate)
        emitChar(0);
    flushRun();
    m_pendingCell = false;
    const QTextBlockFormat block = blockFormat(top().paragraph);
    m_cursor.setBlockFormat(block);
    m_cursor.insertBlock(block, charFormat(top().character));
    m_paragraphHasContent = false;
}

QTextCharFormat Parser::charFormat(const CharState &state) const
{
    QTextCharFormat format;
    const auto font = m_fonts.find(state.font >= 0 ? state.font : m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        format.setFontFamilies({font->second.name});
    format.setFontPointSize(state.halfPoints / 2.0);
    if (state.bold)
        format.setFontWeight(QFont::Bold);
    if (state.italic)
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    if (state.color > 0 && size_t(state.color) < m_colors.size() && m_colors[state.color].isValid())
        format.setForeground(m_colors[state.color]);
    if (state.background > 0 && size_t(state.background) < m_colors.size() && m_colors[state.background].isValid())
        format.setBackground(m_colors[state.background]);
    if (state.vertical == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.vertical == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

QTextBlockFormat Parser::blockFormat(const ParaState &p)
{
    QTextBlockFormat block;
    RtfProperty::setIndents(block, p.left, p.first, p.right);
    block.setAlignment(p.alignment);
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
    const auto font = m_fonts.find(number >= 0 ? number : m_defaultFont);
    if (font != m_fonts.end() && font->second.codePage > 0)
        return font->second.codePage;
    return m_documentCodePage;
}

}

RtfReader::Result RtfReader::read(QStringView rtf, QTextDocument *document)
{
    Parser parser(rtf, document);
    return parser.run();
}
