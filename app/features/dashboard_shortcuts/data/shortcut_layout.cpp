#include "features/dashboard_shortcuts/data/shortcut_layout.h"

#include "core/settings/preference_store.h"

#include <nlohmann/json.hpp>

namespace korvo::shortcuts {

namespace {
namespace shortcut_layout_cpp {

using Json = nlohmann::ordered_json;

QString textOf(const Json &value)
{
    const auto &text = value.get_ref<const std::string &>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace shortcut_layout_cpp
} // namespace

std::optional<ShortcutLayout> ShortcutLayout::decode(const std::optional<QString> &text)
{
    using namespace shortcut_layout_cpp;
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    const Json root = Json::parse(utf8(*text), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return std::nullopt;
    }
    const auto ids = root.find("ids");
    if (ids == root.end() || !ids->is_array()) {
        return std::nullopt;
    }
    ShortcutLayout layout;
    for (const Json &element : *ids) {
        if (element.is_string()) {
            const QString id = textOf(element);
            if (!layout.ids.contains(id)) {
                layout.ids.append(id);
            }
        }
    }
    const auto seen = root.find("seen");
    if (seen != root.end() && seen->is_array()) {
        for (const Json &element : *seen) {
            if (element.is_string()) {
                layout.seen.insert(textOf(element));
            }
        }
    }
    return layout;
}

QString ShortcutLayout::encode() const
{
    using namespace shortcut_layout_cpp;
    Json root = Json::object();
    root["v"] = 1;
    Json idList = Json::array();
    for (const QString &id : ids) {
        idList.push_back(utf8(id));
    }
    root["ids"] = std::move(idList);
    // std::set keeps QString order (UTF-16 units), the plain text order.
    Json seenList = Json::array();
    for (const QString &id : seen) {
        seenList.push_back(utf8(id));
    }
    root["seen"] = std::move(seenList);
    return QString::fromStdString(root.dump());
}

QStringList mergeVisibleOrder(const QStringList &full, const QStringList &newOrder)
{
    QStringList merged;
    merged.reserve(full.size());
    qsizetype next = 0;
    for (const QString &id : full) {
        if (newOrder.contains(id) && next < newOrder.size()) {
            merged.append(newOrder.at(next++));
        } else {
            merged.append(id);
        }
    }
    return merged;
}

const QString ShortcutLayoutStore::kUserIdKey = QStringLiteral("loggedInUserId");

ShortcutLayoutStore::ShortcutLayoutStore(PreferenceStore &store)
    : m_store(store)
{
}

QString ShortcutLayoutStore::keyFor(ShortcutSurface surface) const
{
    const qint64 userId = m_store.getInt64(kUserIdKey).value_or(0);
    return surfacePrefix(surface) + QString::number(userId);
}

std::optional<ShortcutLayout> ShortcutLayoutStore::load(ShortcutSurface surface) const
{
    return ShortcutLayout::decode(m_store.getString(keyFor(surface)));
}

QCoro::Task<bool> ShortcutLayoutStore::save(ShortcutLayout layout, ShortcutSurface surface)
{
    auto task = m_store.setString(keyFor(surface), layout.encode());
    co_return co_await std::move(task);
}

QCoro::Task<bool> ShortcutLayoutStore::reset(ShortcutSurface surface)
{
    auto task = m_store.remove(keyFor(surface));
    co_return co_await std::move(task);
}

} // namespace korvo::shortcuts
