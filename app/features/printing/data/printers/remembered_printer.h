#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class PreferenceStore;
}

namespace korvo::printing {

// A printer remembered across runs under two keys: how it is reached and the name shown.
struct RememberedPrinter {
    QString idKey;
    QString nameKey;

    std::optional<QString> id(const PreferenceStore &store) const;
    std::optional<QString> name(const PreferenceStore &store) const;
    // True when both reached storage (memory holds them either way).
    QCoro::Task<bool> remember(PreferenceStore &store, QString id, QString name) const;
    QCoro::Task<bool> forget(PreferenceStore &store) const;
};

} // namespace korvo::printing
