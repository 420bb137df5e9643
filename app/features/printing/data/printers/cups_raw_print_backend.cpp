#include "features/printing/data/printers/cups_raw_print_backend.h"

#include <QDebug>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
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

struct CupsJobOption {
    QByteArray name;
    QByteArray value;
};

QString cupsPrintDocument(std::optional<QString> server, QString printer, QByteArray bytes, QString title,
    QByteArray format, QList<CupsJobOption> options)
{
    CupsConnection connection(server);
    if (!connection.ok()) {
        return QStringLiteral("no connection to the print server");
    }
    const QByteArray name = printer.toUtf8();
    const QByteArray titleText = title.toUtf8();
    cups_option_t *jobOptions = nullptr;
    int optionCount = 0;
    for (const auto &option : options) {
        optionCount
            = cupsAddOption(option.name.constData(), option.value.constData(), optionCount, &jobOptions);
    }
    const int job
        = cupsCreateJob(connection.http(), name.constData(), titleText.constData(), optionCount, jobOptions);
    cupsFreeOptions(optionCount, jobOptions);
    if (job == 0) {
        return QString::fromUtf8(cupsLastErrorString());
    }
    if (cupsStartDocument(
            connection.http(), name.constData(), job, titleText.constData(), format.constData(), 1)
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

QCoro::Task<bool> cupsJobAccepted(QFuture<QString> running, QString printer)
{
    const QString error = co_await running;
    if (!error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("CupsRawPrintBackend: job refused by ") + printer
                + QStringLiteral(": ") + error;
        co_return false;
    }
    co_return true;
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
    QFuture<QString> running = QtConcurrent::run(cupsPrintDocument, m_server, printer, bytes, title,
        QByteArray(CUPS_FORMAT_RAW), QList<CupsJobOption>());
    return cupsJobAccepted(running, printer);
}

QCoro::Task<bool> CupsRawPrintBackend::printPdf(
    QString printer, QByteArray pdf, QString title, PageFormat format)
{
    // A5 is the only smaller sheet the office formats use.
    const double shortSide = std::min(format.size.width(), format.size.height());
    const QByteArray media = std::abs(shortSide - pdf_points::a5.width()) < 1 ? "A5" : "A4";
    const QList<CupsJobOption> options
        = { { "media", media }, { "orientation-requested", format.isLandscape() ? "4" : "3" } };
    QFuture<QString> running = QtConcurrent::run(
        cupsPrintDocument, m_server, printer, pdf, title, QByteArray(CUPS_FORMAT_PDF), options);
    return cupsJobAccepted(running, printer);
}

} // namespace korvo::printing
