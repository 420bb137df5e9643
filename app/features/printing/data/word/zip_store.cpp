#include "features/printing/data/word/zip_store.h"

#include <QtEndian>
#include <stdexcept>
#include <zlib.h>

namespace korvo::printing {

namespace {

QByteArray zipStoreDeflate(const QByteArray &data)
{
    z_stream stream {};
    // Negative window bits: a raw deflate stream, as zip entries hold it.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate init failed");
    }
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    out.truncate(int(written));
    return out;
}

void zipStorePut16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void zipStorePut32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

struct ZipStoreRecord {
    QByteArray name;
    quint32 crc = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 offset = 0;
};

// Fields shared by the local header and the central directory, from "version needed" on.
void zipStoreCommonFields(QByteArray &out, const ZipStoreRecord &record)
{
    zipStorePut16(out, 20); // version needed: deflate
    zipStorePut16(out, 0); // flags
    zipStorePut16(out, 8); // deflate
    zipStorePut16(out, 0); // time 00:00
    zipStorePut16(out, (1 << 5) | 1); // date 1980-01-01: a fixed stamp keeps the bytes reproducible
    zipStorePut32(out, record.crc);
    zipStorePut32(out, record.packedSize);
    zipStorePut32(out, record.size);
    zipStorePut16(out, quint16(record.name.size()));
    zipStorePut16(out, 0); // extra field length
}

} // namespace

QByteArray writeZip(const QList<ZipEntry> &entries)
{
    QByteArray out;
    QList<ZipStoreRecord> records;
    for (const auto &entry : entries) {
        ZipStoreRecord record;
        record.name = entry.name.toUtf8();
        record.crc = quint32(
            crc32(0L, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size())));
        const QByteArray packed = zipStoreDeflate(entry.data);
        record.packedSize = quint32(packed.size());
        record.size = quint32(entry.data.size());
        record.offset = quint32(out.size());
        zipStorePut32(out, 0x04034b50);
        zipStoreCommonFields(out, record);
        out += record.name;
        out += packed;
        records.append(record);
    }
    const auto directoryStart = quint32(out.size());
    for (const auto &record : records) {
        zipStorePut32(out, 0x02014b50);
        zipStorePut16(out, 20); // made by
        zipStoreCommonFields(out, record);
        zipStorePut16(out, 0); // comment length
        zipStorePut16(out, 0); // disk
        zipStorePut16(out, 0); // internal attributes
        zipStorePut32(out, 0); // external attributes
        zipStorePut32(out, record.offset);
        out += record.name;
    }
    const auto directorySize = quint32(out.size()) - directoryStart;
    zipStorePut32(out, 0x06054b50);
    zipStorePut16(out, 0);
    zipStorePut16(out, 0);
    zipStorePut16(out, quint16(records.size()));
    zipStorePut16(out, quint16(records.size()));
    zipStorePut32(out, directorySize);
    zipStorePut32(out, directoryStart);
    zipStorePut16(out, 0);
    return out;
}

} // namespace korvo::printing
