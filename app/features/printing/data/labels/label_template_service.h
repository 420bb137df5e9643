#pragma once

#include "features/printing/data/labels/label_template.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class Delay;
class PreferenceStore;
} // namespace korvo

namespace korvo::printing {

namespace label_template_keys {
inline const QString templates = QStringLiteral("barcode_label_templates");
inline const QString activeId = QStringLiteral("barcode_label_template_id");
// Where an unreadable stored list is set aside before anything overwrites it.
inline const QString unreadableBackup = QStringLiteral("barcode_label_templates_unreadable");
// The older single-layout settings; the first three are also the printer's loaded roll.
inline const QString legacyWidth = QStringLiteral("barcode_label_width");
inline const QString legacyHeight = QStringLiteral("barcode_label_height");
inline const QString legacyGap = QStringLiteral("barcode_label_gap");
inline const QString legacySymbology = QStringLiteral("barcode_label_symbology");
inline const QString legacyAlign = QStringLiteral("barcode_label_align");
inline const QString legacyTextScale = QStringLiteral("barcode_label_text_scale");
inline const QString legacyNarrowBar = QStringLiteral("barcode_narrow_bar_dots");
} // namespace label_template_keys

// The user's label templates and the active one, kept in the settings store. Saves coalesce
// into one write 300 ms after the last; screens flush when they close.
class LabelTemplateService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWriteDelay { 300 };

    // `newId` makes ids of new templates (a base-36 time stamp by default).
    LabelTemplateService(
        PreferenceStore &store, std::shared_ptr<Delay> delay, std::function<QString()> newId = {});

    // Never throws: an unreadable list leaves the built-in template active and the stored text
    // as it is until the next write sets it aside.
    QCoro::Task<void> load();

    const std::vector<LabelTemplate> &templates() const { return m_templates; }
    std::optional<QString> activeId() const { return m_activeId; }
    LabelTemplate active() const;

    QCoro::Task<void> save(LabelTemplate value);
    QCoro::Task<void> flush();
    QCoro::Task<void> setActive(QString id);
    // False while fewer than two templates are held.
    QCoro::Task<bool> remove(QString id);
    QCoro::Task<LabelTemplate> duplicate(LabelTemplate value);
    LabelTemplate blank(int widthMm, int heightMm, int gapMm) const;

    static LabelTemplate fallback();

Q_SIGNALS:
    void writesSettled();

private:
    void insertOrReplace(const LabelTemplate &value);
    void scheduleWrite();
    QCoro::Task<void> writeLater(quint64 generation);
    QCoro::Task<void> writeNow();
    LabelTemplate seeded() const;

    PreferenceStore &m_store;
    std::shared_ptr<Delay> m_delay;
    std::function<QString()> m_newId;
    std::vector<LabelTemplate> m_templates;
    std::optional<QString> m_activeId;
    std::optional<QVariant> m_unreadable;
    quint64 m_generation = 0;
    bool m_writeScheduled = false;
    int m_writing = 0;
};

// A template as a text to share between devices.
namespace label_template_transfer {
QString encode(const LabelTemplate &value);
// None for anything that is not one template object with an id and a field list (and for
// texts beyond a size any template fits in); the result gets a fresh id.
std::optional<LabelTemplate> decode(const QString &text, const std::function<QString()> &newId = {});
} // namespace label_template_transfer

// Layouts offered when a template is made.
struct LabelTemplatePreset {
    QString titleKey;
    std::function<LabelTemplate(const LabelTemplate &)> apply;
};
const std::vector<LabelTemplatePreset> &labelTemplatePresets();

} // namespace korvo::printing
