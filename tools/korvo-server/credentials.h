#pragma once

#include <QByteArray>
#include <QString>

namespace korvo::server::credentials {

// "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random salt.
QString hashPassword(const QString &password);

// Recomputes with the stored salt and iterations and compares in constant time.
bool verifyPassword(const QString &password, const QString &stored);

// Hex text of `bytes` bytes from OpenSSL's secure random source.
QString randomHex(int bytes);

// Sessions are stored by this digest, never by the token itself.
QString sha256Hex(const QByteArray &data);

} // namespace korvo::server::credentials
