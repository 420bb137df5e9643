#pragma once

#include <QHash>
#include <QString>
#include <QUrlQuery>
#include <any>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace korvo::router {

// How a page enters and leaves. Every kind but the default keeps its state while covered, is
// opaque, is not a full-screen dialog and has no dismissible barrier.
enum class PageKind {
    Default, // the toolkit's own transition
    Fade, // opacity follows the animation
    NoTransition, // shown and removed at once
    SlideUp, // from one page height below
    SlideIn, // from one page width to the right, in either text direction
};

// The motion of one page kind, as plain values the view animates.
struct PageTransition {
    PageKind kind = PageKind::Default;
    int inMs = 0;
    int outMs = 0;
    // Where the page starts, in page sizes (1, 0 is one width to the right).
    double beginX = 0;
    double beginY = 0;
    bool fades = false;
    bool operator==(const PageTransition &) const = default;
};

// `inMs` overrides the kind's entry duration (a slide-up route may ask for 400 ms).
PageTransition transitionOf(PageKind kind, std::optional<int> inMs = std::nullopt);

// What a page builder is given: the location as asked for, the path parameters of the matched
// pattern, the query and the object passed with the navigation.
struct RouterState {
    QString location;
    QString path;
    QString name; // the matched route's name, empty when none
    QHash<QString, QString> pathParameters;
    QUrlQuery query;
    std::any extra;

    QString queryParameter(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
    bool hasQueryParameter(const QString &key) const { return query.hasQueryItem(key); }
    // A whole-number input: decimal digits with an optional sign, else none.
    static std::optional<qint64> parseId(const QString &text);
};

struct GoRoute {
    QString path; // "/customers/:id"
    QString name; // empty: opened by path only
    PageKind kind = PageKind::Default;
    std::optional<int> inMs;
    std::function<QWidget *(const RouterState &)> builder;
};

using RouteList = std::vector<GoRoute>;

// The path parameters when `path` matches `pattern` segment by segment (":name" takes one
// non-empty segment, decoded); none otherwise. A trailing "/" is ignored on both.
std::optional<QHash<QString, QString>> matchPath(const QString &pattern, const QString &path);

// Fills a pattern's parameters; none when one is missing.
std::optional<QString> fillPath(const QString &pattern, const QHash<QString, QString> &parameters);

} // namespace korvo::router
