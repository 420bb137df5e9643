#include "whats_new_routes.h"

#include "route_table.h"

#include <QDir>
#include <QFile>

namespace korvo::server::whats_new_routes {

namespace {
namespace whats_new_routes_impl {

Json announcement(int id, const char *icon, const char *color, const char *publishedAt, Json title, Json body)
{
    Json item = Json::object();
    item["id"] = id;
    item["icon"] = icon;
    item["color"] = color;
    item["title"] = std::move(title);
    item["body"] = std::move(body);
    item["published_at"] = publishedAt;
    return item;
}

Json builtIn()
{
    Json list = Json::array();
    list.push_back(announcement(3, "sync", "teal", "2026-12-01T09:00:00Z",
        Json { { "en", "Work offline, sync later" }, { "fr", "Travaillez hors ligne" },
            { "ar", "اعمل دون اتصال" } },
        Json { { "en", "Sales made offline are sent as soon as the connection returns." },
            { "fr", "Les ventes hors ligne partent dès le retour de la connexion." },
            { "ar", "تُرسل المبيعات عند عودة الاتصال." } }));
    list.push_back(announcement(2, "chart", "blue", "2026-11-15T09:00:00Z",
        Json { { "en", "A new dashboard" }, { "fr", "Un nouveau tableau de bord" }, { "ar", "لوحة جديدة" } },
        Json { { "en", "Today's figures, chart and alerts on one page." },
            { "fr", "Les chiffres du jour, le graphique et les alertes sur une page." },
            { "ar", "أرقام اليوم والرسم والتنبيهات في صفحة واحدة." } }));
    list.push_back(announcement(1, "label", "gold", "2026-11-01T09:00:00Z",
        Json { { "en", "Label printing" }, { "fr", "Impression d'étiquettes" }, { "ar", "طباعة الملصقات" } },
        Json { { "en", "Print shelf labels with barcodes from any product." },
            { "fr", "Imprimez des étiquettes avec code-barres depuis chaque produit." },
            { "ar", "اطبع ملصقات بالباركود من أي منتج." } }));
    return list;
}

ApiResponse list(const QString &dataDir)
{
    QFile file(QDir(dataDir).filePath(QStringLiteral("whats-new.json")));
    if (!file.exists())
        return ok(builtIn());
    if (!file.open(QIODevice::ReadOnly))
        return fail(500, QStringLiteral("The announcements cannot be read."));
    Json items = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!items.is_array())
        return fail(500, QStringLiteral("The announcements file is not a JSON array."));
    return ok(std::move(items));
}

} // namespace whats_new_routes_impl
} // namespace

void addRoutes(RouteTable &routes, QString dataDir)
{
    routes.add(
        "GET", QStringLiteral("/whats-new"),
        [dataDir = std::move(dataDir)](const ApiRequest &) { return whats_new_routes_impl::list(dataDir); },
        RouteTable::Access::Public);
}

} // namespace korvo::server::whats_new_routes
