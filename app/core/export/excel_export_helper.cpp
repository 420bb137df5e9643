#include "core/export/excel_export_helper.h"

#include "core/files/file_dialog_service.h"
#include "core/localisation/translator.h"
#include "core/utils/safe_file_name.h"
#include "di/service_registry.h"

#include <QFileInfo>
#include <stdexcept>

namespace korvo {

ExportRecorder::~ExportRecorder() = default;

namespace ExcelExportHelper {

QString sanitizeSheetName(const QString &text)
{
    QString out = text;
    for (const QChar c : { u'[', u']', u':', u'*', u'?', u'/', u'\\' }) {
        out.replace(c, QLatin1Char(' '));
    }
    out = out.trimmed();
    if (out.isEmpty()) {
        return QStringLiteral("Sheet");
    }
    return out.size() >= 32 ? out.left(31) : out;
}

xlsx::Workbook createWorkbook(const QString &title, bool rightToLeft)
{
    xlsx::Workbook workbook;
    xlsx::Sheet &sheet = workbook.first();
    sheet.rename(sanitizeSheetName(title));
    sheet.setRightToLeft(rightToLeft);
    return workbook;
}

xlsx::Sheet &addSheet(xlsx::Workbook &workbook, const QString &name, bool rightToLeft)
{
    const QString clean = sanitizeSheetName(name);
    xlsx::Sheet *sheet = workbook.find(clean);
    if (sheet == nullptr) {
        sheet = &workbook.add(clean, rightToLeft);
    }
    sheet->setRightToLeft(rightToLeft);
    return *sheet;
}

void addTitle(xlsx::Sheet &sheet, const QString &text)
{
    sheet.appendRow({ xlsx::Cell { text, xlsx::CellStyle::title } });
}

void addHeaderRow(xlsx::Sheet &sheet, const QStringList &labels)
{
    std::vector<xlsx::Cell> cells;
    for (int column = 0; column < labels.size(); ++column) {
        cells.push_back(xlsx::Cell { labels.at(column), xlsx::CellStyle::header });
        sheet.setColumnWidth(column, kHeaderColumnWidth);
    }
    sheet.appendRow(std::move(cells));
}

void addKeyValue(xlsx::Sheet &sheet, const QString &label, xlsx::Cell value)
{
    value.style = xlsx::CellStyle::none;
    sheet.appendRow({ xlsx::Cell { label, xlsx::CellStyle::title }, std::move(value) });
}

void addBlankRow(xlsx::Sheet &sheet)
{
    sheet.skipRow();
}

xlsx::Cell txt(const std::optional<QString> &text)
{
    return xlsx::Cell { text.value_or(QString()) };
}

xlsx::Cell money(std::optional<double> amount)
{
    return xlsx::Cell { amount.value_or(0.0) };
}

xlsx::Cell quantity(std::optional<double> amount)
{
    return money(amount);
}

xlsx::Cell integer(std::optional<qint64> value)
{
    return xlsx::Cell { value.value_or(0) };
}

xlsx::Cell dateCell(const std::optional<QDateTime> &at, bool withTime)
{
    if (!at) {
        return xlsx::Cell { QString() };
    }
    // Fixed digits and order, whatever the interface language.
    return xlsx::Cell { at->toString(
        withTime ? QStringLiteral("dd/MM/yyyy HH:mm") : QStringLiteral("dd/MM/yyyy")) };
}

xlsx::Cell rangeCell(const QDateTime &start, const QDateTime &end)
{
    return xlsx::Cell { start.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
        + end.toString(QStringLiteral("dd/MM/yyyy")) };
}

QString buildFileName(
    const QString &base, const std::optional<QDateTime> &start, const std::optional<QDateTime> &end)
{
    QString name = safe_file_name::stem(base);
    if (start) {
        name += QLatin1Char('_') + start->toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (end) {
        name += QLatin1Char('_') + end->toString(QStringLiteral("yyyy-MM-dd"));
    }
    return name + QStringLiteral(".xlsx");
}

QCoro::Task<std::optional<QString>> save(
    FileDialogService &dialogs, const xlsx::Workbook &workbook, QString fileName)
{
    QByteArray bytes = workbook.encode();
    if (bytes.isEmpty()) {
        throw std::runtime_error("Failed to encode Excel file");
    }
    FileDialogService::SaveRequest request { .title = l10n::text(u"choose_save_location"),
        .fileName = fileName,
        .extensions = { QStringLiteral("xlsx") },
        .bytes = std::move(bytes) };
    auto task = dialogs.saveFile(std::move(request));
    const std::optional<QString> path = co_await std::move(task);
    if (path) {
        di::ServiceRegistry &registry = di::sl();
        if (registry.isRegistered<ExportRecorder>()) {
            registry.get<ExportRecorder>().logExport(QStringLiteral("excel"), fileName);
        }
    }
    co_return path;
}

} // namespace ExcelExportHelper

} // namespace korvo
