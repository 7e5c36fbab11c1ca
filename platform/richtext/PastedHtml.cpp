#include "platform/richtext/PastedHtml.h"

#include "platform/richtext/PastedColours.h"
#include "platform/richtext/PastedResources.h"
#include "platform/richtext/PastedStyle.h"

#include <QSet>

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <vector>

namespace {
// What becomes of an element: written as it is; a table, a row, a cell or a caption too deep,
// written as a block of paragraphs; left out with its tags, its content kept; or left out with
// its content (a script).
enum class Fate { Kept, Flattened, Dropped, Skipped };

struct Element {
    QByteArray name;
    Fate fate;
    int depth;       // the elements written, up to this one
    int tables;      // the tables the text stands in, up to this one
    bool flatTable;  // the nearest table, this one or one around it, is written as paragraphs
    bool inTable;    // a table is open around it, or it is one
    bool inRow;      // the nearest of the table's parts around it, or it, is a row
};

bool isVoid(const QByteArray &name)
{
    static const QSet<QByteArray> names{"area", "base", "br", "col", "embed", "hr", "img", "input",
                                        "link", "meta", "param", "source", "track", "wbr"};
    return names.contains(name);
}

bool isTablePart(const QByteArray &name)
{
    static const QSet<QByteArray> names{"tr", "td", "th", "thead", "tbody", "tfoot", "caption", "col", "colgroup"};
    return names.contains(name);
}

// The parts of a table that hold its text, a block each where the table is written as paragraphs.
bool holdsText(const QByteArray &name)
{
    return name == "table" || name == "tr" || name == "td" || name == "th" || name == "caption";
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isBlock(const QByteArray &name)
{
    static const QSet<QByteArray> names{"p", "div", "li", "ul", "ol", "dl", "dt", "dd", "table", "tr", "td", "th",
                                        "caption", "blockquote", "pre", "hr", "h1", "h2", "h3", "h4", "h5", "h6",
                                        "body", "html", "center", "address", "br"};
    return names.contains(name);
}

void escaped(QByteArray &out, const char *text, int length, bool attribute)
{
    for (int i = 0; i < length; ++i) {
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        default: out += text[i]; break;
        }
    }
}

class Walk
{
public:
    Walk(int tableDepth, PastedResources &resources)
        : m_tableDepth(tableDepth)
        , m_resources(resources)
    {
    }

    PastedHtml::Written run(const QByteArray &utf8);

private:
    static void onStart(void *walk, const xmlChar *name, const xmlChar **attributes)
    {
        static_cast<Walk *>(walk)->start(QByteArray(reinterpret_cast<const char *>(name)).toLower(), attributes);
    }
    static void onEnd(void *walk, const xmlChar *) { static_cast<Walk *>(walk)->end(); }
    static void onText(void *walk, const xmlChar *text, int length)
    {
        static_cast<Walk *>(walk)->text(reinterpret_cast<const char *>(text), length);
    }
    static void onNothing(void *, const char *, ...) {}

    void start(const QByteArray &name, const xmlChar **attributes);
    void end();
    void text(const char *text, int length);
    // Whether the parser made the element up (a paragraph around text outside the body), which
    // the HTML does not hold: its tag stands right before where the parser is.
    bool isMadeUp() const;
    Fate fateOf(const QByteArray &name, const Element *parent) const;
    void writeTag(const QByteArray &name, const xmlChar **attributes, const QString &picture);
    void separate();

    const int m_tableDepth;
    PastedResources &m_resources;
    htmlParserCtxtPtr m_parser = nullptr;
    QByteArray m_out;
    std::vector<Element> m_open;
    int m_written = 0;
    int m_skipping = 0;
    QByteArray m_css;        // of the style element open
    int m_pictures = 0;
    bool m_text = false;
    bool m_tables = false;
};

bool Walk::isMadeUp() const
{
    const xmlChar *at = m_parser->input->cur;
    return at && *at != '>' && *at != '/';
}

Fate Walk::fateOf(const QByteArray &name, const Element *parent) const
{
    const int depth = parent ? parent->depth : 0;
    Fate kept = Fate::Kept;
    if (name == "table") {
        const int tables = (parent ? parent->tables : m_tableDepth) + 1;
        if (tables > PastedHtml::maxTableDepth || (parent && parent->flatTable))
            kept = Fate::Flattened;
    } else if (isTablePart(name)) {
        // A part of a table outside one is no part of one, as a browser reads it.
        if (!parent || !parent->inTable)
            return Fate::Dropped;
        if (parent->flatTable && !holdsText(name))
            return Fate::Dropped;
        if (parent->flatTable)
            kept = Fate::Flattened;
        else if ((name == "td" || name == "th") && !parent->inRow)
            return Fate::Dropped;
    }
    if (depth + 1 > PastedHtml::maxDepth || m_written >= PastedHtml::maxElements)
        return Fate::Dropped;
    return kept;
}

// A block left out with its tags still parts its text from the text around it.
void Walk::separate()
{
    if (!m_out.isEmpty() && !isBlank(m_out.back()))
        m_out += ' ';
}

void Walk::writeTag(const QByteArray &name, const xmlChar **attributes, const QString &picture)
{
    m_out += '<' + name;
    for (int i = 0; attributes && attributes[i]; i += 2) {
        const QByteArray key = QByteArray(reinterpret_cast<const char *>(attributes[i])).toLower();
        const char *raw = reinterpret_cast<const char *>(attributes[i + 1]);
        QByteArray value = raw;
        if (key == "src" && name == "img") {
            value = picture.toUtf8();
        } else if (key == "style") {
            value = PastedStyle::written(QString::fromUtf8(value), m_resources).toUtf8();
        } else if (key == "background") {
            value = m_resources.picture(QString::fromUtf8(value)).toUtf8();
            if (value.isEmpty())
                continue;
        } else if (key == "color" || key == "bgcolor") {
            if (const std::optional<QColor> colour = PastedColours::read(QString::fromUtf8(value)))
                value = PastedColours::written(*colour).toUtf8();
        }
        m_out += ' ' + key;
        if (raw) {
            m_out += "=\"";
            escaped(m_out, value.constData(), int(value.size()), true);
            m_out += '"';
        }
    }
    m_out += '>';
}

void Walk::start(const QByteArray &name, const xmlChar **attributes)
{
    const Element *parent = m_open.empty() ? nullptr : &m_open.back();
    Element element{name, Fate::Dropped, parent ? parent->depth : 0, parent ? parent->tables : m_tableDepth,
                    parent && parent->flatTable, parent && parent->inTable, parent && parent->inRow};
    if (m_skipping > 0 || name == "script" || name == "template") {
        element.fate = Fate::Skipped;
        ++m_skipping;
        m_open.push_back(element);
        return;
    }
    QString picture;
    if (name == "img") {
        ++m_pictures;
        const xmlChar **at = attributes;
        for (; at && at[0] && xmlStrcasecmp(at[0], BAD_CAST "src") != 0; at += 2) {
        }
        if (at && at[0] && at[1])
            picture = m_resources.picture(QString::fromUtf8(reinterpret_cast<const char *>(at[1])));
    }
    if (name == "table" || isTablePart(name))
        m_tables = true;
    // Qt would read the style sheet a link names; a paste gathers none.
    const bool madeUp = name == "p" && isMadeUp();
    if (madeUp || name == "link" || (name == "img" && picture.isEmpty()))
        element.fate = Fate::Dropped;
    else
        element.fate = fateOf(name, parent);
    switch (element.fate) {
    case Fate::Kept:
        writeTag(name, attributes, picture);
        break;
    case Fate::Flattened:
        m_out += "<div>";
        break;
    default:
        if (!madeUp && isBlock(name))
            separate();
        break;
    }
    if (element.fate == Fate::Kept || element.fate == Fate::Flattened) {
        ++element.depth;
        ++m_written;
    }
    if (name == "table" && element.fate != Fate::Dropped) {
        ++element.tables;
        element.flatTable = element.fate == Fate::Flattened;
        element.inTable = true;
        element.inRow = false;
    } else if (name == "tr" && element.fate != Fate::Dropped) {
        element.inRow = true;
    }
    m_open.push_back(element);
}

void Walk::end()
{
    if (m_open.empty())
        return;
    const Element element = m_open.back();
    m_open.pop_back();
    if (element.fate == Fate::Skipped) {
        --m_skipping;
        return;
    }
    if (element.name == "style" && element.fate == Fate::Kept) {
        // A style sheet ends at the first "</" in it.
        m_out += PastedStyle::written(QString::fromUtf8(m_css), m_resources).toUtf8().replace("</", "< /");
        m_css.clear();
    }
    switch (element.fate) {
    case Fate::Kept:
        if (!isVoid(element.name))
            m_out += "</" + element.name + '>';
        break;
    case Fate::Flattened:
        m_out += "</div>";
        break;
    default:
        if (isBlock(element.name))
            separate();
        break;
    }
}

void Walk::text(const char *text, int length)
{
    if (m_skipping > 0)
        return;
    if (!m_open.empty() && m_open.back().name == "style") {
        if (m_open.back().fate == Fate::Kept)
            m_css.append(text, length);
        return;
    }
    m_text = m_text || std::any_of(text, text + length, [](char c) { return !isBlank(c); });
    escaped(m_out, text, length, false);
}

PastedHtml::Written Walk::run(const QByteArray &utf8)
{
    htmlSAXHandler sax{};
    sax.startElement = &Walk::onStart;
    sax.endElement = &Walk::onEnd;
    sax.characters = &Walk::onText;
    sax.ignorableWhitespace = &Walk::onText;
    sax.cdataBlock = &Walk::onText;
    sax.warning = &Walk::onNothing;
    sax.error = &Walk::onNothing;
    m_parser = htmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!m_parser)
        return {};
    // Without XML_PARSE_HUGE the parser stops at a depth of 256 and drops the rest; it reads
    // nothing from the network, and the HTML's own word on its encoding is not taken: it is UTF-8.
    htmlCtxtUseOptions(m_parser, int(HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC)
                                     | int(XML_PARSE_HUGE));
    m_out.reserve(utf8.size());
    // The parser drops all of an input that begins with an end tag; after a start tag it passes
    // over the end tag, as a browser does.
    htmlParseChunk(m_parser, "<html>", 6, 0);
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype at = 0; at < utf8.size(); at += chunk)
        htmlParseChunk(m_parser, utf8.constData() + at, int(std::min(chunk, utf8.size() - at)), 0);
    htmlParseChunk(m_parser, nullptr, 0, 1);
    htmlFreeParserCtxt(m_parser);
    m_parser = nullptr;
    return {QString::fromUtf8(m_out), m_pictures > 0 && !m_text && !m_tables};
}
}

PastedHtml::Written PastedHtml::written(const QByteArray &utf8, int tableDepth, PastedResources &resources)
{
    return Walk(tableDepth, resources).run(utf8);
}
