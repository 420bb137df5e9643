#pragma once

#include "api_types.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvo::server::form_decoder {

struct Form {
    Json fields = Json::object(); // "items[0][qty]" style names rebuilt into nested JSON
    QString methodOverride; // the "_method" field, upper-case; empty when absent
};

// Reads a multipart/form-data body. File parts are written under `uploadDir` and their field
// holds "uploads/<stored name>". None when the body is not a well-formed form.
std::optional<Form> decode(const QByteArray &contentType, const QByteArray &body, const QString &uploadDir);

// "a[0][b]" -> ["a", "0", "b"]; none for a malformed name.
std::optional<QStringList> splitFieldName(const QString &name);

} // namespace korvo::server::form_decoder
