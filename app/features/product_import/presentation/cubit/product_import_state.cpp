#include "features/product_import/presentation/cubit/product_import_state.h"

#include "core/localisation/translator.h"

#include <algorithm>

namespace korvo {

ImportNoteText sellingPriceNote(const ProductImportState &state)
{
    const auto mapped = std::find_if(state.mapping.cbegin(), state.mapping.cend(),
        [](const ColumnTarget &target) { return target.field == ImportField::sellingPrice; });
    const ImportTable *table = state.table();
    if (mapped != state.mapping.cend() && table) {
        const qsizetype column = mapped - state.mapping.cbegin();
        if (column < table->headers.size()) {
            return { ImportTone::neutral,
                l10n::textNamed(QStringLiteral("product_import.reference.selling_column"),
                    { { QStringLiteral("column"), table->headers.at(column) } }) };
        }
    }
    return { ImportTone::warning, l10n::text(QStringLiteral("product_import.reference.no_selling_column")) };
}

} // namespace korvo
