#pragma once

#include "features/printing/data/printers/page_format.h"
#include "features/printing/data/printers/raw_print_backend.h"

#include <optional>

namespace korvo::printing {

// Raw jobs through CUPS ("application/vnd.cups-raw": the printer gets the bytes untouched).
// The calls block, so they run on the thread pool.
class CupsRawPrintBackend : public RawPrintBackend {
public:
    // The system's server, or `server`: "host:port" or the path of a local socket.
    explicit CupsRawPrintBackend(std::optional<QString> server = std::nullopt);

    QCoro::Task<QStringList> availablePrinters() override;
    QCoro::Task<bool> printRaw(QString printer, QByteArray bytes, QString title) override;
    // A PDF document on the page the format gives (A4 or A5 media, turned when landscape); the
    // system's filters print it.
    QCoro::Task<bool> printPdf(QString printer, QByteArray pdf, QString title, PageFormat format);

private:
    std::optional<QString> m_server;
};

} // namespace korvo::printing
