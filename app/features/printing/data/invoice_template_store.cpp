#include "features/printing/data/invoice_template_store.h"

#include "core/localisation/translator.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "features/printing/data/invoice_template_json.h"
#include "features/printing/data/invoice_template_presets.h"

#include <QDebug>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace korvo::printing {

QCoro::Task<void> PresetInvoiceTemplateStore::load()
{
    co_return;
}

InvoiceTemplate PresetInvoiceTemplateStore::defaultTemplate() const
{
    return invoice_template_presets::standard(PaperSize::a4);
}

InvoiceTemplate invoice_template_presets::standard(PaperSize paper)
{
    using T = InvoiceElementType;
    const bool roll = paper == PaperSize::mm58 || paper == PaperSize::mm80;
    InvoiceTemplate out;
    out.id = QStringLiteral("preset_") + valueName(paper);
    out.name = QStringLiteral("Standard");
    out.paperSize = paper;
    int order = 0;
    auto add = [&](T type, auto &&adjust) {
        InvoiceTemplateElement element;
        element.id = invoice_element_type::name(type);
        element.type = type;
        element.orderIndex = order++;
        element.style.fontSize = roll ? 9 : 10;
        element.style.marginBottom = 4;
        adjust(element);
        out.elements.push_back(std::move(element));
    };
    const auto plain = [](InvoiceTemplateElement &) {};
    add(T::companyName, [](InvoiceTemplateElement &e) {
        e.style.fontSize += 6;
        e.style.fontWeight = QStringLiteral("bold");
        e.style.textAlign = QStringLiteral("center");
    });
    add(T::companyPhone, [](InvoiceTemplateElement &e) { e.style.textAlign = QStringLiteral("center"); });
    add(T::invoiceTitle, [](InvoiceTemplateElement &e) {
        e.style.fontSize += 3;
        e.style.fontWeight = QStringLiteral("bold");
        e.style.textAlign = QStringLiteral("center");
        e.style.marginTop = 6;
    });
    add(T::invoiceNumber, plain);
    add(T::invoiceDate, plain);
    add(T::customerName, plain);
    add(T::itemsTable, [](InvoiceTemplateElement &e) { e.style.marginTop = 6; });
    add(T::subtotal, plain);
    add(T::discount, plain);
    add(T::tax, plain);
    add(T::total, [](InvoiceTemplateElement &e) {
        e.style.fontWeight = QStringLiteral("bold");
        e.style.fontSize += 2;
    });
    add(T::paidAmount, plain);
    add(T::remainingAmount, plain);
    add(T::notes, plain);
    add(T::qrCode, [](InvoiceTemplateElement &e) {
        e.style.textAlign = QStringLiteral("center");
        e.style.marginTop = 8;
    });
    return out;
}

InvoiceTemplateService::InvoiceTemplateService(
    PreferenceStore &store, std::shared_ptr<Delay> delay, std::function<PaperSize()> paperSize)
    : m_store(store)
    , m_delay(std::move(delay))
    , m_paperSize(std::move(paperSize))
    , m_templates(std::make_shared<const std::vector<InvoiceTemplate>>())
{
}

QCoro::Task<void> InvoiceTemplateService::load()
{
    if (m_loaded) {
        co_return;
    }
    if (m_loading) {
        co_await qCoro(this, &InvoiceTemplateService::loadFinished);
        co_return;
    }
    m_loading = true;
    co_await runLoad();
    m_loading = false;
    Q_EMIT loadFinished();
}

QCoro::Task<void> InvoiceTemplateService::runLoad()
{
    if (!readStored()) {
        seed();
        m_loaded = true;
        co_return;
    }
    if (m_templates->empty()) {
        seed();
        m_loaded = true;
        co_await persistNow();
        co_return;
    }
    m_loaded = true;
}

bool InvoiceTemplateService::readStored()
{
    using Json = nlohmann::ordered_json;
    const std::optional<QVariant> stored = m_store.read(templatesKey);
    try {
        if (stored) {
            if (stored->typeId() != QMetaType::QString) {
                throw std::invalid_argument("the stored templates are not a text");
            }
            const Json list = Json::parse(stored->toString().toStdString());
            if (!list.is_array()) {
                throw std::invalid_argument("the stored templates are not a list");
            }
            std::vector<InvoiceTemplate> read;
            for (const Json &entry : list) {
                read.push_back(invoice_template_json::templateFromJson(entry));
            }
            m_templates = std::make_shared<const std::vector<InvoiceTemplate>>(std::move(read));
        }
        std::map<QString, QString> defaults;
        if (const std::optional<QString> ids = m_store.getString(defaultsKey)) {
            const Json map = Json::parse(ids->toStdString());
            if (!map.is_object()) {
                throw std::invalid_argument("the stored defaults are not an object");
            }
            for (auto it = map.begin(); it != map.end(); ++it) {
                const QString value = it.value().is_string()
                    ? QString::fromStdString(it.value().get<std::string>())
                    : QString::fromStdString(it.value().dump());
                defaults[QString::fromStdString(it.key())] = value;
            }
        } else if (const std::optional<QString> earlier = m_store.getString(earlierDefaultKey)) {
            if (const std::optional<InvoiceTemplate> found = byId(*earlier)) {
                defaults[valueName(found->paperSize)] = *earlier;
            }
        }
        m_defaults = std::move(defaults);
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral(
                                    "Invoice templates could not be read; a fresh receipt serves: ")
                + QString::fromUtf8(e.what());
        if (stored) {
            // Kept aside (not overwritten) so the user's templates can still be recovered.
            m_unreadable = stored->toString();
        }
        return false;
    }
}

void InvoiceTemplateService::seed()
{
    const InvoiceTemplate first = invoiceTemplateFromPreset(
        invoiceTemplatePresets()[0], PaperSize::mm58, l10n::text(invoiceTemplatePresets()[0].nameKey));
    m_templates
        = std::make_shared<const std::vector<InvoiceTemplate>>(std::vector<InvoiceTemplate> { first });
    m_defaults = { { valueName(first.paperSize), first.id } };
}

std::optional<InvoiceTemplate> InvoiceTemplateService::byId(const QString &id) const
{
    for (const InvoiceTemplate &t : *m_templates) {
        if (t.id == id) {
            return t;
        }
    }
    return std::nullopt;
}

InvoiceTemplate InvoiceTemplateService::defaultFor(PaperSize paper) const
{
    const auto id = m_defaults.find(valueName(paper));
    if (id != m_defaults.end()) {
        if (std::optional<InvoiceTemplate> found = byId(id->second)) {
            return *found;
        }
    }
    for (const InvoiceTemplate &t : *m_templates) {
        if (t.paperSize == paper) {
            return t;
        }
    }
    if (!m_templates->empty()) {
        return m_templates->front();
    }
    const InvoiceTemplatePreset &receipt = invoiceTemplatePresets()[0];
    return invoiceTemplateFromPreset(receipt, paper, l10n::text(receipt.nameKey));
}

InvoiceTemplate InvoiceTemplateService::defaultTemplate() const
{
    return defaultFor(m_paperSize ? m_paperSize() : PaperSize::mm58);
}

void InvoiceTemplateService::upsert(const InvoiceTemplate &value)
{
    std::vector<InvoiceTemplate> copy = *m_templates;
    bool replaced = false;
    for (InvoiceTemplate &t : copy) {
        if (t.id == value.id) {
            t = value;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        copy.push_back(value);
    }
    m_templates = std::make_shared<const std::vector<InvoiceTemplate>>(std::move(copy));
}

void InvoiceTemplateService::save(const InvoiceTemplate &value)
{
    upsert(value);
    schedulePersist();
}

void InvoiceTemplateService::schedulePersist()
{
    m_writePending = true;
    const quint64 generation = ++m_generation;
    startDetached(persistAfterDelay(generation), QStringLiteral("InvoiceTemplateService"));
}

QCoro::Task<void> InvoiceTemplateService::persistAfterDelay(quint64 generation)
{
    // The wait ends early when the service goes; then nothing of it may be touched.
    const QPointer<InvoiceTemplateService> self(this);
    co_await m_delay->waitWhile(writeDelay, *this);
    if (!self) {
        co_return;
    }
    // A later save restarted the wait, or a flush already wrote.
    if (generation != m_generation || !m_writePending) {
        co_return;
    }
    co_await persistNow();
}

QCoro::Task<void> InvoiceTemplateService::flush()
{
    if (m_writePending) {
        co_await persistNow();
        co_return;
    }
    while (m_writesRunning > 0) {
        co_await qCoro(this, &InvoiceTemplateService::writesFinished);
    }
}

QCoro::Task<void> InvoiceTemplateService::persistNow()
{
    m_writePending = false;
    ++m_generation; // forgets a pending timer
    ++m_writesRunning;
    co_await persist();
    if (--m_writesRunning == 0) {
        Q_EMIT writesFinished();
    }
}

QCoro::Task<void> InvoiceTemplateService::persist()
{
    // Both values are taken now: a later write carries a later state.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const InvoiceTemplate &t : *m_templates) {
        list.push_back(invoice_template_json::toJson(t));
    }
    nlohmann::ordered_json defaults = nlohmann::ordered_json::object();
    for (const auto &[paper, id] : m_defaults) {
        defaults[paper.toStdString()] = id.toStdString();
    }
    if (m_unreadable) {
        const QString unreadable = *m_unreadable;
        m_unreadable.reset();
        qWarning().noquote() << QStringLiteral("Unreadable invoice templates kept under ") + backupKey;
        co_await m_store.setString(backupKey, unreadable);
    }
    co_await m_store.setString(templatesKey, QString::fromStdString(list.dump()));
    co_await m_store.setString(defaultsKey, QString::fromStdString(defaults.dump()));
}

QCoro::Task<void> InvoiceTemplateService::setDefault(InvoiceTemplate value)
{
    if (!byId(value.id)) {
        co_return;
    }
    m_defaults[valueName(value.paperSize)] = value.id;
    co_await persistNow();
}

QCoro::Task<bool> InvoiceTemplateService::remove(QString id)
{
    const std::optional<InvoiceTemplate> removed = byId(id);
    if (m_templates->size() <= 1 || !removed) {
        co_return false;
    }
    std::vector<InvoiceTemplate> rest;
    for (const InvoiceTemplate &t : *m_templates) {
        if (t.id != id) {
            rest.push_back(t);
        }
    }
    m_templates = std::make_shared<const std::vector<InvoiceTemplate>>(std::move(rest));
    const QString paper = valueName(removed->paperSize);
    const auto current = m_defaults.find(paper);
    if (current != m_defaults.end() && current->second == id) {
        m_defaults.erase(current);
        for (const InvoiceTemplate &t : *m_templates) {
            if (t.paperSize == removed->paperSize) {
                m_defaults[paper] = t.id;
                break;
            }
        }
    }
    co_await persistNow();
    co_return true;
}

QCoro::Task<InvoiceTemplate> InvoiceTemplateService::duplicate(InvoiceTemplate source, QString name)
{
    InvoiceTemplate copy = source;
    copy.id = InvoiceTemplate::newId();
    copy.name = name;
    upsert(copy);
    co_await persistNow();
    co_return copy;
}

QCoro::Task<InvoiceTemplate> InvoiceTemplateService::createFromPreset(
    const InvoiceTemplatePreset &preset, PaperSize paper)
{
    InvoiceTemplate made = invoiceTemplateFromPreset(preset, paper, l10n::text(preset.nameKey));
    upsert(made);
    if (!m_defaults.contains(valueName(paper))) {
        m_defaults[valueName(paper)] = made.id;
    }
    co_await persistNow();
    co_return made;
}

} // namespace korvo::printing
