#include "platform/richtext/PastedHtml.h"

#include <QHash>
#include <QMimeData>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {
const QString htmlFormat = QStringLiteral("text/html");
const QString qtRichTextFormat = QStringLiteral("application/x-qrichtext");

// What becomes of an element: kept; a table, a row, a cell or a caption too deep, read as a block
// of paragraphs; left out with its tags (too deep, or a part of a table read as paragraphs that
// holds no text of its own); or a table or a row that Qt makes around a cell without one.
enum class Fate { Kept, Flattened, Dropped, Implied };

struct Element {
    QString name;
    Fate fate;
    int depth;          // the elements Qt reads, up to this one
    int tables;         // the tables, up to this one
    bool inFlatTable;   // the nearest table, this one or one around it, is read as paragraphs
};

// The elements that Qt gives no content.
bool isVoid(const QString &name)
{
    return name == QLatin1String("img") || name == QLatin1String("br") || name == QLatin1String("hr")
           || name == QLatin1String("meta");
}

bool isTablePart(const QString &name)
{
    static const QStringList parts{"table", "tr", "td", "th", "thead", "tbody", "tfoot", "caption", "col", "colgroup"};
    return parts.contains(name);
}

// The parts of a table that hold its text, a block each where the table is read as paragraphs.
bool holdsText(const QString &name)
{
    static const QStringList parts{"table", "tr", "td", "th", "caption"};
    return parts.contains(name);
}

// The elements that begin or end a paragraph of Qt's.
bool isBlock(const QString &name)
{
    static const QStringList blocks{"p", "div", "li", "ul", "ol", "dl", "dt", "dd", "table", "tr", "td", "th",
                                    "caption", "blockquote", "pre", "hr", "h1", "h2", "h3", "h4", "h5", "h6",
                                    "body", "html", "center", "address"};
    return blocks.contains(name);
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u':' || c == u'-' || c == u'_';
}

class Bounder
{
public:
    explicit Bounder(const QString &html)
        : m_in(html)
    {
    }

    QString run();

private:
    void startTag(const QString &name, QStringView tag, bool selfClosed);
    void endTag(const QString &name, QStringView tag);
    // Where the tag goes, as Qt places it: the elements it closes are those above the index.
    qsizetype placeOf(const QString &name, bool *implied) const;
    qsizetype nearest(const QStringList &names) const;
    void push(const QString &name, Fate fate);
    // Takes the elements above `keep` off, and writes the end tags that close them for Qt
    // where Qt would not close them itself.
    void popTo(qsizetype keep, bool explicitly);
    const Element *top(qsizetype keep) const { return keep > 0 ? &m_open[size_t(keep - 1)] : nullptr; }

    const QString &m_in;
    QString m_out;
    bool m_changed = false;
    std::vector<Element> m_open;
    QHash<QString, int> m_openCount;
    int m_pictures = 0;   // in the paragraph so far
};

// The last open element of those names; -1 for none. Only an element that is open is looked for,
// and a look passes only over the elements the tag then closes.
qsizetype Bounder::nearest(const QStringList &names) const
{
    if (std::none_of(names.begin(), names.end(), [this](const QString &name) { return m_openCount.value(name) > 0; }))
        return -1;
    for (qsizetype i = qsizetype(m_open.size()) - 1; i >= 0; --i) {
        if (names.contains(m_open[size_t(i)].name))
            return i;
    }
    return -1;
}

qsizetype Bounder::placeOf(const QString &name, bool *implied) const
{
    *implied = false;
    const qsizetype size = qsizetype(m_open.size());
    if (name == QLatin1String("p") || name == QLatin1String("li"))
        return size > 0 && m_open.back().name == name ? size - 1 : size;
    if (name == QLatin1String("td") || name == QLatin1String("th")) {
        const qsizetype row = nearest({QStringLiteral("tr")});
        *implied = row < 0;
        return row < 0 ? size : row + 1;
    }
    if (name == QLatin1String("tr")) {
        const qsizetype table = nearest({QStringLiteral("table"), QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot")});
        *implied = table < 0;
        return table < 0 ? size : table + 1;
    }
    if (name == QLatin1String("thead") || name == QLatin1String("tbody") || name == QLatin1String("tfoot")
        || name == QLatin1String("caption"))
        return nearest({QStringLiteral("table")}) + 1;
    if (name == QLatin1String("dd"))
        return nearest({QStringLiteral("dt"), QStringLiteral("dl")}) + 1;
    if (name == QLatin1String("dt"))
        return nearest({QStringLiteral("dl")}) + 1;
    return size;
}

void Bounder::push(const QString &name, Fate fate)
{
    const Element *below = top(qsizetype(m_open.size()));
    Element element{name, fate, below ? below->depth : 0, below ? below->tables : 0, below && below->inFlatTable};
    if (fate != Fate::Dropped)
        ++element.depth;
    if (name == QLatin1String("table")) {
        ++element.tables;
        element.inFlatTable = fate == Fate::Flattened || (below && below->inFlatTable);
    }
    m_open.push_back(element);
    ++m_openCount[name];
}

void Bounder::popTo(qsizetype keep, bool explicitly)
{
    while (qsizetype(m_open.size()) > keep) {
        const Element &element = m_open.back();
        if (explicitly && element.fate != Fate::Dropped) {
            m_out += QLatin1String("</") + (element.fate == Fate::Flattened ? QStringLiteral("div") : element.name) + u'>';
            m_changed = true;
            if (element.fate == Fate::Flattened || isBlock(element.name))
                m_pictures = 0;
        }
        --m_openCount[element.name];
        m_open.pop_back();
    }
}

void Bounder::startTag(const QString &name, QStringView tag, bool selfClosed)
{
    const Element *parent = top(qsizetype(m_open.size()));
    if (name == QLatin1String("img") && ++m_pictures > PastedHtml::maxPictures) {
        m_changed = true;
        return;
    }
    if (selfClosed || isVoid(name)) {
        if (isTablePart(name) && parent && parent->inFlatTable) {
            m_changed = true;
            return;
        }
        if (isBlock(name))
            m_pictures = 0;
        m_out += tag;
        return;
    }
    bool implied = false;
    const qsizetype keep = placeOf(name, &implied);
    const Element *below = top(keep);
    const int tables = below ? below->tables : 0;
    bool flattened = false;
    if (name == QLatin1String("table"))
        flattened = tables >= PastedHtml::maxTableDepth;
    else if (isTablePart(name))
        flattened = (below && below->inFlatTable) || (implied && tables >= PastedHtml::maxTableDepth);
    if (flattened)
        implied = false;
    const int rowAndTable = name == QLatin1String("tr") ? 1 : 2;
    const int depth = (below ? below->depth : 0) + (implied ? rowAndTable : 0) + 1;
    Fate fate = !flattened ? Fate::Kept : holdsText(name) ? Fate::Flattened : Fate::Dropped;
    if (depth > PastedHtml::maxDepth)
        fate = Fate::Dropped;
    popTo(keep, fate != Fate::Kept);
    if (implied && fate == Fate::Kept) {
        push(QStringLiteral("table"), Fate::Implied);
        if (name != QLatin1String("tr"))
            push(QStringLiteral("tr"), Fate::Implied);
    }
    push(name, fate);
    // Only a paragraph that Qt reads begins one of its own.
    if (fate == Fate::Flattened || (fate == Fate::Kept && isBlock(name)))
        m_pictures = 0;
    switch (fate) {
    case Fate::Kept: m_out += tag; break;
    case Fate::Flattened: m_out += QLatin1String("<div>"); m_changed = true; break;
    default: m_changed = true; break;
    }
}

void Bounder::endTag(const QString &name, QStringView tag)
{
    const qsizetype at = isVoid(name) ? -1 : nearest({name});
    if (at < 0) {
        // Qt passes over an end tag of nothing open.
        m_out += tag;
        return;
    }
    bool asWritten = true;
    for (size_t i = size_t(at); i < m_open.size(); ++i)
        asWritten = asWritten && (m_open[i].fate == Fate::Kept || m_open[i].fate == Fate::Implied);
    if (asWritten && isBlock(name))
        m_pictures = 0;
    popTo(at, !asWritten);
    if (asWritten)
        m_out += tag;
}

QString Bounder::run()
{
    const qsizetype n = m_in.size();
    m_out.reserve(n);
    qsizetype copied = 0;
    qsizetype i = 0;
    while ((i = m_in.indexOf(u'<', i)) >= 0) {
        const qsizetype start = i;
        if (QStringView(m_in).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = m_in.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 < n && (m_in[i + 1] == u'!' || m_in[i + 1] == u'?')) {
            const qsizetype end = m_in.indexOf(u'>', i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const bool closing = i + 1 < n && m_in[i + 1] == u'/';
        qsizetype at = i + 1 + (closing ? 1 : 0);
        if (at >= n || !m_in[at].isLetter()) {
            i = at;
            continue;
        }
        const qsizetype nameStart = at;
        while (at < n && isNameChar(m_in[at]))
            ++at;
        const QString name = m_in.mid(nameStart, at - nameStart).toLower();
        // The tag ends at the first ">" outside a quoted value.
        bool selfClosed = false;
        while (at < n && m_in[at] != u'>') {
            const QChar c = m_in[at];
            if (c == u'=') {
                qsizetype value = at + 1;
                while (value < n && m_in[value].isSpace())
                    ++value;
                if (value < n && (m_in[value] == u'"' || m_in[value] == u'\'')) {
                    const qsizetype quoteEnd = m_in.indexOf(m_in[value], value + 1);
                    at = quoteEnd < 0 ? n : quoteEnd + 1;
                    selfClosed = false;
                    continue;
                }
            }
            if (!c.isSpace())
                selfClosed = c == u'/';
            ++at;
        }
        i = std::min(at + 1, n);
        m_out += QStringView(m_in).mid(copied, start - copied);
        copied = i;
        const QStringView tag = QStringView(m_in).mid(start, i - start);
        if (closing)
            endTag(name, tag);
        else
            startTag(name, tag, selfClosed);
    }
    if (!m_changed)
        return m_in;
    m_out += QStringView(m_in).mid(copied);
    return m_out;
}
}

QString PastedHtml::bounded(const QString &html)
{
    return Bounder(html).run();
}

std::unique_ptr<QMimeData> PastedHtml::boundedData(const QMimeData &source)
{
    // Qt reads Markdown first where it comes first, and its own rich text before HTML.
    const QStringList formats = source.formats();
    if (formats.isEmpty() || formats.first() == QLatin1String("text/markdown"))
        return nullptr;
    const QString &read = source.hasFormat(qtRichTextFormat) ? qtRichTextFormat : htmlFormat;
    if (!source.hasFormat(read))
        return nullptr;
    const QString html = read == htmlFormat ? source.html() : QString::fromUtf8(source.data(read));
    const QString within = bounded(html);
    if (within == html)
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setHtml(within);
    if (source.hasText())
        data->setText(source.text());
    return data;
}
