#include "features/printing/data/word/docx_writer.h"

#include "features/printing/data/word/zip_store.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace korvo::printing {

namespace {

const QString docxDeclaration = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");

bool docxIsHexColour(const QString &value)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return hex.match(value).hasMatch();
}

QString docxNumber(qint64 value)
{
    return QString::number(value);
}

} // namespace

DocxWriter::DocxWriter(bool rtl)
    : m_rtl(rtl)
{
}

QString DocxWriter::escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') {
            continue; // XML 1.0 has no place for other control characters
        }
        switch (u) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DocxWriter::run(const QString &text, const RunStyle &style) const
{
    QString xml = QStringLiteral(R"(<w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)");
    if (style.bold) {
        xml += QLatin1String("<w:b/><w:bCs/>");
    }
    // The colour lands in an attribute: only a plain hex triple may.
    if (style.color && docxIsHexColour(*style.color)) {
        xml += QStringLiteral(R"(<w:color w:val=")") + *style.color + QStringLiteral(R"("/>)");
    }
    const QString size = docxNumber(style.size);
    xml += QStringLiteral(R"(<w:sz w:val=")") + size + QStringLiteral(R"("/><w:szCs w:val=")") + size
        + QStringLiteral(R"("/>)");
    if (m_rtl) {
        xml += QLatin1String("<w:rtl/>");
    }
    xml += QStringLiteral(R"(</w:rPr><w:t xml:space="preserve">)") + escapeText(text)
        + QStringLiteral("</w:t></w:r>");
    return xml;
}

QString DocxWriter::paragraph(const QStringList &runs, int after, bool center) const
{
    QString xml = QStringLiteral("<w:p><w:pPr>");
    if (m_rtl) {
        xml += QLatin1String("<w:bidi/>");
    }
    xml += QStringLiteral(R"(<w:spacing w:before="0" w:after=")") + docxNumber(after)
        + QStringLiteral(R"("/>)");
    if (center) {
        xml += QStringLiteral(R"(<w:jc w:val="center"/>)");
    }
    xml += QStringLiteral("</w:pPr>") + runs.join(QString()) + QStringLiteral("</w:p>");
    return xml;
}

QList<int> DocxWriter::columnWidths(const QList<double> &weights)
{
    double total = 0;
    for (const double weight : weights) {
        total += weight;
    }
    if (!(total > 0) || !std::isfinite(total)) {
        throw std::invalid_argument("table column weights must add up to more than zero");
    }
    QList<int> widths;
    for (const double weight : weights) {
        widths.append(int(std::round(weight * textWidth / total))); // std::round: halves away from zero
    }
    return widths;
}

void DocxWriter::table(const QList<double> &weights, const QList<QStringList> &rows)
{
    const QList<int> widths = columnWidths(weights);
    for (const auto &row : rows) {
        if (row.size() > widths.size()) {
            throw std::invalid_argument("a table row has more cells than columns");
        }
    }
    QString xml = QStringLiteral("<w:tbl><w:tblPr>");
    if (m_rtl) {
        xml += QLatin1String("<w:bidiVisual/>");
    }
    xml += QStringLiteral(R"(<w:tblW w:w="5000" w:type="pct"/><w:tblBorders>)");
    for (const char *side : { "top", "left", "bottom", "right", "insideH", "insideV" }) {
        xml += QStringLiteral("<w:") + QLatin1String(side)
            + QStringLiteral(R"( w:val="single" w:sz="4" w:space="0" w:color="BDBDBD"/>)");
    }
    xml += QStringLiteral("</w:tblBorders></w:tblPr><w:tblGrid>");
    for (const int width : widths) {
        xml += QStringLiteral(R"(<w:gridCol w:w=")") + docxNumber(width) + QStringLiteral(R"("/>)");
    }
    xml += QStringLiteral("</w:tblGrid>");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const bool header = r == 0;
        xml += QStringLiteral("<w:tr>");
        if (header) {
            xml += QStringLiteral("<w:trPr><w:tblHeader/></w:trPr>");
        }
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            xml += QStringLiteral(R"(<w:tc><w:tcPr><w:tcW w:w=")") + docxNumber(widths[c])
                + QStringLiteral(R"(" w:type="dxa"/>)");
            if (header) {
                xml += QStringLiteral(R"(<w:shd w:val="clear" w:fill="EEF0FD"/>)");
            }
            xml += QStringLiteral("</w:tcPr>") + rows[r][c] + QStringLiteral("</w:tc>");
        }
        xml += QStringLiteral("</w:tr>");
    }
    xml += QStringLiteral("</w:tbl>");
    m_body += xml;
}

QString DocxWriter::documentXml() const
{
    QString section = QStringLiteral(R"(<w:sectPr><w:pgSz w:w=")") + docxNumber(pageWidth)
        + QStringLiteral(R"(" w:h=")") + docxNumber(pageHeight) + QStringLiteral(R"("/>)");
    const QString m = docxNumber(margin);
    section += QStringLiteral(R"(<w:pgMar w:top=")") + m + QStringLiteral(R"(" w:right=")") + m
        + QStringLiteral(R"(" w:bottom=")") + m + QStringLiteral(R"(" w:left=")") + m
        + QStringLiteral(R"(" w:header="709" w:footer="709" w:gutter="0"/>)");
    if (m_rtl) {
        section += QLatin1String("<w:bidi/>");
    }
    section += QStringLiteral("</w:sectPr>");

    return docxDeclaration
        + QStringLiteral(
            R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)")
        + m_body + section + QStringLiteral("</w:body></w:document>");
}

QByteArray DocxWriter::build() const
{
    const QString relationships = docxDeclaration
        + QStringLiteral(
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" )"
            R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
            R"(Target="word/document.xml"/></Relationships>)");
    const QString contentTypes = docxDeclaration
        + QStringLiteral(
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            R"(<Default Extension="xml" ContentType="application/xml"/>)"
            R"(<Override PartName="/word/document.xml" )"
            R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
            R"(</Types>)");
    return writeZip({
        { QStringLiteral("[Content_Types].xml"), contentTypes.toUtf8() },
        { QStringLiteral("_rels/.rels"), relationships.toUtf8() },
        { QStringLiteral("word/document.xml"), documentXml().toUtf8() },
    });
}

} // namespace korvo::printing
