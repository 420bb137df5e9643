#pragma once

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

private:
    std::optional<QString> m_server;
};

} // namespace korvo::printing
