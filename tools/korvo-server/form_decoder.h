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

// A field name holds at most this many segments ("items[0][qty]" holds three).
constexpr int kMaxFieldDepth = 16;
// An index may leave at most this many empty places after the last item of its list.
constexpr int kMaxIndexGap = 16;

// Reads a multipart/form-data body; none, with the reason in `error`, when it is not a
// well-formed form: a malformed or too deep field name, an index far past the end of its list,
// field text that is not UTF-8. File parts are kept in memory until `save` writes them, so only
// an accepted write leaves files behind.
std::optional<Form> decode(const QByteArray &contentType, const QByteArray &body, QString *error = nullptr);
// Writes every upload under a temporary name, then renames it; on failure removes what it
// wrote and answers false.
bool save(const Form &form, const QString &uploadDir);
// Removes the saved uploads of a write that did not commit.
void discard(const Form &form, const QString &uploadDir);

// "a[0][b]" -> ["a", "0", "b"]; none for a malformed name or one deeper than kMaxFieldDepth.
std::optional<QStringList> splitFieldName(const QString &name);

} // namespace korvo::server::form_decoder
