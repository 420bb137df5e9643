#include "core/document/statement_pdf_kit.h"

#include "core/utils/number_text.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMutex>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

namespace korvo {

namespace {
namespace statement_pdf_kit_cpp {

// The document faces are not packaged under their own names: Noto Sans Arabic stands in.
const QString kFontFolder = QStringLiteral("/usr/share/fonts/truetype/noto/");
const QString kRegularFile = QStringLiteral("NotoSansArabic-Regular.ttf");
const QString kBoldFile = QStringLiteral("NotoSansArabic-Bold.ttf");

std::optional<QString> loadFace(const QString &file)
{
    const QString path = kFontFolder + file;
    if (!QFile::exists(path)) {
        throw std::runtime_error("font file missing: " + path.toStdString());
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        throw std::runtime_error("font file unreadable: " + path.toStdString());
    }
    return families.front();
}

struct KitFonts {
    QMutex mutex;
    std::optional<QString> regular;
    std::optional<QString> bold;
};

KitFonts &kitFonts()
{
    static KitFonts fonts;
    return fonts;
}

struct ArabicFont {
    QMutex mutex;
    std::optional<QString> regular;
};

ArabicFont &arabicFont()
{
    static ArabicFont font;
    return font;
}

doc::TextStyle style(double size, bool bold, QColor color)
{
    doc::TextStyle s;
    if (const std::optional<StatementPdfKit::Theme> t = StatementPdfKit::theme()) {
        s.family = bold ? t->bold : t->regular;
        s.wordSpacing = t->wordSpacing;
    }
    s.size = size;
    s.bold = bold;
    s.color = std::move(color);
    return s;
}

bool isArabicChar(char32_t c)
{
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF)
        || (c >= 0xFE70 && c <= 0xFEFE);
}

bool isLatinChar(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')
        || (c >= 0x00C0 && c <= 0x024F);
}

template <typename Test> bool containsAny(const QString &word, Test test)
{
    for (const char32_t c : word.toUcs4()) {
        if (test(c)) {
            return true;
        }
    }
    return false;
}

} // namespace statement_pdf_kit_cpp
} // namespace

namespace StatementPdfKit {

using namespace statement_pdf_kit_cpp;

doc::Direction direction(const QString &languageCode)
{
    return languageCode == u"ar" ? doc::Direction::rightToLeft : doc::Direction::leftToRight;
}

std::optional<Theme> theme()
{
    KitFonts &fonts = kitFonts();
    QMutexLocker lock(&fonts.mutex);
    if (!fonts.regular) {
        try {
            fonts.regular = loadFace(kRegularFile);
            fonts.bold = loadFace(kBoldFile);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("StatementPdfKit: font load failed: ")
                    + QString::fromUtf8(e.what());
            if (!fonts.bold) {
                fonts.bold = fonts.regular;
            }
        }
    }
    if (!fonts.regular) {
        return std::nullopt;
    }
    return Theme { *fonts.regular, fonts.bold.value_or(*fonts.regular) };
}

std::shared_ptr<const doc::Table> table(
    std::vector<doc::TableRow> rows, std::map<int, doc::ColumnWidth> widths)
{
    return std::make_shared<doc::Table>(std::move(rows), std::move(widths), QColor::fromRgba(kBorder), 0.4);
}

doc::TableRow headerRow(const QStringList &texts)
{
    doc::TableRow out;
    out.repeat = true;
    out.background = QColor::fromRgba(kHeaderBackground);
    for (const QString &t : texts) {
        out.cells.push_back(cell(t, { .bold = true, .header = true }));
    }
    return out;
}

doc::TableRow row(std::vector<doc::ElementPtr> cells, RowOptions options)
{
    doc::TableRow out;
    out.cells = std::move(cells);
    if (options.background) {
        out.background = options.background;
    } else if (options.striped) {
        out.background = QColor::fromRgba(kStripe);
    }
    return out;
}

doc::ElementPtr cell(const QString &text, CellOptions options)
{
    const double size = options.size + (options.header ? 0.5 : 0);
    return doc::padding(doc::text(text, style(size, options.bold || options.header, options.color),
                            { .align = doc::Align::centre }),
        QMarginsF(3, 4, 3, 4));
}

doc::ElementPtr title(const QString &text, const std::optional<QString> &badge)
{
    std::vector<doc::RowChild> parts {
        { doc::box(doc::gap(3, 12), { .background = QColor::fromRgba(kAccent) }) },
        { doc::gap(5, 0) },
        { doc::text(text, style(11, true, QColor::fromRgba(kDark))) },
    };
    if (badge) {
        parts.push_back({ doc::gap(6, 0) });
        parts.push_back({ doc::box(
            doc::padding(doc::text(*badge, style(8, false, QColor::fromRgba(kMuted))), QMarginsF(5, 1, 5, 1)),
            { .background = QColor::fromRgba(kHeaderBackground), .radius = 6 }) });
    }
    return doc::padding(doc::row(std::move(parts)), QMarginsF(0, 14, 0, 6));
}

doc::ElementPtr statTile(const QString &label, const QString &value, std::optional<QColor> valueColor)
{
    return doc::box(
        doc::padding(
            doc::column({ doc::text(label, style(7.5, false, QColor::fromRgba(kMuted))), doc::gap(0, 3),
                doc::text(value, style(10, true, valueColor.value_or(QColor::fromRgba(kDark)))) }),
            QMarginsF(6, 6, 6, 6)),
        { .border = QColor::fromRgba(kBorder), .borderWidth = 0.4, .radius = 4 });
}

doc::ElementPtr labelValue(const QString &label, const QString &value, bool boldValue, double size)
{
    return doc::padding(
        doc::row({ { doc::text(label + QLatin1Char(':'), style(size, false, QColor::fromRgba(kMuted))) },
            { doc::gap(4, 0) },
            { doc::text(value, style(size, boldValue, QColor::fromRgba(boldValue ? kDark : kMuted))),
                true } }),
        QMarginsF(0, 0, 0, 2));
}

QString money(double amount, int decimals)
{
    const int places = std::max(0, decimals);
    const QString plain = number_text::fixed(amount, places);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString unsignedText = negative ? plain.mid(1) : plain;
    const qsizetype dot = unsignedText.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? unsignedText : unsignedText.left(dot);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped.append(QLatin1Char(','));
        }
        grouped.append(whole.at(i));
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped
        + (dot < 0 ? QString() : unsignedText.mid(dot));
}

QString dateTime(const QDateTime &at)
{
    return at.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace StatementPdfKit

std::vector<RtlWordEntry> rtlWordEntries(const QString &text)
{
    using namespace statement_pdf_kit_cpp;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    std::vector<RtlWordEntry> entries;
    for (const QString &word : text.split(whitespace, Qt::SkipEmptyParts)) {
        if (containsAny(word, isArabicChar)) {
            entries.push_back({ word, true });
        } else if (containsAny(word, isLatinChar)) {
            if (!entries.empty() && !entries.back().arabic && containsAny(entries.back().text, isLatinChar)) {
                entries.back().text += QLatin1Char(' ') + word;
            } else {
                entries.push_back({ word, false });
            }
        } else {
            entries.push_back({ word, false });
        }
    }
    return entries;
}

doc::ElementPtr pdfRtlWords(
    const QString &text, doc::Align alignment, int maxLines, doc::TextStyle style, double fontSize)
{
    const std::vector<RtlWordEntry> entries = rtlWordEntries(text);
    if (entries.size() >= 2 || (entries.size() == 1 && entries.front().arabic)) {
        std::vector<doc::ElementPtr> words;
        for (const RtlWordEntry &entry : entries) {
            // Each word on its own: the shaper gives an Arabic word its joined forms.
            words.push_back(doc::text(entry.text, style, { .maxLines = 1, .leftToRight = true }));
        }
        return doc::clip(
            doc::wrap(std::move(words), fontSize * 0.28, 0, alignment), maxLines * fontSize * 1.65);
    }
    // One Latin run (or nothing): a plain text, at the right edge for start and the left
    // edge for end (the documents that use it are right-to-left).
    doc::Align plain = doc::Align::centre;
    if (alignment == doc::Align::start) {
        plain = doc::Align::right;
    } else if (alignment == doc::Align::end) {
        plain = doc::Align::left;
    }
    return doc::text(text.trimmed(), style, { .align = plain, .maxLines = maxLines, .leftToRight = true });
}

namespace PdfArabicFont {

std::optional<QString> load()
{
    using namespace statement_pdf_kit_cpp;
    ArabicFont &font = arabicFont();
    QMutexLocker lock(&font.mutex);
    if (font.regular) {
        return font.regular;
    }
    try {
        font.regular = loadFace(kRegularFile);
        return font.regular;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("PdfArabicFont: تعذّر تحميل خط Tajawal — ")
                + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

PdfArtifact save(const QByteArray &pdf, QString folder)
{
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/zakat_report_")
        + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".pdf");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return PdfArtifact { path };
}

} // namespace PdfArabicFont

QByteArray renderPdf(const doc::PageFlow &flow, const QString &title)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Korvo"));
        flow.render(writer);
    }
    return bytes;
}

} // namespace korvo
