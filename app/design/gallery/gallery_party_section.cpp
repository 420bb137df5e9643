#include "design/gallery/gallery_party_section.h"

#include "core/theme/korvo_palette.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_label.h"
#include "design/party/opening_balance_fields.h"
#include "design/party/party_blocks.h"
#include "design/party/party_ledger.h"
#include "design/party/party_list_pieces.h"
#include "design/party/party_sections.h"
#include "design/party/party_status_flow.h"
#include "design/tour/tour_ids.h"

#include <QBoxLayout>

namespace korvo {

namespace {
namespace gallery_party_section_cpp {

QString key(const char *text)
{
    return QString::fromLatin1(text);
}

QWidget *box(QBoxLayout *layout, QList<QWidget *> widgets, int spacing, int width = 0)
{
    auto *w = new QWidget;
    layout->setParent(nullptr);
    w->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *child : widgets) {
        layout->addWidget(
            child, 0, layout->direction() == QBoxLayout::LeftToRight ? Qt::AlignTop : Qt::Alignment());
    }
    if (width > 0) {
        w->setFixedWidth(width);
    }
    return w;
}

QWidget *column(QList<QWidget *> widgets, int spacing = 16, int width = 0)
{
    return box(new QVBoxLayout, widgets, spacing, width);
}

QWidget *row(QList<QWidget *> widgets, int spacing = 24)
{
    QWidget *w = box(new QHBoxLayout, widgets, spacing);
    static_cast<QBoxLayout *>(w->layout())->addStretch(1);
    return w;
}

db::Receipt receipt(qint64 id, const char *type, double amount, int daysAgo, const char *note)
{
    db::Receipt r;
    r.id = id;
    r.type = key(type);
    r.sourceType = key("customer");
    r.sourceId = 1;
    r.amount = amount;
    r.receiptDate = QDateTime::currentDateTime().addDays(-daysAgo);
    r.note = key(note);
    return r;
}

// A fixed list for the sample supplier's open invoices.
class SampleInvoices : public PartyInvoiceList {
public:
    PartyInvoiceListState state() const override
    {
        PartyInvoiceListState s;
        s.phase = PartyInvoiceListState::Phase::loaded;
        for (const auto &[number, status, due] : { std::tuple { "P-1042", "confirmed", 20.0 },
                 std::tuple { "P-1039", "draft", 0.0 }, std::tuple { "P-1031", "cancelled", 0.0 } }) {
            InvoiceListModel invoice;
            invoice.id = key(number);
            invoice.invoiceNumber = key(number);
            invoice.type = InvoiceTypeModel::Purchase;
            invoice.status = key(status);
            invoice.paymentType = key("deferred");
            invoice.date = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
            invoice.totalAmount = 180;
            invoice.dueAmount = due;
            s.invoices.push_back(invoice);
        }
        return s;
    }
    void close() override { }
};

QWidget *customerColumn()
{
    const PartyActivitySummary summary
        = PartyActivitySummary::of({ receipt(1, "in", 150, 0, "cash at the till"),
                                       receipt(2, "out", 40, 1, ""), receipt(3, "in", 75, 9, "") },
            key("customer"), 1);
    auto *header = new PartyIdentityHeader(key("Amina Benali"),
        { new KorvoBadge(key("wholesale"), KorvoBadgeVariant::brand), new KorvoBadge(key("inactive")) },
        key("customer_details_joined: 3 months ago"),
        { new PartyContactChip(KorvoIcon::phone, key("+213 555 12 34 56"), {}, true),
            new PartyContactChip(KorvoIcon::location, key("customer_location"), {}) });
    PartyLedgerCard::Options ledger;
    ledger.balance = 150;
    ledger.summary = summary;
    ledger.labels = PartyLedgerLabels::customer();
    auto *info = new PartyDetailsSection(key("contact"),
        { new PartyInfoRow({ KorvoIcon::phone, key("phone"), key("+213 555 12 34 56"), {}, true, std::nullopt,
              KorvoIcon::none }),
            new PartyInfoRow({ KorvoIcon::mail, key("email"), key("amina@example.com"), {}, true,
                std::nullopt, KorvoIcon::none }) });
    auto *buttons = row({ new PartyActiveButton(true, {}), new PartyActiveButton(false, {}),
                            new PartyDeleteButton(key("delete_customer"), {}, 42) },
        8);
    return column({ header, new PartyLedgerCard(ledger),
                      new PartyActivitySection({ summary, false, {}, {}, 10 }), info, buttons },
        16, 380);
}

QWidget *supplierColumn()
{
    auto *header = new PartyIdentityHeader(key("Atlas Supplies"),
        { new KorvoBadge(key("Atlas SARL"), KorvoBadgeVariant::brand) }, std::nullopt,
        { new PartyContactChip(KorvoIcon::phone, key("+213 21 00 00 00"), {}, true) });
    PartyLedgerCard::Options ledger;
    ledger.balance = 420;
    ledger.supplierSide = true;
    ledger.labels = PartyLedgerLabels::supplier();
    PartyInvoicesSection::Options invoices;
    invoices.title = key("customer_details_deferred_invoices");
    invoices.emptyText = key("no_invoices_for_supplier");
    auto *empty = new PartyActivitySection(
        { PartyActivitySummary {}, false, key("supplier_transactions_will_appear_here"), {}, 10 });
    return column({ header, new PartyLedgerCard(ledger),
                      new PartyInvoicesSection(std::make_unique<SampleInvoices>(), invoices), empty,
                      new PartyDetailsSection(key("loading"), { new PartySectionLoading }) },
        16, 380);
}

QWidget *listColumn()
{
    PartyBalanceSummaryCard::Options summary;
    summary.title = key("customers_mobile.summary_title");
    summary.total = 12500;
    summary.withBalance = 4;
    summary.withoutBalance = 18;
    summary.withBalanceLabel = key("customers_mobile.filter_owing");
    summary.withoutBalanceLabel = key("customers_mobile.no_debt");
    summary.pendingStatus = key("customers_mobile.to_collect");
    summary.clearStatus = key("customers_mobile.all_clear");
    summary.actionLabel = key("customers_mobile.show_debtors");
    PartyFilterChips::Options chips;
    chips.values = { 0, 1, 2 };
    chips.selected = 0;
    chips.label = [](const QVariant &v) {
        return QStringList { key("all"), key("owing"), key("no_debt") }.value(v.toInt());
    };
    chips.count = [](const QVariant &v) { return QList<int> { 22, 4, 18 }.value(v.toInt()); };
    chips.dotColor = [](const QVariant &v) {
        return v.toInt() == 1 ? std::optional<QColor>(QColor::fromRgba(KorvoColors::danger)) : std::nullopt;
    };
    auto *filters = new PartyFilterChips(chips);
    filters->setFixedWidth(380);
    auto *card = row(
        { new PartyAvatar(key("  ali"), true, KorvoIcon::person),
            new PartyAvatar(std::nullopt, false, KorvoIcon::storefront),
            new PartyActionButton(
                KorvoIcon::phone, key("customers_mobile.call"), [] { return KorvoColors::successInk(); },
                [] { return KorvoColors::successBg(); }, {}),
            new PartyActionButton(
                KorvoIcon::edit, key("edit"), [] { return KorvoColors::ink2(); },
                [] { return KorvoColors::surface3(); }, {}),
            new PartyActionButton(
                KorvoIcon::deleteOutline, key("delete"), [] { return QColor::fromRgba(KorvoColors::danger); },
                [] { return KorvoColors::errorBg(); }, {}) },
        8);
    auto *footer = new PartyListFooter({ 12500.0, key("add_new_customer"), KorvoIcon::personAdd, {},
        tour_ids::customerTotal, tour_ids::customerAdd });
    OpeningBalanceDesktopField::Options opening;
    return column(
        { new PartyBalanceSummaryCard(summary), filters, card, footer,
            new SupplierFilterBar(SupplierFilterMode::active, {}), new OpeningBalanceDesktopField(opening),
            new OpeningBalanceMobileField(OpeningBalanceSide::credit, {}) },
        16, 420);
}

} // namespace gallery_party_section_cpp
} // namespace

QWidget *galleryPartySection()
{
    using namespace gallery_party_section_cpp;
    return column({ new KorvoLabel(key("CUSTOMERS_AND_SUPPLIERS"), [] { return KorvoText::overline(); }),
                      row({ customerColumn(), supplierColumn(), listColumn() }) },
        12);
}

} // namespace korvo
