#pragma once

#include "core/errors/korvo_exception.h"

#include <vector>

namespace korvo::db {

// One failing column of a write check, under its field name.
struct ColumnFailure {
    QString field;
    QString message;

    bool operator==(const ColumnFailure &) const = default;
};

struct VerificationResult {
    std::vector<ColumnFailure> failures;

    bool isValid() const { return failures.empty(); }
};

// A write refused by the checks before any SQL ran. The message names every failing field;
// the user reads "unexpected_error", since screens check their fields before they write.
class InvalidDataException : public KorvoException {
public:
    InvalidDataException(const QString &instanceText, std::vector<ColumnFailure> failures)
        : KorvoException(QStringLiteral("unexpected_error"), {}, compose(instanceText, failures))
        , m_message(compose(instanceText, failures))
        , m_failures(std::move(failures))
    {
    }

    const QString &message() const { return m_message; }
    const std::vector<ColumnFailure> &failures() const { return m_failures; }

    static QString compose(const QString &instanceText, const std::vector<ColumnFailure> &failures)
    {
        QString text = QStringLiteral("Sorry, ") + instanceText
            + QStringLiteral(" cannot be used for that because: \n");
        for (const auto &f : failures) {
            text += QStringLiteral("• ") + f.field + QStringLiteral(": ") + f.message + QLatin1Char('\n');
        }
        return text;
    }

private:
    QString m_message;
    std::vector<ColumnFailure> m_failures;
};

// A result row that cannot become a row object (NULL in a NOT NULL column).
class RowReadException : public KorvoException {
public:
    explicit RowReadException(const QString &message)
        : KorvoException(QStringLiteral("unexpected_error"), {}, message)
    {
    }
};

} // namespace korvo::db
