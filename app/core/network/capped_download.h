#pragma once

#include "core/network/reply_watch.h"

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace korvo {

class Delay;

struct CappedDownloadLimits {
    qint64 maxBytes = 10 * 1024 * 1024;
    std::chrono::milliseconds overall { 45000 };
    PhaseTimeouts timeouts { .connect = std::chrono::seconds(30),
        .send = std::chrono::seconds(30),
        .receive = std::chrono::seconds(20) };
};

// Fetches a file of unknown size (in practice a picture) into memory, or nothing: a failed
// connection, a status other than 2xx, an empty body, a body over the cap (refused on its
// declared length before reading, or as soon as the received bytes pass it) and a download
// still running at the overall deadline all give nothing. `network` is a plain manager, not the
// API client: no token or device header goes out with a picture request.
QCoro::Task<std::optional<QByteArray>> downloadCapped(
    QNetworkAccessManager &network, QUrl url, std::shared_ptr<Delay> delay, CappedDownloadLimits limits = {});

} // namespace korvo
