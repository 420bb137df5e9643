#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvo::printing {

// A zip archive written in one go, every entry deflated, in the order given.
struct ZipEntry {
    QString name;
    QByteArray data;
};

QByteArray writeZip(const QList<ZipEntry> &entries);

} // namespace korvo::printing
