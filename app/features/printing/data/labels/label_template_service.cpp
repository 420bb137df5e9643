#include "features/printing/data/labels/label_template_service.h"

#include "core/localisation/translator.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "features/printing/data/labels/label_template_json.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace korvo::printing {

namespace {
namespace label_template_service_cpp {

using json = nlohmann::ordered_json;

// A shared template is a few kilobytes; anything far beyond is not one.
constexpr qsizetype kMaxSharedText = 256 * 1024;

std::vector<LabelTemplate> decodeList(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString) {
        throw std::invalid_argument("label templates: stored value is not a text");
    }
    const json list = json::parse(stored.toString().toStdString());
    if (!list.is_array()) {
        throw std::invalid_argument("label templates: not an array");
    }
    std::vector<LabelTemplate> out;
    for (const json &entry : list) {
        if (!entry.is_object()) {
            throw std::invalid_argument("label templates: an entry is not an object");
        }
        out.push_back(label_template_json::templateFromJson(entry));
    }
    return out;
}

LabelFieldSpec spec(LabelFieldKind kind, bool visible, int step = 0)
{
    return LabelFieldSpec::ofKind(kind, visible, step);
}

} // namespace label_template_service_cpp
} // namespace

using namespace label_template_service_cpp;
namespace keys = label_template_keys;

LabelTemplateService::LabelTemplateService(
    PreferenceStore &store, std::shared_ptr<Delay> delay, std::function<QString()> newId)
    : m_store(store)
    , m_delay(std::move(delay))
    , m_newId(newId ? std::move(newId) : std::function<QString()>(labelIdStamp))
{
}

LabelTemplate LabelTemplateService::fallback()
{
    LabelTemplate out;
    out.id = QStringLiteral("default");
    out.name = l10n::text(u"label_template_default_name");
    return out;
}

LabelTemplate LabelTemplateService::blank(int widthMm, int heightMm, int gapMm) const
{
    LabelTemplate out;
    out.id = m_newId();
    out.name = l10n::text(u"label_template_new_name");
    out.widthMm = widthMm;
    out.heightMm = heightMm;
    out.gapMm = gapMm;
    return out;
}

LabelTemplate LabelTemplateService::seeded() const
{
    LabelTemplate out;
    out.id = m_newId();
    out.name = l10n::text(u"label_template_default_name");
    out.widthMm
        = std::clamp(m_store.getInt(keys::legacyWidth).value_or(50), 0, label_template_json::kMaxSizeMm);
    out.heightMm
        = std::clamp(m_store.getInt(keys::legacyHeight).value_or(30), 0, label_template_json::kMaxSizeMm);
    out.gapMm = std::clamp(m_store.getInt(keys::legacyGap).value_or(2), 0, label_template_json::kMaxSizeMm);
    out.symbology = labelSymbologyFromName(m_store.getString(keys::legacySymbology));
    out.align = labelAlignFromName(m_store.getString(keys::legacyAlign));
    out.textScale = labelTextScaleFromName(m_store.getString(keys::legacyTextScale));
    out.narrowBarDots = std::clamp(m_store.getInt(keys::legacyNarrowBar).value_or(2), 1, 3);
    return out;
}

QCoro::Task<void> LabelTemplateService::load()
{
    QPointer<LabelTemplateService> self(this);
    std::optional<QVariant> stored;
    bool failed = false;
    try {
        stored = m_store.read(keys::templates);
        m_templates = stored ? decodeList(*stored) : std::vector<LabelTemplate> {};
        m_activeId = m_store.getString(keys::activeId);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("LabelTemplateService: stored label templates are unreadable, "
                                             "kept aside until the next save:")
                           << error.what();
        failed = true;
    }
    if (failed) {
        m_templates = { fallback() };
        m_activeId = QStringLiteral("default");
        m_unreadable = stored;
        co_return;
    }
    m_unreadable.reset();
    if (m_templates.empty()) {
        m_templates = { seeded() };
        m_activeId = m_templates.front().id;
        auto write = writeNow();
        co_await write;
    }
}

LabelTemplate LabelTemplateService::active() const
{
    if (m_activeId) {
        for (const LabelTemplate &value : m_templates) {
            if (value.id == *m_activeId) {
                return value;
            }
        }
    }
    return m_templates.empty() ? fallback() : m_templates.front();
}

void LabelTemplateService::insertOrReplace(const LabelTemplate &value)
{
    std::vector<LabelTemplate> list = m_templates;
    const auto it
        = std::find_if(list.begin(), list.end(), [&](const LabelTemplate &t) { return t.id == value.id; });
    if (it != list.end()) {
        *it = value;
    } else {
        list.push_back(value);
    }
    m_templates = std::move(list);
    if (!m_activeId) {
        m_activeId = value.id;
    }
}

QCoro::Task<void> LabelTemplateService::save(LabelTemplate value)
{
    insertOrReplace(value);
    scheduleWrite();
    co_return;
}

void LabelTemplateService::scheduleWrite()
{
    m_writeScheduled = true;
    startDetached(writeLater(++m_generation), QStringLiteral("LabelTemplateService: scheduled write"));
}

QCoro::Task<void> LabelTemplateService::writeLater(quint64 generation)
{
    QPointer<LabelTemplateService> self(this);
    auto wait = m_delay->waitWhile(kWriteDelay, *this);
    co_await wait;
    // A later save or a flush took this write over.
    if (!self || generation != m_generation || !m_writeScheduled) {
        co_return;
    }
    auto write = writeNow();
    co_await write;
}

QCoro::Task<void> LabelTemplateService::writeNow()
{
    QPointer<LabelTemplateService> self(this);
    m_writeScheduled = false;
    ++m_generation;
    ++m_writing;
    if (m_unreadable) {
        const QVariant unreadable = *m_unreadable;
        m_unreadable.reset();
        qDebug().noquote() << QStringLiteral(
            "LabelTemplateService: the unreadable label templates are kept under")
                           << keys::unreadableBackup;
        auto aside = m_store.write(keys::unreadableBackup, unreadable);
        const bool keptAside = co_await aside;
        if (!self) {
            co_return;
        }
        // Never overwrite the only copy: the list waits for a write that can keep it.
        if (!keptAside) {
            qDebug().noquote() << QStringLiteral("LabelTemplateService: could not set the unreadable label "
                                                 "templates aside; the stored list is left as it is");
            m_unreadable = unreadable;
            if (--m_writing == 0) {
                Q_EMIT writesSettled();
            }
            co_return;
        }
    }
    json list = json::array();
    for (const LabelTemplate &value : m_templates) {
        list.push_back(label_template_json::toJson(value));
    }
    const std::optional<QString> activeId = m_activeId;
    auto writeList = m_store.setString(keys::templates, QString::fromStdString(list.dump()));
    co_await writeList;
    if (activeId) {
        auto writeActive = m_store.setString(keys::activeId, *activeId);
        co_await writeActive;
    }
    if (!self) {
        co_return;
    }
    if (--m_writing == 0) {
        Q_EMIT writesSettled();
    }
}

QCoro::Task<void> LabelTemplateService::flush()
{
    if (m_writeScheduled) {
        auto write = writeNow();
        co_await write;
    } else if (m_writing > 0) {
        co_await qCoro(this, &LabelTemplateService::writesSettled);
    }
}

QCoro::Task<void> LabelTemplateService::setActive(QString id)
{
    if (std::none_of(
            m_templates.begin(), m_templates.end(), [&](const LabelTemplate &t) { return t.id == id; })) {
        co_return;
    }
    m_activeId = id;
    auto write = writeNow();
    co_await write;
}

QCoro::Task<bool> LabelTemplateService::remove(QString id)
{
    if (m_templates.size() < 2) {
        co_return false;
    }
    std::vector<LabelTemplate> list = m_templates;
    std::erase_if(list, [&](const LabelTemplate &t) { return t.id == id; });
    m_templates = std::move(list);
    if (m_activeId == id) {
        m_activeId = m_templates.empty() ? std::nullopt : std::optional(m_templates.front().id);
    }
    auto write = writeNow();
    co_await write;
    co_return true;
}

QCoro::Task<LabelTemplate> LabelTemplateService::duplicate(LabelTemplate value)
{
    LabelTemplate copy = value;
    copy.id = m_newId();
    copy.name = value.name + QStringLiteral(" (") + l10n::text(u"label_template_copy") + u')';
    insertOrReplace(copy);
    auto write = writeNow();
    co_await write;
    co_return copy;
}

namespace label_template_transfer {

QString encode(const LabelTemplate &value)
{
    return QString::fromStdString(label_template_json::toJson(value).dump());
}

std::optional<LabelTemplate> decode(const QString &text, const std::function<QString()> &newId)
{
    if (text.size() > kMaxSharedText) {
        return std::nullopt;
    }
    try {
        const json object = json::parse(text.trimmed().toStdString());
        if (!object.is_object() || !object.contains("id") || object["id"].is_null()
            || !object.contains("fields") || !object["fields"].is_array()) {
            return std::nullopt;
        }
        LabelTemplate out = label_template_json::templateFromJson(object);
        out.id = newId ? newId() : labelIdStamp();
        return out;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace label_template_transfer

const std::vector<LabelTemplatePreset> &labelTemplatePresets()
{
    using K = LabelFieldKind;
    static const std::vector<LabelTemplatePreset> presets {
        { QStringLiteral("label_preset_standard"), [](const LabelTemplate &t) { return t; } },
        { QStringLiteral("label_preset_big_price"),
            [](const LabelTemplate &t) {
                LabelTemplate out = t;
                out.fields = { spec(K::price, true, 2), spec(K::name, true, -1), spec(K::barcode, true),
                    spec(K::number, true), spec(K::company, false), spec(K::expiry, false),
                    spec(K::sku, false) };
                return out;
            } },
        { QStringLiteral("label_preset_pharmacy"),
            [](const LabelTemplate &t) {
                LabelTemplate out = t;
                LabelFieldSpec divider = spec(K::divider, true);
                divider.id = QStringLiteral("divider_1");
                out.fields = { spec(K::name, true), spec(K::price, true, 1), spec(K::barcode, true),
                    spec(K::number, true), divider, spec(K::expiry, true), spec(K::company, false),
                    spec(K::sku, false) };
                return out;
            } },
        { QStringLiteral("label_preset_qr"),
            [](const LabelTemplate &t) {
                LabelTemplate out = t;
                out.symbology = LabelSymbology::qr;
                out.fields = { spec(K::name, true), spec(K::barcode, true), spec(K::number, true),
                    spec(K::price, false), spec(K::company, false), spec(K::expiry, false),
                    spec(K::sku, false) };
                return out;
            } },
    };
    return presets;
}

} // namespace korvo::printing
