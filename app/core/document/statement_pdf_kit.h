#pragma once

#include "core/document/doc_layout.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <optional>

namespace korvo {

// The look of account statements and similar documents: direction by language, the Arabic-
// capable fonts, light-bordered tables with repeated header rows, section titles, stat tiles,
// label-value lines, and money and date texts.
namespace StatementPdfKit {

inline constexpr QRgb kDark = 0xFF1F2933;
inline constexpr QRgb kMuted = 0xFF7B8794;
inline constexpr QRgb kBorder = 0xFFD5DBE1;
inline constexpr QRgb kHeaderBackground = 0xFFE8EDF2;
inline constexpr QRgb kStripe = 0xFFF6F8FA;
inline constexpr QRgb kAccent = 0xFF1B5E9B;

struct Theme {
    QString regular {};
    QString bold; // the regular face when the bold one is missing
    double wordSpacing = 2.6;
};

doc::Direction direction(const QString &languageCode);
// The document fonts, or none when the regular face cannot be loaded (the writer's default
// fonts serve then; the next call tries again).
std::optional<Theme> theme();

std::shared_ptr<const doc::Table> table(
    std::vector<doc::TableRow> rows, std::map<int, doc::ColumnWidth> widths);
doc::TableRow headerRow(const QStringList &texts);
struct RowOptions {
    std::optional<QColor> background {};
    bool striped = false;
};
doc::TableRow row(std::vector<doc::ElementPtr> cells, RowOptions options = {});
struct CellOptions {
    bool bold = false;
    QColor color = QColor::fromRgba(kDark);
    bool header = false;
    double size = 8;
};
doc::ElementPtr cell(const QString &text, CellOptions options = {});
doc::ElementPtr title(const QString &text, const std::optional<QString> &badge = std::nullopt);
doc::ElementPtr statTile(
    const QString &label, const QString &value, std::optional<QColor> valueColor = std::nullopt);
doc::ElementPtr labelValue(
    const QString &label, const QString &value, bool boldValue = true, double size = 8.5);

// "#,##0" with that many decimals (none below 1), half away from zero, Latin digits.
QString money(double amount, int decimals);
QString dateTime(const QDateTime &at);

} // namespace StatementPdfKit

// The splitting behind pdfRtlWords: every Arabic word alone, consecutive Latin words joined.
struct RtlWordEntry {
    QString text {};
    bool arabic = false;
    bool operator==(const RtlWordEntry &) const = default;
};
std::vector<RtlWordEntry> rtlWordEntries(const QString &text);

// A short text mixing Arabic and Latin words, drawn word by word so each is shaped on its own
// and the words follow the document's direction; at most `maxLines` lines high, the rest cut.
// A text of one non-Arabic run stays one plain text.
doc::ElementPtr pdfRtlWords(
    const QString &text, doc::Align alignment, int maxLines, doc::TextStyle style, double fontSize);

// The zakat report's font and file.
namespace PdfArabicFont {
// The regular face's family, or none (logged) when it cannot be loaded.
std::optional<QString> load();
struct PdfArtifact {
    QString path {};
};
// Writes "zakat_report_<ms>.pdf" into `folder` (the documents folder by default).
PdfArtifact save(const QByteArray &pdf, QString folder = {});
} // namespace PdfArabicFont

// A finished PageFlow as PDF bytes.
QByteArray renderPdf(const doc::PageFlow &flow, const QString &title = {});

} // namespace korvo
