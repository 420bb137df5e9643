#pragma once

#include <QString>

namespace korvo::password_hasher {

// Stored form: "pbkdf2-sha256$100000$<16-byte salt hex>$<32-byte key hex>" (PBKDF2-HMAC-SHA-256
// over the UTF-8 bytes, fresh random salt each time).
QString hashUserPassword(const QString &password);

struct Verification {
    bool matches = false;
    // The stored value is an older form: the caller writes hashUserPassword(typed) back at once.
    bool legacy = false;
};
// Current form compared in constant time; the older SHA-256 hex digest and plain text are
// accepted only so they can be rewritten.
Verification verifyUserPassword(const QString &typed, const QString &stored);

// SHA-256 of the UTF-8 bytes in lower-case hex (the older stored form, and the digest kept of
// random tokens).
QString sha256Hex(const QString &text);

} // namespace korvo::password_hasher
