#include "credentials.h"

#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace korvo::server::credentials {
namespace {
namespace credentials_impl {

constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
            EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(out.data()))
        != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1) {
        throw std::runtime_error("no secure random bytes");
    }
    return out;
}

} // namespace credentials_impl
} // namespace

QString hashPassword(const QString &password)
{
    const QByteArray salt = credentials_impl::randomBytes(credentials_impl::kSaltBytes);
    const QByteArray hash = credentials_impl::pbkdf2(password.toUtf8(), salt, credentials_impl::kIterations);
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(credentials_impl::kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2_sha256")) {
        return false;
    }
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1) {
        return false;
    }
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.size() != credentials_impl::kHashBytes) {
        return false;
    }
    const QByteArray actual = credentials_impl::pbkdf2(password.toUtf8(), salt, iterations);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(expected.size())) == 0;
}

QString randomHex(int bytes)
{
    return QString::fromLatin1(credentials_impl::randomBytes(bytes).toHex());
}

QString sha256Hex(const QByteArray &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

} // namespace korvo::server::credentials
