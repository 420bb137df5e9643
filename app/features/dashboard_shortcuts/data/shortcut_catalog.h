#pragma once

#include "core/permissions/write_action.h"
#include "features/main/data/models/dashboard_models.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace korvo::shortcuts {

// The editor lists entries under these sections, in this order.
enum class ShortcutGroup { sales, people, inventory, money, insights, extras };
// "shortcuts_page.group_sales" ...
QString groupTitleKey(ShortcutGroup group);

// The two arrangeable surfaces of the phone dashboard.
enum class ShortcutSurface { home, quickActions };
// The settings key prefix; the layout store appends the user id.
QString surfacePrefix(ShortcutSurface surface);

// Where an entry goes: a named route with its parameters. `guardCode` is set for the few
// entries whose opener checks the right again and shows the no-permission dialog.
struct ShortcutTarget {
    QString routeName;
    QHash<QString, QString> pathParameters;
    std::vector<std::pair<QString, QString>> query;
    QVariantMap extra;
    std::optional<QString> guardCode;

    bool operator==(const ShortcutTarget &) const = default;
};

// Company switches some entries follow; each is the business of its own feature.
enum class ShortcutFlag { branchOrders, loyaltyProgramme, salesRoutes, partners };

// Answers the switches; the feature that owns them registers it. While none is registered, every
// switch reads as off.
class ShortcutFlagSource {
public:
    virtual ~ShortcutFlagSource() = default;
    virtual bool isOn(ShortcutFlag flag) const = 0;
};

// What visibility is decided from. Every input that is missing refuses.
struct ShortcutRules {
    std::function<bool(const QString &code)> has;
    std::function<bool(WriteAction action)> allows;
    // Whether a page answers to the route name; an entry without its page stays hidden.
    std::function<bool(const QString &routeName)> routeRegistered;
    std::function<bool(ShortcutFlag flag)> flag;

    bool holds(const QString &code) const { return has && has(code); }
    bool permits(WriteAction action) const { return allows && allows(action); }
    bool hasRoute(const QString &name) const { return routeRegistered && routeRegistered(name); }
    bool isOn(ShortcutFlag f) const { return flag && flag(f); }
};

// The five create actions shared by the quick-actions sheet and the desktop point of sale.
enum class QuickAction { invoice, collect, paySupplier, expense, product };

struct QuickActionInfo {
    QString id;
    QString glyph;
    QColor color;
    QStringList permissions;
    ShortcutTarget target;
};

const QuickActionInfo &quickActionInfo(QuickAction action);
// "home_quick_actions." followed by the action's id.
QString quickActionTitleKey(QuickAction action);
// Every permission of the action is held. Opening does not check; callers ask this first.
bool quickActionAllowed(QuickAction action, const ShortcutRules &rules);

struct ShortcutEntry {
    QString id;
    QString titleKey;
    ShortcutGroup group = ShortcutGroup::sales;
    // Asked at each query, so a user switch or a permission change shows at once.
    std::function<bool()> isVisible;
    ShortcutTarget target;
    std::optional<QString> iconAsset;
    std::optional<QString> icon;
    std::optional<DashboardStatKey> statKey;
    std::optional<QString> tourId;
    std::optional<QString> hintKey;
    std::optional<QColor> tint;
};

// The fixed list of shortcut entries and the queries that turn saved ids into shown entries.
class ShortcutCatalog {
public:
    static const QStringList kDefaultHome;
    static const QStringList kDefaultQuickActions;

    explicit ShortcutCatalog(std::vector<ShortcutEntry> entries);

    // The program's catalogue: all 49 entries, their visibility read from `rules` at each query.
    static std::vector<ShortcutEntry> standardEntries(std::shared_ptr<const ShortcutRules> rules);
    static const QStringList &defaultsFor(ShortcutSurface surface);

    const std::vector<ShortcutEntry> &entries() const { return m_entries; }
    const ShortcutEntry *byId(const QString &id) const;
    std::set<QString> allIds() const;
    // The ids the user may see now, in catalogue order.
    QStringList availableIds() const;
    // The entries of `ids` in their order; unknown ids are skipped. With `available`, membership
    // decides and the predicates are not asked.
    std::vector<const ShortcutEntry *> visible(
        const QStringList &ids, const std::optional<QStringList> &available = std::nullopt) const;
    std::vector<const ShortcutEntry *> homeEntries(const std::optional<QStringList> &layoutIds) const;
    std::vector<const ShortcutEntry *> entriesFor(const std::optional<QStringList> &layoutIds) const;
    // Entries in catalogue order that are available and not yet in `ids`.
    std::vector<const ShortcutEntry *> addable(const QStringList &ids, const QStringList &available) const;

private:
    std::vector<ShortcutEntry> m_entries;
    QHash<QString, std::size_t> m_byId;
};

} // namespace korvo::shortcuts
