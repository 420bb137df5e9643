#include "router/route.h"

#include <QStringList>
#include <QUrl>

namespace korvo::router {

namespace {
namespace route_cpp {

QStringList segmentsOf(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace route_cpp
} // namespace

PageTransition transitionOf(PageKind kind, std::optional<int> inMs)
{
    PageTransition t;
    t.kind = kind;
    switch (kind) {
    case PageKind::Default:
        // Like the desktop toolkit's own page change: a short fade.
        t.inMs = 300;
        t.outMs = 300;
        t.fades = true;
        break;
    case PageKind::Fade:
        t.inMs = 300;
        t.outMs = 300;
        t.fades = true;
        break;
    case PageKind::NoTransition:
        break;
    case PageKind::SlideUp:
        t.inMs = 500;
        t.outMs = 300;
        t.beginY = 1;
        break;
    case PageKind::SlideIn:
        t.inMs = 300;
        t.outMs = 300;
        t.beginX = 1;
        break;
    }
    if (inMs && kind != PageKind::NoTransition) {
        t.inMs = *inMs;
    }
    return t;
}

std::optional<qint64> RouterState::parseId(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || text.trimmed() != text) {
        return std::nullopt;
    }
    return value;
}

std::optional<QHash<QString, QString>> matchPath(const QString &pattern, const QString &path)
{
    const QStringList want = route_cpp::segmentsOf(pattern);
    const QStringList have = route_cpp::segmentsOf(path);
    if (want.size() != have.size()) {
        return std::nullopt;
    }
    QHash<QString, QString> parameters;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(u':')) {
            parameters.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        } else if (want[i] != have[i]) {
            return std::nullopt;
        }
    }
    return parameters;
}

std::optional<QString> fillPath(const QString &pattern, const QHash<QString, QString> &parameters)
{
    QStringList out;
    for (const QString &segment : route_cpp::segmentsOf(pattern)) {
        if (!segment.startsWith(u':')) {
            out.append(segment);
            continue;
        }
        const auto it = parameters.find(segment.mid(1));
        if (it == parameters.end()) {
            return std::nullopt;
        }
        out.append(QString::fromLatin1(QUrl::toPercentEncoding(*it)));
    }
    return u'/' + out.join(u'/');
}

} // namespace korvo::router
