#include "core/utils/password_hasher.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace korvo::password_hasher {

namespace {
namespace password_hasher_impl {

constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Refuse absurd counts from a tampered value rather than hang the interface.
constexpr int kMaxIterations = 10000000;
const QString kMarker = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray key(length, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()), iterations,
        EVP_sha256(), length, reinterpret_cast<unsigned char *>(key.data()));
    return ok == 1 ? key : QByteArray();
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && !a.isEmpty()
        && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

bool isLowerHex(const QString &text)
{
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace password_hasher_impl
} // namespace

QString sha256Hex(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<size_t>(bytes.size()),
        digest);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest), SHA256_DIGEST_LENGTH).toHex());
}

QString hashUserPassword(const QString &password)
{
    using namespace password_hasher_impl;
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1) {
        qFatal("password_hasher: no secure random source");
    }
    const QByteArray key = derive(password.toUtf8(), salt, kIterations, kKeyBytes);
    return kMarker + u'$' + QString::number(kIterations) + u'$' + QString::fromLatin1(salt.toHex()) + u'$'
        + QString::fromLatin1(key.toHex());
}

Verification verifyUserPassword(const QString &typed, const QString &stored)
{
    using namespace password_hasher_impl;
    if (stored.isEmpty()) {
        return {};
    }
    if (stored.startsWith(kMarker + u'$')) {
        const QStringList parts = stored.split(u'$');
        if (parts.size() != 4) {
            return {};
        }
        bool ok = false;
        const int iterations = parts.at(1).toInt(&ok);
        const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
        const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
        if (!ok || iterations < 1 || iterations > kMaxIterations || salt.isEmpty() || expected.isEmpty()
            || !isLowerHex(parts.at(2)) || !isLowerHex(parts.at(3))) {
            return {};
        }
        const QByteArray key = derive(typed.toUtf8(), salt, iterations, static_cast<int>(expected.size()));
        return { constantTimeEquals(key, expected), false };
    }
    if (stored.size() == 64 && isLowerHex(stored)) {
        const bool matches = constantTimeEquals(sha256Hex(typed).toLatin1(), stored.toLatin1());
        return { matches, matches };
    }
    const bool matches = constantTimeEquals(typed.toUtf8(), stored.toUtf8());
    return { matches, matches };
}

} // namespace korvo::password_hasher
