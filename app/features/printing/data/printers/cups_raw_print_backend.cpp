#include "features/printing/data/printers/cups_raw_print_backend.h"

#include <QDebug>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <cups/cups.h>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace korvo::printing {

RawPrintBackend::~RawPrintBackend() = default;

namespace {

// One connection per call: CUPS keeps its default connection per thread, and pool threads vary.
class CupsConnection {
public:
    explicit CupsConnection(const std::optional<QString> &server)
    {
        if (!server) {
            m_http = CUPS_HTTP_DEFAULT;
            m_ok = true;
            return;
        }
        QString host = *server;
        int port = ippPort();
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (!host.startsWith(QLatin1Char('/')) && colon > 0) {
            port = host.mid(colon + 1).toInt();
            host = host.left(colon);
        }
        m_http = httpConnect2(host.toUtf8().constData(), port, nullptr, AF_UNSPEC,
            HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        m_ok = m_http != nullptr;
        m_owned = m_ok;
    }
    ~CupsConnection()
    {
        if (m_owned) {
            httpClose(m_http);
        }
    }
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    bool ok() const { return m_ok; }
    http_t *http() const { return m_http; }

private:
    http_t *m_http = nullptr;
    bool m_ok = false;
    bool m_owned = false;
};

struct CupsListing {
    QStringList names;
    QString error;
};

CupsListing cupsListPrinters(std::optional<QString> server)
{
    CupsConnection connection(server);
    if (!connection.ok()) {
        return { {}, QStringLiteral("no connection to the print server") };
    }
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(connection.http(), &dests);
    CupsListing listing;
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        listing.error = QString::fromUtf8(cupsLastErrorString());
    }
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance) {
            listing.names.append(QString::fromUtf8(dests[i].name));
        }
    }
    cupsFreeDests(count, dests);
    return listing;
}

QString cupsPrintRaw(std::optional<QString> server, QString printer, QByteArray bytes, QString title)
{
    CupsConnection connection(server);
    if (!connection.ok()) {
        return QStringLiteral("no connection to the print server");
    }
    const QByteArray name = printer.toUtf8();
    const QByteArray titleText = title.toUtf8();
    const int job = cupsCreateJob(connection.http(), name.constData(), titleText.constData(), 0, nullptr);
    if (job == 0) {
        return QString::fromUtf8(cupsLastErrorString());
    }
    if (cupsStartDocument(connection.http(), name.constData(), job, titleText.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(connection.http(), name.constData(), job, 0);
        return QString::fromUtf8(cupsLastErrorString());
    }
    if (!bytes.isEmpty()
        && cupsWriteRequestData(connection.http(), bytes.constData(), size_t(bytes.size()))
            != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(connection.http(), name.constData());
        cupsCancelJob2(connection.http(), name.constData(), job, 0);
        return QString::fromUtf8(cupsLastErrorString());
    }
    if (cupsFinishDocument(connection.http(), name.constData()) != IPP_STATUS_OK) {
        return QString::fromUtf8(cupsLastErrorString());
    }
    return {};
}

} // namespace

CupsRawPrintBackend::CupsRawPrintBackend(std::optional<QString> server)
    : m_server(std::move(server))
{
}

QCoro::Task<QStringList> CupsRawPrintBackend::availablePrinters()
{
    QFuture<CupsListing> running = QtConcurrent::run(cupsListPrinters, m_server);
    const CupsListing listing = co_await running;
    if (!listing.error.isEmpty()) {
        throw std::runtime_error(listing.error.toStdString());
    }
    co_return listing.names;
}

QCoro::Task<bool> CupsRawPrintBackend::printRaw(QString printer, QByteArray bytes, QString title)
{
    QFuture<QString> running = QtConcurrent::run(cupsPrintRaw, m_server, printer, bytes, title);
    const QString error = co_await running;
    if (!error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("CupsRawPrintBackend: job refused by ") + printer
                + QStringLiteral(": ") + error;
        co_return false;
    }
    co_return true;
}

} // namespace korvo::printing
