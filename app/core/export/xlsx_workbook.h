#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace korvo::xlsx {

// The program's own model of a workbook: the xlsx writer writes a file once, at the end, so
// exports build this and encode it in one step.
enum class CellStyle { none, title, header };

struct Cell {
    std::variant<QString, double, qint64> value {};
    CellStyle style = CellStyle::none;
    bool operator==(const Cell &) const = default;
};

class Sheet {
public:
    explicit Sheet(QString name, bool rightToLeft = false)
        : m_name(std::move(name))
        , m_rightToLeft(rightToLeft)
    {
    }

    const QString &name() const { return m_name; }
    void rename(QString name) { m_name = std::move(name); }
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }

    // The index of the next appended row.
    int rowCount() const { return m_rowCount; }
    // Appends a row of cells from column 0; returns its index.
    int appendRow(std::vector<Cell> cells);
    void skipRow() { ++m_rowCount; }
    void setColumnWidth(int column, double width) { m_widths[column] = width; }

    const std::map<int, std::vector<Cell>> &rows() const { return m_rows; }
    const std::map<int, double> &columnWidths() const { return m_widths; }

private:
    QString m_name;
    bool m_rightToLeft;
    int m_rowCount = 0;
    std::map<int, std::vector<Cell>> m_rows;
    std::map<int, double> m_widths;
};

class Workbook {
public:
    Workbook();
    Sheet *find(const QString &name);
    Sheet &add(const QString &name, bool rightToLeft);
    const std::vector<std::unique_ptr<Sheet>> &sheets() const { return m_sheets; }
    Sheet &first() { return *m_sheets.front(); }

    // The xlsx file's bytes; empty when the writer fails.
    QByteArray encode() const;

private:
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

} // namespace korvo::xlsx
