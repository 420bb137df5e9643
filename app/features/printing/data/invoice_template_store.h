#pragma once

#include "features/printing/data/invoice_template.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class Delay;
class PreferenceStore;
} // namespace korvo

namespace korvo::printing {

struct InvoiceTemplatePreset;

// The stored invoice templates. What the invoice services ask: load them once, a template by
// id, and the default of a paper size.
class InvoiceTemplateStore {
public:
    virtual ~InvoiceTemplateStore() = default;
    // Loads once; a second call awaits the same load.
    virtual QCoro::Task<void> load() = 0;
    // The default of the current paper size.
    virtual InvoiceTemplate defaultTemplate() const = 0;
    virtual std::optional<InvoiceTemplate> byId(const QString &) const { return std::nullopt; }
    virtual InvoiceTemplate defaultFor(PaperSize) const { return defaultTemplate(); }
};

// Stands in while no template store is registered: a fixed preset of A4 paper.
class PresetInvoiceTemplateStore : public InvoiceTemplateStore {
public:
    QCoro::Task<void> load() override;
    InvoiceTemplate defaultTemplate() const override;
};

namespace invoice_template_presets {
// A fresh template of the paper size: company, title, number, date and party, the items table,
// the totals, notes and the QR code.
InvoiceTemplate standard(PaperSize paper);
} // namespace invoice_template_presets

// The user's templates and each paper's default, kept in the settings store under
// "invoice_templates" and "invoice_default_template_ids". Edits are written 300 ms after the last
// one; list changes (new, copy, delete, default) at once. UI thread only.
class InvoiceTemplateService : public QObject, public InvoiceTemplateStore {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds writeDelay { 300 };
    inline static const QString templatesKey = QStringLiteral("invoice_templates");
    inline static const QString defaultsKey = QStringLiteral("invoice_default_template_ids");
    inline static const QString earlierDefaultKey = QStringLiteral("default_invoice_template_id");
    // Where an unreadable stored list is set aside before anything overwrites it.
    inline static const QString backupKey = QStringLiteral("invoice_templates_unreadable");

    // `paperSize` is the print settings' current paper.
    InvoiceTemplateService(
        PreferenceStore &store, std::shared_ptr<Delay> delay, std::function<PaperSize()> paperSize);

    QCoro::Task<void> load() override;
    bool isLoaded() const { return m_loaded; }

    // Copy on write: a list handed out never changes under its holder.
    std::shared_ptr<const std::vector<InvoiceTemplate>> templates() const { return m_templates; }
    std::map<QString, QString> defaultIds() const { return m_defaults; }

    std::optional<InvoiceTemplate> byId(const QString &id) const override;
    // The paper's default when it is stored, else the first of that paper, else the first of
    // any paper; before loading, a fresh receipt that is not stored.
    InvoiceTemplate defaultFor(PaperSize paper) const override;
    InvoiceTemplate defaultTemplate() const override;

    // In memory at once; written 300 ms after the last save.
    void save(const InvoiceTemplate &value);
    // Writes a scheduled change now; completes when the last write has.
    QCoro::Task<void> flush();
    // Does nothing for a template that is not stored.
    QCoro::Task<void> setDefault(InvoiceTemplate value);
    // False when it is the last template or not stored.
    QCoro::Task<bool> remove(QString id);
    QCoro::Task<InvoiceTemplate> duplicate(InvoiceTemplate source, QString name);
    QCoro::Task<InvoiceTemplate> createFromPreset(const InvoiceTemplatePreset &preset, PaperSize paper);

Q_SIGNALS:
    void loadFinished();
    void writesFinished();

private:
    QCoro::Task<void> runLoad();
    bool readStored(); // false when the stored values cannot be read
    void seed();
    void upsert(const InvoiceTemplate &value);
    void schedulePersist();
    QCoro::Task<void> persistAfterDelay(quint64 generation);
    QCoro::Task<void> persistNow();
    QCoro::Task<void> persist();

    PreferenceStore &m_store;
    std::shared_ptr<Delay> m_delay;
    std::function<PaperSize()> m_paperSize;
    std::shared_ptr<const std::vector<InvoiceTemplate>> m_templates;
    std::map<QString, QString> m_defaults; // paper name -> template id
    bool m_loaded = false;
    bool m_loading = false;
    bool m_writePending = false;
    quint64 m_generation = 0;
    int m_writesRunning = 0;
    std::optional<QString> m_unreadable; // stored text that failed to load, not yet set aside
};

} // namespace korvo::printing
