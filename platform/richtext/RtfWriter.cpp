#include "platform/richtext/RtfWriter.h"

#include "platform/runtime/CodePage.h"
#include "platform/richtext/RtfProperty.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <cmath>
#include <vector>

namespace {

struct RunState {
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
    int background = 0;
    int vertical = 0;
};

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }

    QString run();

private:
    void collectTables();
    int fontIndex(const QString &family);
    int colorIndex(const QBrush &brush, bool add);
    QString familyOf(const QTextCharFormat &format) const;
    RunState stateOf(const QTextCharFormat &format);
    void writeHeader();
    void writeBlock(const QTextBlock &block);
    void writeState(const RunState &to);
    void writeText(QStringView text);
    void writeImage(const QTextImageFormat &format);
    void writeTextEscaped(QStringView text, QByteArray &out) const;
    void word(const char *name, int value);

    const QTextDocument &m_document;
    QByteArray m_out;
    QStringList m_fonts;
    std::vector<QRgb> m_colors;
    RunState m_state;
};

QString Writer::run()
{
    m_out.reserve(m_document.characterCount() + m_document.characterCount() / 8 + 512);
    collectTables();
    writeHeader();
    bool first = true;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (!first)
            m_out += "\\par\r\n";
        first = false;
        writeBlock(block);
    }
    m_out += '}';
    return QString::fromLatin1(m_out);
}

QString Writer::familyOf(const QTextCharFormat &format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return m_document.defaultFont().family();
}

int Writer::fontIndex(const QString &family)
{
    qsizetype index = m_fonts.indexOf(family);
    if (index < 0) {
        m_fonts.append(family);
        index = m_fonts.size() - 1;
    }
    return int(index);
}

// Colour-table index of a brush; 0 (automatic) for no colour.
int Writer::colorIndex(const QBrush &brush, bool add)
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QRgb rgb = brush.color().rgb() | 0xff000000u;
    for (size_t i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i] == rgb)
            return int(i) + 1;
    }
    if (!add)
        return 0;
    m_colors.push_back(rgb);
    return int(m_colors.size());
}

void Writer::collectTables()
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            fontIndex(familyOf(format));
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                colorIndex(format.foreground(), true);
            if (format.hasProperty(QTextFormat::BackgroundBrush))
                colorIndex(format.background(), true);
        }
    }
    if (m_fonts.isEmpty())
        fontIndex(m_document.defaultFont().family());
}

RunState Writer::stateOf(const QTextCharFormat &format)
{
    RunState state;
    state.font = fontIndex(familyOf(format));
    double points = format.fontPointSize();
    if (points <= 0)
        points = m_document.defaultFont().pointSizeF();
    state.halfPoints = points > 0 ? int(std::nearbyint(points * 2)) : 24;
    state.bold = format.fontWeight() >= QFont::DemiBold;
    state.italic = format.fontItalic();
    state.underline = format.fontUnderline();
    state.strike = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        state.color = colorIndex(format.foreground(), false);
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        state.background = colorIndex(format.background(), false);
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        state.vertical = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        state.vertical = 2;
    return state;
}

void Writer::writeHeader()
{
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        QString name = m_fonts[i];
        name.remove(u';');
        writeTextEscaped(name, m_out);
        m_out += ";}";
    }
    m_out += '}';
    if (!m_colors.empty()) {
        m_out += "{\\colortbl;";
        for (const QRgb rgb : m_colors) {
            word("red", qRed(rgb));
            word("green", qGreen(rgb));
            word("blue", qBlue(rgb));
            m_out += ';';
        }
        m_out += '}';
    }
    m_out += "\r\n";
    // The state after the header: the first font at 12 points, nothing else.
    m_state = RunState();
}

void Writer::word(const char *name, int value)
{
    m_out += '\\';
    m_out += name;
    m_out += QByteArray::number(value);
}

void Writer::writeBlock(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    m_out += "\\pard";
    if (const int left = RtfProperty::leftIndent(format))
        word("li", left);
    if (const int right = RtfProperty::rightIndent(format))
        word("ri", right);
    if (const int first = RtfProperty::firstIndent(format))
        word("fi", first);
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        m_out += "\\qr";
    else if (alignment & Qt::AlignJustify)
        m_out += "\\qj";
    m_out += ' ';

    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        writeState(stateOf(format));
        if (format.isImageFormat()) {
            // Equal pictures side by side share one fragment, one object mark each.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                writeImage(format.toImageFormat());
        } else {
            writeText(fragment.text());
        }
    }
}

void Writer::writeState(const RunState &to)
{
    const qsizetype before = m_out.size();
    RunState &from = m_state;
    if (to.font != from.font)
        word("f", to.font);
    if (to.halfPoints != from.halfPoints)
        word("fs", to.halfPoints);
    if (to.bold != from.bold)
        m_out += to.bold ? "\\b" : "\\b0";
    if (to.italic != from.italic)
        m_out += to.italic ? "\\i" : "\\i0";
    if (to.underline != from.underline)
        m_out += to.underline ? "\\ul" : "\\ulnone";
    if (to.strike != from.strike)
        m_out += to.strike ? "\\strike" : "\\strike0";
    if (to.color != from.color)
        word("cf", to.color);
    if (to.background != from.background)
        word("highlight", to.background);
    if (to.vertical != from.vertical)
        m_out += to.vertical == 1 ? "\\super" : to.vertical == 2 ? "\\sub" : "\\nosupersub";
    if (m_out.size() != before)
        m_out += ' ';
    from = to;
}

void Writer::writeText(QStringView text)
{
    writeTextEscaped(text, m_out);
}

void Writer::writeTextEscaped(QStringView text, QByteArray &out) const
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7f) {
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            out += char(c);
            continue;
        }
        switch (c) {
        case '\t': out += "\\tab "; continue;
        case QChar::LineSeparator: out += "\\line "; continue;
        case 0x00a0: out += "\\~"; continue;
        case 0x00ad: out += "\\-"; continue;
        case 0x2011: out += "\\_"; continue;
        default: break;
        }
        // Other controls and object marks without their object carry no text.
        if (c < 0x80 || c == QChar::ObjectReplacementCharacter)
            continue;
        const int byte = CodePage::windows1252Byte(c);
        if (byte >= 0) {
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += "\\u" + QByteArray::number(int(int16_t(c))) + '?';
        }
    }
}

void Writer::writeImage(const QTextImageFormat &format)
{
    QByteArray bytes = format.property(RtfProperty::ImageData).toByteArray();
    if (bytes.isEmpty()) {
        const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image;
        if (resource.userType() == QMetaType::QImage)
            image = resource.value<QImage>();
        else if (resource.userType() == QMetaType::QPixmap)
            image = resource.value<QPixmap>().toImage();
        else if (resource.userType() == QMetaType::QByteArray)
            bytes = resource.toByteArray();
        if (!image.isNull()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
    }
    const bool jpeg = bytes.startsWith("\xff\xd8");
    if (!jpeg && !bytes.startsWith("\x89PNG")) {
        // Any other format that Qt reads goes out as PNG.
        const QImage image = QImage::fromData(bytes);
        bytes.clear();
        if (image.isNull())
            return;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    const QSize pixels = QImageReader(&source).size();
    const int width = format.hasProperty(RtfProperty::ImageWidthTwips)
        ? format.intProperty(RtfProperty::ImageWidthTwips)
        : RtfProperty::pixelsToTwips(format.width() > 0 ? format.width() : pixels.width());
    const int height = format.hasProperty(RtfProperty::ImageHeightTwips)
        ? format.intProperty(RtfProperty::ImageHeightTwips)
        : RtfProperty::pixelsToTwips(format.height() > 0 ? format.height() : pixels.height());

    m_out += jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    word("picw", pixels.width());
    word("pich", pixels.height());
    word("picwgoal", width);
    word("pichgoal", height);
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        m_out += "\r\n";
        m_out += hex.mid(i, 128);
    }
    m_out += '}';
}

}

QString RtfWriter::write(const QTextDocument &document)
{
    Writer writer(document);
    return writer.run();
}
