#pragma once

#include "core/network/remote_failures.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvo::ApiErrorMessage {

// Error answers carry a headline under "message", "error", "detail" or "title" and field errors
// under "errors" (an object, array or text of any depth). A body is read as JSON when it parses,
// else as text; an empty body is no body.

// One readable text, never empty: the headline and the field lines, else the raw body (cut to
// 500 characters), followed by " (HTTP status)"; "HTTP status" or "Unknown server error" when
// the body says nothing.
QString from(const QByteArray &body, std::optional<int> status = std::nullopt);
// The same text, or none when the body holds no headline, no field error and no raw text.
std::optional<QString> tryFrom(const QByteArray &body, std::optional<int> status = std::nullopt);
// Field path ("items.0.qty") → its messages, in the server's order; empty unless the body is
// a JSON object.
ValidationException::FieldErrors fieldErrors(const QByteArray &body);
// "• path: message" lines ("• message" for the empty path), joined with line breaks.
QString describe(const ValidationException::FieldErrors &fieldErrors);
// The body's "message" when it is a text with more than blanks, trimmed.
std::optional<QString> messageOf(const QByteArray &body);

} // namespace korvo::ApiErrorMessage
