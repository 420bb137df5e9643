#include "form_decoder.h"

#include "credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace korvo::server::form_decoder {
namespace {
namespace form_decoder_impl {

QByteArray parameter(const QByteArray &header, const QByteArray &name)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        if (piece.startsWith(QByteArray(name + '='))) {
            QByteArray value = piece.mid(name.size() + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

// Plain digits only: "+1", " 1" and "1e3" are keys, not indexes.
bool isIndex(const QString &segment)
{
    if (segment.isEmpty() || segment.size() > 9) {
        return false;
    }
    return std::all_of(segment.cbegin(), segment.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// Walks down the path without recursing; false when an index lies too far past its list.
bool place(Json &root, const QStringList &path, Json value)
{
    Json *node = &root;
    for (qsizetype at = 0; at < path.size(); ++at) {
        const QString &segment = path.at(at);
        Json *slot = nullptr;
        if (node->is_array() && isIndex(segment)) {
            const auto index = size_t(segment.toInt());
            if (index > node->size() + kMaxIndexGap) {
                return false;
            }
            while (node->size() <= index) {
                node->push_back(nullptr);
            }
            slot = &(*node)[index];
        } else {
            if (!node->is_object()) {
                *node = Json::object();
            }
            slot = &(*node)[segment.toStdString()];
        }
        if (at == path.size() - 1) {
            *slot = std::move(value);
            return true;
        }
        if (isIndex(path.at(at + 1))) {
            if (!slot->is_array()) {
                *slot = Json::array();
            }
        } else if (!slot->is_object()) {
            *slot = Json::object();
        }
        node = slot;
    }
    return true;
}

} // namespace form_decoder_impl
} // namespace

std::optional<QStringList> splitFieldName(const QString &name)
{
    // Counted before the pattern runs, so a name of a million brackets costs one pass.
    if (name.count(QLatin1Char('[')) >= kMaxFieldDepth) {
        return std::nullopt;
    }
    static const QRegularExpression form(QStringLiteral("^([^\\[\\]]+)((?:\\[[^\\[\\]]*\\])*)$"));
    const auto m = form.match(name);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    QStringList out { m.captured(1) };
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    auto it = bracket.globalMatch(m.captured(2));
    while (it.hasNext()) {
        const QString key = it.next().captured(1);
        if (key.isEmpty()) {
            return std::nullopt;
        }
        out.append(key);
    }
    return out;
}

std::optional<Form> decode(const QByteArray &contentType, const QByteArray &body, QString *error)
{
    using namespace form_decoder_impl;
    const auto refuse = [error](const QString &why) -> std::optional<Form> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    const QString malformed = QStringLiteral("Malformed multipart form.");
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty()) {
        return refuse(malformed);
    }
    const QByteArray delimiter = "--" + boundary;
    Form form;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) {
        return refuse(malformed);
    }
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") {
            break; // closing delimiter
        }
        if (body.mid(pos, 2) != "\r\n") {
            return refuse(malformed);
        }
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), pos);
        if (headerEnd < 0 || next < 0 || headerEnd > next) {
            return refuse(malformed);
        }
        QByteArray disposition;
        for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
            if (line.trimmed().toLower().startsWith("content-disposition:")) {
                disposition = line.trimmed();
            }
        }
        const QByteArray content = body.mid(headerEnd + 4, next - headerEnd - 4);
        const QByteArray rawName = parameter(disposition, "name");
        const bool file = disposition.contains("filename=");
        if (!isUtf8(rawName) || (!file && !isUtf8(content))) {
            return refuse(QStringLiteral("Form fields must be UTF-8 text."));
        }
        const QString name = QString::fromUtf8(rawName);
        const auto path = splitFieldName(name);
        if (name.isEmpty() || !path) {
            return refuse(QStringLiteral("Malformed form field name."));
        }
        Json value;
        if (file) {
            const QString suffix = QFileInfo(QString::fromUtf8(parameter(disposition, "filename"))).suffix();
            static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
            const QString stored = credentials::randomHex(16)
                + (safe.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString());
            form.uploads.push_back({ stored, content });
            value = QString(QStringLiteral("uploads/") + stored).toStdString();
        } else {
            value = content.toStdString();
        }
        if (name == QLatin1String("_method")) {
            form.methodOverride = QString::fromUtf8(content).trimmed().toUpper();
        } else {
            if (!place(form.fields, *path, std::move(value))) {
                return refuse(QStringLiteral("A form list index lies too far past the end of its list."));
            }
        }
        pos = next + 2;
    }
    return form;
}

bool save(const Form &form, const QString &uploadDir)
{
    if (form.uploads.empty()) {
        return true;
    }
    if (!QDir().mkpath(uploadDir)) {
        return false;
    }
    const QDir dir(uploadDir);
    for (size_t i = 0; i < form.uploads.size(); ++i) {
        const Upload &upload = form.uploads[i];
        const QString target = dir.filePath(upload.storedName);
        const QString temporary = target + QStringLiteral(".part");
        QFile file(temporary);
        const bool written = file.open(QIODevice::WriteOnly)
            && file.write(upload.bytes) == upload.bytes.size() && file.flush();
        file.close();
        if (!written || !QFile::rename(temporary, target)) {
            QFile::remove(temporary);
            for (size_t j = 0; j < i; ++j) {
                QFile::remove(dir.filePath(form.uploads[j].storedName));
            }
            return false;
        }
    }
    return true;
}

void discard(const Form &form, const QString &uploadDir)
{
    const QDir dir(uploadDir);
    for (const Upload &upload : form.uploads) {
        QFile::remove(dir.filePath(upload.storedName));
    }
}

} // namespace korvo::server::form_decoder
