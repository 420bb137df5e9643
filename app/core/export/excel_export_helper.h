#pragma once

#include "core/export/xlsx_workbook.h"

#include <QDateTime>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class FileDialogService;

// Records a finished export in the activity log (the registry's `ExportRecorder`, where the
// activity logger provides one).
class ExportRecorder {
public:
    virtual ~ExportRecorder();
    virtual void logExport(const QString &format, const QString &name) = 0;
};

// The building blocks every spreadsheet export uses, so that all workbooks look alike: sheets
// with the language's direction, a bold title row, a white-on-blue header row with wide
// columns, label-value rows, typed cells, file names, and saving where the user chooses.
namespace ExcelExportHelper {

inline constexpr double kHeaderColumnWidth = 22;

xlsx::Workbook createWorkbook(const QString &title, bool rightToLeft);
// The sheet of that (sanitised) name, made when missing; its direction is set either way.
xlsx::Sheet &addSheet(xlsx::Workbook &workbook, const QString &name, bool rightToLeft);
// Sheet names the format accepts: "[]:*?/\" blanked, trimmed, "Sheet" when empty, 31 at most.
QString sanitizeSheetName(const QString &text);

void addTitle(xlsx::Sheet &sheet, const QString &text);
void addHeaderRow(xlsx::Sheet &sheet, const QStringList &labels);
void addKeyValue(xlsx::Sheet &sheet, const QString &label, xlsx::Cell value);
void addBlankRow(xlsx::Sheet &sheet);

xlsx::Cell txt(const std::optional<QString> &text);
xlsx::Cell money(std::optional<double> amount);
xlsx::Cell quantity(std::optional<double> amount);
xlsx::Cell integer(std::optional<qint64> value);
// Dates are text cells ("dd/MM/yyyy", with " HH:mm" when asked), as the date-time holds them.
xlsx::Cell dateCell(const std::optional<QDateTime> &at, bool withTime = false);
xlsx::Cell rangeCell(const QDateTime &start, const QDateTime &end);

// "<base>[_yyyy-MM-dd][_yyyy-MM-dd].xlsx", the base kept to letters, digits, "-" and "_".
QString buildFileName(const QString &base, const std::optional<QDateTime> &start = std::nullopt,
    const std::optional<QDateTime> &end = std::nullopt);

// Encodes (throws "Failed to encode Excel file" when the writer fails), asks where to save,
// and records the export when a recorder is registered. The path, or none when cancelled.
QCoro::Task<std::optional<QString>> save(
    FileDialogService &dialogs, const xlsx::Workbook &workbook, QString fileName);

} // namespace ExcelExportHelper

} // namespace korvo
