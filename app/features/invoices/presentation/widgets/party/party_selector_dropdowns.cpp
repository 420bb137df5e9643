#include "features/invoices/presentation/widgets/party/party_selector_dropdowns.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_search_menu.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace party_selector_dropdowns_detail {

constexpr QRgb kAccent = 0xFF4169E1;
constexpr QRgb kOwesRed = 0xFFFC1854;
constexpr QRgb kCreditGreen = 0xFF198754;
constexpr int kFrameHeight = 80;

class BalanceChip : public QWidget {
public:
    BalanceChip(double balance, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_text(number_text::fixed(balance, 2))
        , m_color(partyBalanceColor(balance))
    {
        setObjectName(QStringLiteral("balanceChip"));
        // Drawn text: screen readers get it through the name.
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        return { int(korvo_ui::textWidth(m_text, style(), scale)) + 16, int(22 * scale) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()), height() / 2.0, KorvoColors::withOpacity(m_color, 0.12));
        korvo_ui::drawText(
            painter, QRectF(rect()), m_text, style(), KorvoTextScale::fontScale(this), Qt::AlignCenter);
    }

private:
    KorvoTextStyle style() const { return KorvoText::caption().withWeight(700).withColor(m_color); }
    QString m_text;
    QColor m_color;
};

void buildAllEntry(QHBoxLayout *row, PartySelectorDropdown::Kind kind)
{
    const bool customers = kind == PartySelectorDropdown::Kind::Customers;
    const QColor accent = QColor::fromRgba(kAccent);
    row->addWidget(new KorvoIconView(
        customers ? KorvoIcon::person : KorvoIcon::storefront, 20, [accent] { return accent; }));
    row->addWidget(new KorvoLabel(l10n::text(customers ? QStringLiteral("all_customers")
                                                       : QStringLiteral("all_suppliers")),
                       [accent] { return KorvoText::body().withWeight(600).withColor(accent); }),
        1);
}

void buildPartyEntry(
    QHBoxLayout *row, const PartyChoiceRow &party, PartySelectorDropdown::Kind kind, bool inButton)
{
    const QColor accent = QColor::fromRgba(kAccent);
    auto *badge = new KorvoAvatar(party.name.value_or(QString()), inButton ? 26 : 30);
    badge->setColors(KorvoColors::withOpacity(accent, 0.14), accent);
    row->addWidget(badge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    const QString unnamed = kind == PartySelectorDropdown::Kind::Customers
        ? QStringLiteral("unnamed_customer")
        : QStringLiteral("unnamed_supplier");
    texts->addWidget(new KorvoLabel(party.name ? *party.name : l10n::text(unnamed),
        [] { return KorvoText::body().withWeight(700).withColor(KorvoColors::ink()); }));
    if (!party.secondLine.isEmpty()) {
        texts->addWidget(new KorvoLabel(
            party.secondLine, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }));
    }
    row->addLayout(texts, 1);
    if (party.balance && std::abs(*party.balance) >= 0.005) {
        row->addWidget(new BalanceChip(*party.balance));
    }
}

// The customer and supplier drop-downs differ only in their rows.
template <typename Inputs, typename Rows>
PartySelectorDropdown::Options dropdownOptions(
    PartySelectorDropdown::Kind kind, Inputs &inputs, const Rows &rows)
{
    PartySelectorDropdown::Options options;
    options.kind = kind;
    options.selectedId = inputs.selectedId;
    for (const auto &row : rows) {
        options.parties.push_back(PartyChoiceRow::of(row));
    }
    options.onChanged = std::move(inputs.onChanged);
    options.isLoading = inputs.isLoading;
    options.onRefresh = std::move(inputs.onRefresh);
    return options;
}

} // namespace party_selector_dropdowns_detail
} // namespace

PartyChoiceRow PartyChoiceRow::of(const db::Customer &customer)
{
    PartyChoiceRow row;
    row.id = customer.id;
    row.name = customer.name;
    row.phone = customer.phone.value_or(QString());
    row.secondLine = row.phone;
    row.balance = customer.balance;
    return row;
}

PartyChoiceRow PartyChoiceRow::of(const db::Supplier &supplier)
{
    PartyChoiceRow row;
    row.id = supplier.id;
    row.name = supplier.name;
    row.phone = supplier.phone.value_or(QString());
    row.companyName = supplier.companyName.value_or(QString());
    row.secondLine = row.companyName;
    row.balance = supplier.balance;
    return row;
}

PartyChoiceIndex::PartyChoiceIndex(const std::vector<PartyChoiceRow> &parties)
{
    m_parties.reserve(parties.size());
    m_first.reserve(qsizetype(parties.size()));
    for (const PartyChoiceRow &party : parties) {
        // The first row of an id stands for its entry.
        if (!m_first.contains(party.id)) {
            m_first.insert(party.id, qsizetype(m_parties.size()));
        }
        m_parties.push_back(
            { party.name.value_or(QString()).toLower(), party.phone.toLower(), party.companyName.toLower() });
    }
}

bool PartyChoiceIndex::matches(const QVariant &value, const QString &search) const
{
    const QString needle = search.toLower();
    const auto found = value.isValid() ? m_first.constFind(value.toLongLong()) : m_first.cend();
    if (found == m_first.cend()) {
        // No party: only an empty search keeps the entry.
        return needle.isEmpty();
    }
    const Searched &party = m_parties[std::size_t(*found)];
    return party.name.contains(needle) || party.phone.contains(needle) || party.companyName.contains(needle);
}

QColor partyBalanceColor(double balance)
{
    namespace d = party_selector_dropdowns_detail;
    return QColor::fromRgba(balance > 0 ? d::kOwesRed : d::kCreditGreen);
}

PartySelectorDropdown::PartySelectorDropdown(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    rebuild();
}

void PartySelectorDropdown::setOptions(Options options)
{
    m_options = std::move(options);
    rebuild();
}

void PartySelectorDropdown::rebuild()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    if (m_dropdown) {
        m_dropdown->close();
    }
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_dropdown = nullptr;
    m_refresh = nullptr;
    if (m_options.isLoading) {
        buildLoadingRow();
    } else {
        buildDropdownRow();
    }
}

void PartySelectorDropdown::buildLoadingRow()
{
    namespace d = party_selector_dropdowns_detail;
    auto *row = static_cast<QHBoxLayout *>(layout());
    const bool customers = m_options.kind == Kind::Customers;
    row->addWidget(new KorvoIconView(customers ? KorvoIcon::person : KorvoIcon::storefront, 20,
        [] { return QColor::fromRgba(d::kAccent); }));
    auto *label = new KorvoLabel(
        l10n::text(customers ? QStringLiteral("loading_customers") : QStringLiteral("loading_suppliers")),
        [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
    label->setObjectName(QStringLiteral("loadingRow"));
    row->addWidget(label, 1);
    row->addWidget(new KorvoSpinner(16, 2, QColor::fromRgba(d::kAccent)));
}

void PartySelectorDropdown::buildDropdownRow()
{
    namespace d = party_selector_dropdowns_detail;
    auto *row = static_cast<QHBoxLayout *>(layout());
    const bool customers = m_options.kind == Kind::Customers;
    auto *refresh = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setLeadingIcon(KorvoIcon::refresh);
    refresh->setSquare(true);
    setKorvoTooltip(refresh, l10n::text(QStringLiteral("refresh")));
    connect(refresh, &QAbstractButton::clicked, this, [this] {
        // The selection goes first, so the reloaded list starts from all parties.
        const auto onChanged = m_options.onChanged;
        const auto onRefresh = m_options.onRefresh;
        if (onChanged) {
            onChanged(std::nullopt);
        }
        if (onRefresh) {
            onRefresh();
        }
    });
    m_refresh = refresh;
    row->addWidget(refresh);

    KorvoSearchableDropdown::Options options;
    const Kind kind = m_options.kind;
    KorvoSearchableDropdown::Entry all;
    all.build = [kind](QHBoxLayout *entryRow, bool) { d::buildAllEntry(entryRow, kind); };
    options.entries.append(all);
    for (const PartyChoiceRow &party : m_options.parties) {
        KorvoSearchableDropdown::Entry entry;
        entry.value = party.id;
        entry.build = [party, kind](QHBoxLayout *entryRow, bool inButton) {
            d::buildPartyEntry(entryRow, party, kind, inButton);
        };
        options.entries.append(entry);
    }
    if (m_options.selectedId) {
        options.value = *m_options.selectedId;
    }
    options.hint
        = l10n::text(customers ? QStringLiteral("select_customer") : QStringLiteral("select_supplier"));
    options.searchHint
        = l10n::text(customers ? QStringLiteral("search_customer") : QStringLiteral("search_supplier"));
    // Looked up by id: a list of thousands of parties is matched at every key press.
    auto index = std::make_shared<const PartyChoiceIndex>(m_options.parties);
    options.match
        = [index](const QVariant &value, const QString &search) { return index->matches(value, search); };
    options.showClear = m_options.selectedId.has_value();
    m_dropdown = new KorvoSearchableDropdown(std::move(options));
    m_dropdown->setObjectName(QStringLiteral("partyDropdown"));
    connect(m_dropdown, &KorvoSearchableDropdown::changed, this, [this](const QVariant &value) {
        if (m_options.onChanged) {
            m_options.onChanged(value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt);
        }
    });
    connect(m_dropdown, &KorvoSearchableDropdown::clearRequested, this, [this] {
        if (m_options.onChanged) {
            m_options.onChanged(std::nullopt);
        }
    });
    row->addWidget(m_dropdown, 1);
}

QSize PartySelectorDropdown::sizeHint() const
{
    return { 360, party_selector_dropdowns_detail::kFrameHeight };
}

void PartySelectorDropdown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -8);
    korvo_ui::paintShadows(painter, box, 12, { { 0x0D000000, 2, 8 } });
    korvo_ui::paintBox(
        painter, box, 12, KorvoPalette::isDark() ? QColor::fromRgba(0xFF1E1E1E) : QColor(Qt::white));
}

CustomerSelectorDropdown::CustomerSelectorDropdown(Inputs inputs, QWidget *parent)
    : PartySelectorDropdown(optionsOf(std::move(inputs)), parent)
{
}

void CustomerSelectorDropdown::setInputs(Inputs inputs)
{
    setOptions(optionsOf(std::move(inputs)));
}

PartySelectorDropdown::Options CustomerSelectorDropdown::optionsOf(Inputs inputs)
{
    return party_selector_dropdowns_detail::dropdownOptions(Kind::Customers, inputs, inputs.customers);
}

SupplierSelectorDropdown::SupplierSelectorDropdown(Inputs inputs, QWidget *parent)
    : PartySelectorDropdown(optionsOf(std::move(inputs)), parent)
{
}

void SupplierSelectorDropdown::setInputs(Inputs inputs)
{
    setOptions(optionsOf(std::move(inputs)));
}

PartySelectorDropdown::Options SupplierSelectorDropdown::optionsOf(Inputs inputs)
{
    return party_selector_dropdowns_detail::dropdownOptions(Kind::Suppliers, inputs, inputs.suppliers);
}

} // namespace korvo
