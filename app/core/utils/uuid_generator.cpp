#include "core/utils/uuid_generator.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace korvo::uuid_generator {

void generateUuidV4Into(char16_t (&out)[36])
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("uuid_generator: secure random source failed");
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char16_t hex[] = u"0123456789abcdef";
    int pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out[pos++] = u'-';
        }
        out[pos++] = hex[bytes[i] >> 4];
        out[pos++] = hex[bytes[i] & 0x0F];
    }
}

QString generateUuidV4()
{
    char16_t text[36];
    generateUuidV4Into(text);
    return QString(reinterpret_cast<const QChar *>(text), 36);
}

} // namespace korvo::uuid_generator
