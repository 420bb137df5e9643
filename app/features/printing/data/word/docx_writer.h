#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::printing {

// A minimal word-processing document (.docx): one A4 portrait section with 2 cm margins, Arial
// text, optional right-to-left layout, and full-width tables whose first row is shaded and
// repeated on every page. Runs and paragraphs are XML texts the caller composes and adds.
class DocxWriter {
public:
    struct RunStyle {
        bool bold = false;
        std::optional<QString> color {}; // six hex digits ("1A2B3C"); anything else is dropped
        int size = 22; // half-points
    };

    explicit DocxWriter(bool rtl);

    bool rtl() const { return m_rtl; }

    QString run(const QString &text) const { return run(text, RunStyle {}); }
    QString run(const QString &text, const RunStyle &style) const;
    // `after` is the space after the paragraph in twips.
    QString paragraph(const QStringList &runs, int after = 80, bool center = false) const;

    void add(const QString &xml) { m_body += xml; }
    // Column widths share the text width by weight; the first row is the header. Throws
    // std::invalid_argument when the weights do not add up to more than zero or a row has more
    // cells than there are columns.
    void table(const QList<double> &weights, const QList<QStringList> &rows);

    QByteArray build() const;
    // The document part (word/document.xml) as build() writes it.
    QString documentXml() const;

    // The text as XML character data: characters XML 1.0 forbids are removed, "&", "<" and ">"
    // escaped.
    static QString escapeText(const QString &text);
    // Twips of each column: round(weight x text width / total), halves away from zero.
    static QList<int> columnWidths(const QList<double> &weights);

    static constexpr int pageWidth = 11906;
    static constexpr int pageHeight = 16838;
    static constexpr int margin = 1134;
    static constexpr int textWidth = pageWidth - 2 * margin;

private:
    bool m_rtl;
    QString m_body;
};

} // namespace korvo::printing
