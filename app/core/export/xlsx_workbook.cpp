#include "core/export/xlsx_workbook.h"

#include <QDebug>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace korvo::xlsx {

int Sheet::appendRow(std::vector<Cell> cells)
{
    const int row = m_rowCount++;
    m_rows[row] = std::move(cells);
    return row;
}

Workbook::Workbook()
{
    m_sheets.push_back(std::make_unique<Sheet>(QStringLiteral("Sheet1")));
}

Sheet *Workbook::find(const QString &name)
{
    for (const std::unique_ptr<Sheet> &sheet : m_sheets) {
        if (sheet->name() == name) {
            return sheet.get();
        }
    }
    return nullptr;
}

Sheet &Workbook::add(const QString &name, bool rightToLeft)
{
    m_sheets.push_back(std::make_unique<Sheet>(name, rightToLeft));
    return *m_sheets.back();
}

namespace {
namespace xlsx_workbook_cpp {

struct Formats {
    lxw_format *title = nullptr;
    lxw_format *header = nullptr;
};

lxw_format *formatOf(const Formats &formats, CellStyle style)
{
    switch (style) {
    case CellStyle::title:
        return formats.title;
    case CellStyle::header:
        return formats.header;
    case CellStyle::none:
        break;
    }
    return nullptr;
}

// Writes every sheet; false on the writer's first refusal.
bool writeSheets(lxw_workbook *book, const std::vector<std::unique_ptr<Sheet>> &sheets)
{
    Formats formats;
    formats.title = workbook_add_format(book);
    format_set_bold(formats.title);
    formats.header = workbook_add_format(book);
    format_set_bold(formats.header);
    format_set_font_color(formats.header, 0xFFFFFF);
    format_set_bg_color(formats.header, 0x4169E1);
    format_set_pattern(formats.header, LXW_PATTERN_SOLID);
    format_set_align(formats.header, LXW_ALIGN_CENTER);

    for (const std::unique_ptr<Sheet> &sheet : sheets) {
        const QByteArray name = sheet->name().toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
        if (ws == nullptr) {
            return false;
        }
        if (sheet->rightToLeft()) {
            worksheet_right_to_left(ws);
        }
        for (const auto &[column, width] : sheet->columnWidths()) {
            if (worksheet_set_column(
                    ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr)
                != LXW_NO_ERROR) {
                return false;
            }
        }
        for (const auto &[row, cells] : sheet->rows()) {
            for (size_t column = 0; column < cells.size(); ++column) {
                const Cell &cell = cells[column];
                lxw_format *format = formatOf(formats, cell.style);
                const auto r = static_cast<lxw_row_t>(row);
                const auto c = static_cast<lxw_col_t>(column);
                lxw_error error = LXW_NO_ERROR;
                if (const QString *text = std::get_if<QString>(&cell.value)) {
                    const QByteArray utf8 = text->toUtf8();
                    error = worksheet_write_string(ws, r, c, utf8.constData(), format);
                } else if (const double *number = std::get_if<double>(&cell.value)) {
                    error = worksheet_write_number(ws, r, c, *number, format);
                } else {
                    error = worksheet_write_number(
                        ws, r, c, static_cast<double>(std::get<qint64>(cell.value)), format);
                }
                if (error != LXW_NO_ERROR) {
                    qDebug().noquote() << QStringLiteral("Workbook: cell refused: ")
                            + QString::fromUtf8(lxw_strerror(error));
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace xlsx_workbook_cpp
} // namespace

QByteArray Workbook::encode() const
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return {};
    }
    const QByteArray path = folder.filePath(QStringLiteral("book.xlsx")).toLocal8Bit();
    lxw_workbook_options options {};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    options.use_zip64 = LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (book == nullptr) {
        return {};
    }
    const bool written = xlsx_workbook_cpp::writeSheets(book, m_sheets);
    // Closing writes the file and frees the workbook in every case.
    const lxw_error closed = workbook_close(book);
    if (!written || closed != LXW_NO_ERROR) {
        return {};
    }
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace korvo::xlsx
