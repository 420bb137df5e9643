#include "features/remote_scanner/data/services/scanner_credentials.h"

#include "core/utils/password_hasher.h"

#include <QByteArray>
#include <openssl/rand.h>
#include <stdexcept>

namespace korvo::ScannerCredentials {

QString generateToken()
{
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("ScannerCredentials: no secure random bytes");
    }
    const QByteArray raw(reinterpret_cast<const char *>(bytes), sizeof bytes);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString digest(const QString &token)
{
    return password_hasher::sha256Hex(token);
}

bool matches(const QString &presentedToken, const QString &storedDigest)
{
    const QString presented = digest(presentedToken);
    if (presented.size() != storedDigest.size()) {
        return false;
    }
    char16_t difference = 0;
    for (qsizetype i = 0; i < presented.size(); ++i) {
        difference |= presented.at(i).unicode() ^ storedDigest.at(i).unicode();
    }
    return difference == 0;
}

} // namespace korvo::ScannerCredentials
