#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvo {

// The product fields a spreadsheet column can fill.
enum class ImportField { name, barcode, sku, category, unit, purchasePrice, sellingPrice, quantity };

// What one source column is mapped to; none: the column is ignored.
struct ColumnTarget {
    std::optional<ImportField> field;
    bool operator==(const ColumnTarget &) const = default;
};

// One sheet as read: the header texts and the rows below them.
struct ImportTable {
    QStringList headers;
    std::vector<QStringList> rows;
};

enum class ImportTone { neutral, info, success, warning, error, brand };

// The import wizard's state as the reference step reads it.
struct ProductImportState {
    std::vector<ImportTable> sheets;
    int sheetIndex = 0;
    // One target per source column, in column order.
    std::vector<ColumnTarget> mapping;

    // The current sheet, or none when the index is out of range.
    const ImportTable *table() const
    {
        return sheetIndex >= 0 && sheetIndex < int(sheets.size()) ? &sheets[std::size_t(sheetIndex)]
                                                                  : nullptr;
    }
};

// The reference step's note on where selling prices come from: the mapped column's header, or a
// warning that no column gives them.
struct ImportNoteText {
    ImportTone tone = ImportTone::neutral;
    QString text;
};
ImportNoteText sellingPriceNote(const ProductImportState &state);

} // namespace korvo
