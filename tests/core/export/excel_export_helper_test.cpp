#include "core/export/excel_export_helper.h"
#include "core/files/file_dialog_service.h"
#include "support/async.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace korvo;
using namespace korvo::ExcelExportHelper;

// A python that can import openpyxl, or empty.
QString openpyxlPython()
{
    for (const QString &candidate : { QStringLiteral("/usr/bin/python3"), QStringLiteral("python3") }) {
        QProcess probe;
        probe.start(candidate, { QStringLiteral("-c"), QStringLiteral("import openpyxl") });
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0) {
            return candidate;
        }
    }
    return {};
}

// Everything the reader sees of the file: per sheet its direction, cells (value, bold, font
// and fill colours, alignment) and column widths.
QJsonObject readBack(const QString &python, const QString &path)
{
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
book = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": []}
for ws in book.worksheets:
    def rgb(color):
        return color.rgb if color is not None and isinstance(color.rgb, str) else None
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            cells[c.coordinate] = {"value": c.value, "bold": bool(c.font.b),
                "font": rgb(c.font.color),
                "fill": rgb(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                "align": c.alignment.horizontal}
    widths = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
    out["sheets"].append({"name": ws.title, "rtl": bool(ws.sheet_view.rightToLeft),
        "cells": cells, "widths": widths, "max_row": ws.max_row})
print(json.dumps(out))
)");
    QProcess reader;
    reader.start(python, { QStringLiteral("-c"), script, path });
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

TEST(ExcelExportHelper, WorkbookReadBackByAnotherReader)
{
    const QString python = openpyxlPython();
    if (python.isEmpty()) {
        GTEST_SKIP() << "python3-openpyxl is not installed";
    }
    xlsx::Workbook book = createWorkbook(QStringLiteral("كشف حساب: العميل"), true);
    xlsx::Sheet &sheet = book.first();
    addTitle(sheet, QStringLiteral("كشف حساب"));
    addKeyValue(sheet, QStringLiteral("الرصيد"), money(1234.5));
    addBlankRow(sheet);
    addBlankRow(sheet);
    addHeaderRow(sheet,
        { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
            QStringLiteral("E"), QStringLiteral("F") });
    sheet.appendRow({ dateCell(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), true), money(std::nullopt),
        integer(7), txt(std::nullopt) });
    xlsx::Sheet &second = addSheet(book, QStringLiteral("Q1/Q2"), false);
    addTitle(second, QStringLiteral("first"));
    xlsx::Sheet &again = addSheet(book, QStringLiteral("Q1:Q2"), false);
    addTitle(again, QStringLiteral("second"));

    test::TempFolder folder;
    const QString path = folder.path(QStringLiteral("book.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(book.encode());
    file.close();

    const QJsonArray sheets = readBack(python, path).value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 2); // no extra default sheet
    const QJsonObject first = sheets.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("كشف حساب  العميل"));
    EXPECT_TRUE(first.value(QStringLiteral("rtl")).toBool());
    const QJsonObject cells = first.value(QStringLiteral("cells")).toObject();
    auto cell = [&](const char *at) { return cells.value(QString::fromLatin1(at)).toObject(); };

    EXPECT_EQ(cell("A1").value(QStringLiteral("value")).toString(), QStringLiteral("كشف حساب"));
    EXPECT_TRUE(cell("A1").value(QStringLiteral("bold")).toBool());
    EXPECT_TRUE(cell("A2").value(QStringLiteral("bold")).toBool());
    EXPECT_DOUBLE_EQ(cell("B2").value(QStringLiteral("value")).toDouble(), 1234.5);
    EXPECT_FALSE(cell("B2").value(QStringLiteral("bold")).toBool());
    // Two blank rows: the header lands on row 5.
    for (const char *at : { "A5", "F5" }) {
        EXPECT_TRUE(cell(at).value(QStringLiteral("bold")).toBool()) << at;
        EXPECT_EQ(cell(at).value(QStringLiteral("font")).toString(), QStringLiteral("FFFFFFFF")) << at;
        EXPECT_EQ(cell(at).value(QStringLiteral("fill")).toString(), QStringLiteral("FF4169E1")) << at;
        EXPECT_EQ(cell(at).value(QStringLiteral("align")).toString(), QStringLiteral("center")) << at;
    }
    EXPECT_FALSE(cells.contains(QStringLiteral("G5")));
    EXPECT_EQ(cell("A6").value(QStringLiteral("value")).toString(), QStringLiteral("05/03/2024 14:07"));
    EXPECT_EQ(cell("B6").value(QStringLiteral("value")).toDouble(-1), 0.0); // null amount: a number 0
    EXPECT_EQ(cell("C6").value(QStringLiteral("value")).toInt(), 7);
    EXPECT_FALSE(cell("A6").value(QStringLiteral("bold")).toBool());

    const QJsonObject widths = first.value(QStringLiteral("widths")).toObject();
    EXPECT_EQ(widths.keys(),
        (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
            QStringLiteral("E"), QStringLiteral("F") }));
    EXPECT_NEAR(widths.value(QStringLiteral("A")).toDouble(), 22, 1); // plus the format's padding

    const QJsonObject other = sheets.at(1).toObject();
    EXPECT_EQ(other.value(QStringLiteral("name")).toString(), QStringLiteral("Q1 Q2"));
    EXPECT_FALSE(other.value(QStringLiteral("rtl")).toBool());
    const QJsonObject otherCells = other.value(QStringLiteral("cells")).toObject();
    EXPECT_EQ(otherCells.value(QStringLiteral("A2")).toObject().value(QStringLiteral("value")).toString(),
        QStringLiteral("second")); // the same sheet, continued below
}

TEST(ExcelExportHelper, SheetNames)
{
    EXPECT_EQ(sanitizeSheetName(QString(40, QLatin1Char('x'))), QString(31, QLatin1Char('x')));
    EXPECT_EQ(sanitizeSheetName(QString(31, QLatin1Char('x'))), QString(31, QLatin1Char('x')));
    EXPECT_EQ(sanitizeSheetName(QStringLiteral("Q1/Q2")), QStringLiteral("Q1 Q2"));
    EXPECT_EQ(sanitizeSheetName(QStringLiteral("[]")), QStringLiteral("Sheet"));
    EXPECT_EQ(sanitizeSheetName(QStringLiteral("   ")), QStringLiteral("Sheet"));
    xlsx::Workbook book = createWorkbook(QStringLiteral("Sheet1"), false);
    EXPECT_EQ(book.sheets().size(), 1u);
    EXPECT_EQ(book.first().name(), QStringLiteral("Sheet1"));
}

TEST(ExcelExportHelper, FileNamesAndDates)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0));
    const QDateTime end(QDate(2024, 5, 31), QTime(23, 59, 59, 999));
    EXPECT_EQ(buildFileName(QStringLiteral("Sales: May"), start, end),
        QStringLiteral("Sales_May_2024-05-01_2024-05-31.xlsx"));
    EXPECT_EQ(buildFileName(QStringLiteral("Sales: May")), QStringLiteral("Sales_May.xlsx"));
    EXPECT_EQ(buildFileName(QString()), QStringLiteral("export.xlsx"));
    EXPECT_EQ(buildFileName(QStringLiteral("../../x")), QStringLiteral("x.xlsx"));
    EXPECT_EQ(dateCell(QDateTime(QDate(2024, 3, 5), QTime(14, 7))).value,
        xlsx::Cell { QStringLiteral("05/03/2024") }.value);
    EXPECT_EQ(dateCell(std::nullopt).value, xlsx::Cell { QString() }.value);
    EXPECT_EQ(rangeCell(start, end).value, xlsx::Cell { QStringLiteral("01/05/2024 - 31/05/2024") }.value);
    EXPECT_EQ(quantity(std::nullopt).value, xlsx::Cell { 0.0 }.value);
}

class ScriptedDialogs : public FileDialogService {
public:
    std::optional<QString> answer;
    std::vector<SaveRequest> requests;
    QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) override
    {
        requests.push_back(request);
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
};

struct RecordingExports : ExportRecorder {
    std::vector<std::pair<QString, QString>> logged;
    void logExport(const QString &format, const QString &name) override { logged.emplace_back(format, name); }
};

TEST(ExcelExportHelper, SaveLogsOnlyWhatWasSaved)
{
    test::TestRegistry registry;
    ScriptedDialogs dialogs;
    xlsx::Workbook book = createWorkbook(QStringLiteral("Report"), false);
    addTitle(book.first(), QStringLiteral("x"));

    // No recorder registered: the save still succeeds.
    dialogs.answer = QStringLiteral("/home/u/r.xlsx");
    EXPECT_EQ(test::await(save(dialogs, book, QStringLiteral("r.xlsx"))), QStringLiteral("/home/u/r.xlsx"));

    auto recorder = std::make_shared<RecordingExports>();
    registry.registry().registerSingleton<ExportRecorder>(recorder);
    dialogs.answer.reset();
    EXPECT_EQ(test::await(save(dialogs, book, QStringLiteral("r.xlsx"))), std::nullopt);
    EXPECT_TRUE(recorder->logged.empty());

    dialogs.answer = QStringLiteral("/home/u/r.xlsx");
    test::await(save(dialogs, book, QStringLiteral("r.xlsx")));
    ASSERT_EQ(recorder->logged.size(), 1u);
    EXPECT_EQ(recorder->logged[0], std::make_pair(QStringLiteral("excel"), QStringLiteral("r.xlsx")));
    EXPECT_EQ(dialogs.requests.back().extensions, QStringList { QStringLiteral("xlsx") });
    EXPECT_TRUE(dialogs.requests.back().bytes.startsWith("PK"));
}

} // namespace
