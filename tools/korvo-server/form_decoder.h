#pragma once

#include "api_types.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::server::form_decoder {

struct Upload {
    QString storedName; // random, with the part's file name extension when it is plain
    QByteArray bytes;
};

struct Form {
    Json fields = Json::object(); // "items[0][qty]" style names rebuilt into nested JSON
    QString methodOverride; // the "_method" field, upper-case; empty when absent
    std::vector<Upload> uploads; // their fields hold "uploads/<stored name>"
};

// Reads a multipart/form-data body; none when it is not a well-formed form. File parts are
// kept in memory until `save` writes them, so only an accepted write leaves files behind.
std::optional<Form> decode(const QByteArray &contentType, const QByteArray &body);
bool save(const Form &form, const QString &uploadDir);

// "a[0][b]" -> ["a", "0", "b"]; none for a malformed name.
std::optional<QStringList> splitFieldName(const QString &name);

} // namespace korvo::server::form_decoder
