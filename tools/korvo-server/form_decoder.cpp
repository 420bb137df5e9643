#include "form_decoder.h"

#include "credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

bool isIndex(const QString &segment)
{
    bool ok = false;
    const int i = segment.toInt(&ok);
    return ok && i >= 0 && i < 100000;
}

void place(Json &node, const QStringList &path, qsizetype at, Json value)
{
    const QString &segment = path.at(at);
    const bool last = at == path.size() - 1;
    Json *slot = nullptr;
    if (node.is_array() && isIndex(segment)) {
        const auto index = size_t(segment.toInt());
        while (node.size() <= index) {
            node.push_back(nullptr);
        }
        slot = &node[index];
    } else {
        if (!node.is_object()) {
            node = Json::object();
        }
        slot = &node[segment.toStdString()];
    }
    if (last) {
        *slot = std::move(value);
        return;
    }
    if (isIndex(path.at(at + 1))) {
        if (!slot->is_array()) {
            *slot = Json::array();
        }
    } else if (!slot->is_object()) {
        *slot = Json::object();
    }
    place(*slot, path, at + 1, std::move(value));
}

} // namespace form_decoder_impl
} // namespace

std::optional<QStringList> splitFieldName(const QString &name)
{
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

std::optional<Form> decode(const QByteArray &contentType, const QByteArray &body)
{
    using namespace form_decoder_impl;
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray delimiter = "--" + boundary;
    Form form;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) {
        return std::nullopt;
    }
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") {
            break; // closing delimiter
        }
        if (body.mid(pos, 2) != "\r\n") {
            return std::nullopt;
        }
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), pos);
        if (headerEnd < 0 || next < 0 || headerEnd > next) {
            return std::nullopt;
        }
        QByteArray disposition;
        for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
            if (line.trimmed().toLower().startsWith("content-disposition:")) {
                disposition = line.trimmed();
            }
        }
        const QByteArray content = body.mid(headerEnd + 4, next - headerEnd - 4);
        const QString name = QString::fromUtf8(parameter(disposition, "name"));
        const auto path = splitFieldName(name);
        if (name.isEmpty() || !path) {
            return std::nullopt;
        }
        Json value;
        if (disposition.contains("filename=")) {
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
            place(form.fields, *path, 0, std::move(value));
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
    for (const Upload &upload : form.uploads) {
        QFile file(QDir(uploadDir).filePath(upload.storedName));
        if (!file.open(QIODevice::WriteOnly) || file.write(upload.bytes) != upload.bytes.size()) {
            return false;
        }
    }
    return true;
}

} // namespace korvo::server::form_decoder
