#pragma once

#include <QString>

namespace korvo::ScannerCredentials {

// 32 secure random bytes as unpadded base64url: 43 characters of A-Z a-z 0-9 - _. Pairing and
// device tokens alike.
QString generateToken();
// The lower-case hex SHA-256 of a token: random tokens need no slow hash.
QString digest(const QString &token);
// The presented token's digest against the stored one, in time independent of where they differ.
bool matches(const QString &presentedToken, const QString &storedDigest);

} // namespace korvo::ScannerCredentials
