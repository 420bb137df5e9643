#include "core/sync/pull/paged_fetch.h"

#include "core/errors/korvo_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_error_message.h"
#include "core/network/http_types.h"
#include "core/network/remote_failures.h"
#include "core/sync/pull/pull_failures.h"

#include <QDebug>
#include <QUrlQuery>
#include <stdexcept>

namespace korvo::sync {

namespace {
namespace paged_fetch_cpp {

void log(const QString &line)
{
    qDebug().noquote() << line;
}

} // namespace paged_fetch_cpp
} // namespace

PagedFetch::PagedFetch(
    ApiClient &client, PullWatermarks &marks, QString logPrefix, std::function<QDateTime()> clock)
    : m_client(client)
    , m_marks(marks)
    , m_prefix(std::move(logPrefix))
    , m_clock(std::move(clock))
{
}

QDateTime PagedFetch::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

std::optional<PagedFetch::Items> PagedFetch::extractItems(const Json &body)
{
    if (!body.is_object() || !body.contains("data")) {
        return std::nullopt;
    }
    const Json &data = body["data"];
    const Json *list = nullptr;
    if (data.is_array()) {
        list = &data;
    } else if (data.is_object() && data.contains("data") && data["data"].is_array()) {
        list = &data["data"];
    } else {
        return std::nullopt;
    }
    Items items;
    for (const Json &element : *list) {
        if (element.is_object()) {
            items.push_back(element);
        }
    }
    return items;
}

std::optional<qint64> PagedFetch::lastPageOf(const Json &body)
{
    if (!body.is_object() || !body.contains("data") || !body["data"].is_object()) {
        return std::nullopt;
    }
    const Json &data = body["data"];
    if (!data.contains("last_page") || !data["last_page"].is_number()) {
        return std::nullopt;
    }
    const Json &last = data["last_page"];
    return last.is_number_integer() ? last.get<qint64>() : qint64(last.get<double>());
}

QCoro::Task<std::optional<PagedFetch::Items>> PagedFetch::fetchAll(
    QString path, Options options, PullOutcome *outcome)
{
    using paged_fetch_cpp::log;
    try {
        auto reading = pages(path, options, outcome);
        co_return co_await std::move(reading);
    } catch (const NoInternetException &) {
        log(m_prefix + QStringLiteral("offline — skipping ") + path);
    } catch (const RequestTimeoutException &) {
        log(m_prefix + QStringLiteral("offline — skipping ") + path);
    } catch (const KorvoException &e) {
        PullFailures::fail(outcome, e.text());
        log(m_prefix + path + QStringLiteral(" HTTP error: ") + e.text());
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        log(m_prefix + path + QStringLiteral(" unexpected error: ") + text);
        PullFailures::fail(outcome, text);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<PagedFetch::Items>> PagedFetch::pages(
    const QString &path, const Options &options, PullOutcome *outcome)
{
    using paged_fetch_cpp::log;
    const QDateTime started = now();
    Items result;
    std::optional<qint64> firstPageCount;
    for (qint64 page = 1;; ++page) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("per_page"), QString::number(options.pageSize));
        query.addQueryItem(QStringLiteral("page"), QString::number(page));
        query.addQueryItem(QStringLiteral("sync"), QStringLiteral("2"));
        if (options.updatedAfter) {
            query.addQueryItem(
                QStringLiteral("updated_after"), QString::number(options.updatedAfter->toSecsSinceEpoch()));
        }
        auto sending = m_client.get(path, query);
        const HttpAnswer answer = co_await std::move(sending);
        const QString where = path + QStringLiteral(" page ") + QString::number(page);
        if (!answer.isSuccess()) {
            log(m_prefix + where + QStringLiteral(" → aborting — ")
                + ApiErrorMessage::from(answer.body, answer.status));
            PullFailures::fail(outcome, QStringLiteral("HTTP %1").arg(answer.status));
            co_return std::nullopt;
        }
        if (page == 1 && options.recordMark) {
            m_marks.record(path, started, answer.headers);
        }
        const QByteArray trimmed = answer.body.trimmed();
        const Json body = trimmed.isEmpty() ? Json(nullptr) : Json::parse(trimmed.toStdString());
        if (body.is_null()) {
            log(m_prefix + where + QStringLiteral(" → empty body — aborting"));
            PullFailures::fail(outcome, QStringLiteral("malformed reply"));
            co_return std::nullopt;
        }
        if (!body.is_object()) {
            throw std::runtime_error("the reply is not a JSON object");
        }
        const std::optional<Items> items = extractItems(body);
        if (!items) {
            log(m_prefix + where + QStringLiteral(" → malformed body — aborting"));
            PullFailures::fail(outcome, QStringLiteral("malformed reply"));
            co_return std::nullopt;
        }
        if (page == 1) {
            firstPageCount = lastPageOf(body);
        }
        if (items->empty()) {
            const qint64 expected = firstPageCount.value_or(1);
            if (page < expected) {
                log(where + QStringLiteral(" of ") + QString::number(expected)
                    + QStringLiteral(" came back empty — aborting"));
                PullFailures::fail(outcome, QStringLiteral("malformed reply"));
                co_return std::nullopt;
            }
            break;
        }
        for (const Json &item : *items) {
            if (item.contains("id") && !item["id"].is_null()) {
                result.push_back(item);
            }
        }
        if (page >= lastPageOf(body).value_or(1)) {
            break;
        }
    }
    co_return result;
}

} // namespace korvo::sync
