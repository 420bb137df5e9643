#include "core/network/api_client.h"
#include "core/sync/push/sync_queue.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace korvo::sync {

namespace {
namespace sync_queue_requests_cpp {

using Json = nlohmann::ordered_json;

constexpr int kLoggedBodyChars = 500;
constexpr auto kServerFirstTimeout = std::chrono::seconds(120);

const QStringList &uploadFolders()
{
    static const QStringList folders = { QStringLiteral("pending_uploads"), QStringLiteral("product_images"),
        QStringLiteral("attachments") };
    return folders;
}

// The file name extension of a data URL's type or a path, without the dot; empty when none.
QString extensionOf(const QString &value)
{
    if (value.startsWith(QLatin1String("data:"))) {
        const qsizetype end = value.indexOf(QRegularExpression(QStringLiteral("[;,]")));
        const QString type = value.mid(5, end < 0 ? -1 : end - 5).toLower();
        const qsizetype slash = type.indexOf(u'/');
        if (slash < 0) {
            return {};
        }
        QString sub = type.mid(slash + 1);
        if (sub == u"jpeg") {
            return QStringLiteral("jpg");
        }
        if (sub == u"svg+xml") {
            return QStringLiteral("svg");
        }
        static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,8}$"));
        return plain.match(sub).hasMatch() ? sub : QString();
    }
    const QString suffix = QFileInfo(value).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,8}$"));
    return plain.match(suffix).hasMatch() ? suffix : QString();
}

// Sets a form field, replacing one of the same name in its place.
void setField(QList<QPair<QString, QString>> &fields, const QString &key, const QString &value)
{
    for (auto &field : fields) {
        if (field.first == key) {
            field.second = value;
            return;
        }
    }
    fields.append({ key, value });
}

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

QString cutForLog(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    return text.size() > kLoggedBodyChars ? text.left(kLoggedBodyChars) + QStringLiteral("…") : text;
}

QString rowName(const db::PendingSync &row)
{
    return row.entityType + u'#' + row.localId;
}

} // namespace sync_queue_requests_cpp
} // namespace

QString QueuedUpload::describe() const
{
    if (bytes) {
        return field + QStringLiteral(" (") + QString::number(bytes->size())
            + QStringLiteral(" bytes inline)");
    }
    return field + QStringLiteral(" (") + path.value_or(QString()) + u')';
}

bool UploadPathResolver::isInside(const QString &path, const QString &root)
{
    if (root.isEmpty()) {
        return false;
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty()) {
        return false;
    }
    return canonical.startsWith(canonicalRoot + u'/');
}

std::optional<QString> UploadPathResolver::resolve(const QString &storedPath, const QString &supportDir)
{
    using namespace sync_queue_requests_cpp;
    if (storedPath.isEmpty() || supportDir.isEmpty()) {
        return std::nullopt;
    }
    // Another scheme ("file:", "http:", "content:") never names one of our files; a Windows
    // drive letter is a path, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(storedPath).hasMatch()) {
        return std::nullopt;
    }
    const QStringList segments
        = storedPath.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    if (segments.contains(QStringLiteral(".."))) {
        return std::nullopt;
    }
    if (QFileInfo(storedPath).isAbsolute() && QFileInfo(storedPath).isFile()
        && isInside(storedPath, supportDir)) {
        return QFileInfo(storedPath).canonicalFilePath();
    }
    qsizetype anchor = -1;
    for (qsizetype i = segments.size() - 1; i >= 0; --i) {
        if (uploadFolders().contains(segments[i])) {
            anchor = i;
            break;
        }
    }
    if (anchor < 0) {
        return std::nullopt;
    }
    const QString rerooted = QDir(supportDir).filePath(segments.mid(anchor).join(u'/'));
    if (QFileInfo(rerooted).isFile() && isInside(rerooted, supportDir)) {
        return QFileInfo(rerooted).canonicalFilePath();
    }
    return std::nullopt;
}

QString SyncQueue::resolveEndpoint(const db::PendingSync &row)
{
    static const QStringList asQueued = { QStringLiteral("/auth/profile"),
        QStringLiteral("/notifications/read-all"), QStringLiteral("/notifications/read") };
    if (asQueued.contains(row.endpoint)) {
        return row.endpoint;
    }
    const QString id = row.serverId && !row.serverId->isEmpty() ? *row.serverId : row.localId;
    // Ids go into the path one segment each, encoded.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(id));
    if (row.endpoint.contains(QLatin1String("{id}"))) {
        QString path = row.endpoint;
        return path.replace(QLatin1String("{id}"), segment);
    }
    if (row.operation == u"update" || row.operation == u"delete") {
        return row.endpoint + u'/' + segment;
    }
    return row.endpoint;
}

HttpHeaders SyncQueue::idempotencyHeaders(const db::PendingSync &row)
{
    const QString method = row.httpMethod.toUpper();
    if ((method != u"POST" && method != u"PATCH") || row.id <= 0) {
        return {};
    }
    const qint64 createdMs = row.createdAt.toMSecsSinceEpoch();
    return { { QByteArray("Idempotency-Key"),
        QByteArray::number(row.id) + '-' + QByteArray::number(createdMs) } };
}

std::optional<std::chrono::milliseconds> SyncQueue::timeoutFor(const db::PendingSync &row)
{
    if (row.payload.contains(QLatin1String("_q_server_first"))) {
        return sync_queue_requests_cpp::kServerFirstTimeout;
    }
    return std::nullopt;
}

PushAnswer SyncQueue::asMap(const HttpAnswer &answer)
{
    PushAnswer out;
    out.status = answer.status;
    out.headers = answer.headers;
    out.bodyForLog = sync_queue_requests_cpp::cutForLog(answer.body);
    Json body = Json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
    if (body.is_object()) {
        out.body = std::move(body);
    }
    return out;
}

void SyncQueue::flattenField(QList<QPair<QString, QString>> &fields, const QString &key, const Json &value)
{
    using namespace sync_queue_requests_cpp;
    if (value.is_null()) {
        setField(fields, key, QString());
    } else if (value.is_array()) {
        if (value.empty()) {
            setField(fields, key, QString());
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            flattenField(fields, key + u'[' + QString::number(i) + u']', value[i]);
        }
    } else if (value.is_object()) {
        if (value.empty()) {
            setField(fields, key, QString());
        }
        for (const auto &[name, item] : value.items()) {
            flattenField(fields, key + u'[' + QString::fromStdString(name) + u']', item);
        }
    } else if (value.is_boolean()) {
        setField(fields, key, value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        setField(fields, key, textOf(value));
    }
}

std::optional<QByteArray> SyncQueue::decodeDataUrl(const QString &text)
{
    if (!text.startsWith(QLatin1String("data:"))) {
        return std::nullopt;
    }
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) {
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        text.mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        qDebug().noquote() << "SyncQueue: bad data URL image, skipping upload — invalid Base64";
        return std::nullopt;
    }
    return *decoded;
}

std::vector<QueuedUpload> SyncQueue::collectUploads(Json &body) const
{
    using namespace sync_queue_requests_cpp;
    QList<QPair<QString, QString>> wanted;
    const auto take = [&body](const char *key) {
        Json value;
        if (const auto it = body.find(key); it != body.end()) {
            value = std::move(*it);
            body.erase(key);
        }
        return value;
    };
    const Json path = take("_image_path");
    const Json field = take("_image_field");
    if (path.is_string() && !path.get<std::string>().empty()) {
        setField(wanted,
            field.is_string() ? QString::fromStdString(field.get<std::string>()) : QStringLiteral("image"),
            QString::fromStdString(path.get<std::string>()));
    }
    const Json images = take("_images");
    if (images.is_object()) {
        for (const auto &[name, value] : images.items()) {
            const QString text = value.is_null() ? QString() : textOf(value);
            if (!text.isEmpty()) {
                setField(wanted, QString::fromStdString(name), text);
            }
        }
    }
    std::vector<QueuedUpload> uploads;
    for (const auto &[name, value] : wanted) {
        QueuedUpload upload;
        upload.field = name;
        upload.extension = extensionOf(value);
        if (upload.extension.isEmpty()) {
            upload.extension = QStringLiteral("jpg");
        }
        if (value.startsWith(QLatin1String("data:"))) {
            upload.bytes = decodeDataUrl(value);
            if (!upload.bytes) {
                continue;
            }
        } else {
            upload.path = UploadPathResolver::resolve(value, m_supportDir);
            if (!upload.path) {
                continue;
            }
        }
        uploads.push_back(std::move(upload));
    }
    return uploads;
}

void SyncQueue::discardPendingUpload(const std::optional<QString> &path) const
{
    if (!path || !QFileInfo(*path).isFile()) {
        return;
    }
    if (!UploadPathResolver::isInside(
            *path, QDir(m_supportDir).filePath(QStringLiteral("pending_uploads")))) {
        return;
    }
    QFile file(*path);
    if (!file.remove()) {
        qDebug().noquote() << QStringLiteral("SyncQueue: could not delete pending upload %1 — %2")
                                  .arg(*path, file.errorString());
    }
}

QCoro::Task<PushAnswer> SyncQueue::sendRequest(db::PendingSync row, QString path)
{
    using namespace sync_queue_requests_cpp;
    HttpRequest request;
    request.path = path;
    request.receiveTimeout = timeoutFor(row);
    const QString method = row.httpMethod.toUpper();
    if (method == u"DELETE") {
        request.method = "DELETE";
        auto sending = m_client.send(std::move(request));
        const HttpAnswer answer = co_await std::move(sending);
        co_return asMap(answer);
    }

    Json body = Json::parse(row.payload.toStdString(), nullptr, false);
    if (!body.is_object()) {
        throw PayloadFormatError("payload is not a JSON object");
    }
    for (auto it = body.begin(); it != body.end();) {
        if (db::SyncDao::isQueueMarker(QString::fromStdString(it.key()))) {
            it = body.erase(it);
        } else {
            ++it;
        }
    }
    const std::vector<QueuedUpload> uploads = collectUploads(body);
    request.headers = idempotencyHeaders(row);
    if (uploads.empty()) {
        request.method = method.toLatin1();
        request.body = QByteArray::fromStdString(body.dump());
        auto sending = m_client.send(std::move(request));
        const HttpAnswer answer = co_await std::move(sending);
        co_return asMap(answer);
    }

    QList<QPair<QString, QString>> fields;
    for (const auto &[key, value] : body.items()) {
        flattenField(fields, QString::fromStdString(key), value);
    }
    if (method != u"POST") {
        setField(fields, QStringLiteral("_method"), method);
    }
    QList<FormPart> form;
    QStringList names;
    for (const auto &[name, value] : fields) {
        const bool replacedByFile = std::any_of(
            uploads.cbegin(), uploads.cend(), [&name](const QueuedUpload &u) { return u.field == name; });
        if (!replacedByFile) {
            form.append(FormPart { name, value.toUtf8(), false, {}, {} });
            names.append(name);
        }
    }
    QStringList described;
    for (const QueuedUpload &upload : uploads) {
        FormPart part;
        part.name = upload.field;
        part.isFile = true;
        part.fileName = upload.extension.isEmpty() ? upload.field : upload.field + u'.' + upload.extension;
        if (upload.bytes) {
            part.value = *upload.bytes;
        } else {
            part.filePath = *upload.path;
        }
        form.append(part);
        names.append(upload.field);
        described.append(upload.describe());
    }
    qDebug().noquote() << QStringLiteral("SyncQueue: uploading %1 for %2 → POST %3, fields: %4")
                              .arg(described.join(QStringLiteral(", ")), rowName(row), path,
                                  names.join(QStringLiteral(", ")));
    request.method = "POST";
    request.form = std::move(form);
    HttpAnswer answer;
    try {
        auto sending = m_client.send(std::move(request));
        answer = co_await std::move(sending);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("SyncQueue: multipart upload threw for %1 — %2")
                                  .arg(rowName(row), QString::fromUtf8(error.what()));
        throw;
    }
    PushAnswer result = asMap(answer);
    qDebug().noquote() << QStringLiteral("SyncQueue: multipart response %1 for %2 — %3")
                              .arg(QString::number(result.status), rowName(row), result.bodyForLog);
    if (result.isSuccess() && result.body) {
        const Json status = result.body->value("status", Json());
        const bool refused = status.is_string() && (status == "error" || status == "fail");
        if (!refused) {
            for (const QueuedUpload &upload : uploads) {
                discardPendingUpload(upload.path);
            }
        }
    }
    co_return result;
}

} // namespace korvo::sync
