#include "design/gallery/korvo_gallery_page.h"

#include "core/connectivity/connectivity_status.h"
#include "core/connectivity/one_shot_timers.h"
#include "core/services/pin_code_checker.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/unsynced_tracker.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_charts.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_data_table.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "design/gallery/gallery_party_section.h"
#include "design/gallery/statement_gallery_section.h"
#include "design/widgets/compact_number_field.h"
#include "design/widgets/currency_text.h"
#include "design/widgets/korvo_bottom_sheet.h"
#include "design/widgets/no_permission.h"
#include "design/widgets/offline_banner.h"
#include "design/widgets/pin_code_dialog.h"
#include "design/widgets/resizable_split_view.h"
#include "design/widgets/unsynced_mark.h"
#include "features/products/presentation/widgets/product_status_badge.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>

namespace korvo {

namespace {
namespace korvo_gallery {

// The gallery shows the pad; its PIN is never checked.
PinCodeChecker &demoPinChecker()
{
    class Refusing : public PinCodeChecker {
    public:
        QCoro::Task<bool> verifyPinCode(QString) override { co_return false; }
        QCoro::Task<bool> enablePinCode(QString) override { co_return false; }
        QCoro::Task<bool> changePinCode(QString, QString) override { co_return false; }
    };
    static Refusing checker;
    return checker;
}

QString key(const char *text)
{
    return QString::fromLatin1(text);
}

QWidget *row(QList<QWidget *> widgets, int spacing = 10)
{
    auto *w = new QWidget;
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *child : widgets) {
        layout->addWidget(child, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return w;
}

QWidget *section(const QString &title, QWidget *body)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new KorvoLabel(title.toUpper(), [] { return KorvoText::overline(); }));
    layout->addWidget(body);
    return w;
}

QWidget *column(QList<QWidget *> widgets, int spacing = 12)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *child : widgets) {
        layout->addWidget(child);
    }
    return w;
}

KorvoButton *button(const char *label, KorvoButtonVariant variant,
    KorvoButtonSize size = KorvoButtonSize::medium, KorvoIcon icon = KorvoIcon::none)
{
    auto *b = new KorvoButton(key(label), variant, size);
    b->setLeadingIcon(icon);
    return b;
}

QWidget *buttons()
{
    auto *disabled = button("disabled", KorvoButtonVariant::primary);
    disabled->setEnabled(false);
    auto *loading = button("saving", KorvoButtonVariant::primary);
    loading->setLoading(true);
    auto *square = button("", KorvoButtonVariant::ghost, KorvoButtonSize::large, KorvoIcon::settings);
    square->setSquare(true);
    square->setToolTip(key("settings"));
    auto *outlineSquare = button("", KorvoButtonVariant::outline, KorvoButtonSize::large, KorvoIcon::help);
    outlineSquare->setSquare(true);
    auto *trailing = button("next", KorvoButtonVariant::secondary);
    trailing->setTrailingIcon(KorvoIcon::chevronRight);
    auto *full
        = button("full_width", KorvoButtonVariant::outline, KorvoButtonSize::large, KorvoIcon::download);
    full->setFullWidth(true);
    auto *bulkHost = new QWidget;
    bulkHost->setAutoFillBackground(true);
    QPalette p = bulkHost->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFF1B2680));
    bulkHost->setPalette(p);
    auto *bulkRow = new QHBoxLayout(bulkHost);
    bulkRow->setContentsMargins(12, 8, 12, 8);
    bulkRow->addWidget(new KorvoBulkButton(key("delete")));
    bulkRow->addStretch();
    return column({
        row({ button("primary", KorvoButtonVariant::primary, KorvoButtonSize::small, KorvoIcon::add),
            button("secondary", KorvoButtonVariant::secondary),
            button("outline", KorvoButtonVariant::outline), button("ghost", KorvoButtonVariant::ghost),
            button("accent", KorvoButtonVariant::accent, KorvoButtonSize::large),
            button("danger", KorvoButtonVariant::danger, KorvoButtonSize::medium, KorvoIcon::deleteOutline),
            button("danger_outline", KorvoButtonVariant::dangerOutline) }),
        row({ disabled, loading, square, outlineSquare, trailing, bulkHost }),
        full,
        new BrandGradientButton(key("sign_in"), KorvoIcon::lock, 54),
    });
}

QWidget *chips()
{
    auto *removable = new KorvoFilterChip(key("cash"), true);
    removable->setRemovable(true);
    auto *withIcon = new KorvoFilterChip(key("this_week"));
    withIcon->setIcon(KorvoIcon::calendar);
    auto *rounded = new KorvoFilterChip(key("rounded"));
    rounded->setShape(KorvoChipShape::rounded);
    auto *segmented = new KorvoSegmented(
        { { 0, key("day"), KorvoIcon::calendar }, { 1, key("week") }, { 2, key("month") } }, 1);
    auto *darkHost = new QWidget;
    darkHost->setAutoFillBackground(true);
    QPalette p = darkHost->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(KorvoColors::brand));
    darkHost->setPalette(p);
    auto *darkRow = new QHBoxLayout(darkHost);
    darkRow->setContentsMargins(10, 6, 10, 6);
    darkRow->addWidget(new LanguageSwitchPill(key("en"), true));
    return column({ row({ new KorvoFilterChip(key("all")), removable, withIcon, rounded }),
        row({ segmented, new LanguageSwitchPill(key("ar-DZ")), darkHost }) });
}

QWidget *controls()
{
    auto *toggleOn = new KorvoToggle(true, key("sound"));
    toggleOn->setInteractive(true);
    auto *partial = new KorvoCheckbox(false, key("some_rows"));
    partial->setPartial(true);
    auto *progress = new KorvoProgress(0.62);
    progress->setMinimumWidth(160);
    auto *accented = new KorvoProgress(0.3);
    accented->setColor(QColor::fromRgba(KorvoColors::success));
    accented->setMinimumWidth(160);
    auto *dotBadge = new KorvoBadge(key("paid"), KorvoBadgeVariant::success);
    dotBadge->setDot(true);
    auto *square = new KorvoBadge(key("draft"), KorvoBadgeVariant::neutral);
    square->setSquare(true);
    return column({
        row({ new KorvoToggle(false, key("off")), toggleOn, new KorvoCheckbox(false, key("unticked")),
            new KorvoCheckbox(true, key("ticked")), partial, new KorvoRadio(1, 1), new KorvoRadio(2, 1) }),
        row({ new KorvoAvatar(key("sara")), new KorvoAvatar(QString::fromUtf8("\u0639\u0644\u064A"), 44),
            new KorvoAvatar(QString(), 28), progress, accented }),
        row({ square, dotBadge, new KorvoBadge(key("pending"), KorvoBadgeVariant::warning),
            new KorvoBadge(key("overdue"), KorvoBadgeVariant::error),
            new KorvoBadge(key("synced"), KorvoBadgeVariant::info),
            new KorvoBadge(key("new"), KorvoBadgeVariant::brand), new AnimatedLoadingWidget(32) }),
    });
}

QWidget *cards()
{
    auto *body = new KorvoLabel(key("card_body_text"), [] { return KorvoText::body(); });
    auto *card = new KorvoCard(body, new KorvoLabel(key("card_title"), [] { return KorvoText::h3(); }));
    auto *plain = new KorvoCard(new KorvoLabel(key("plain_card"), [] { return KorvoText::body(); }));
    auto *back = new KorvoButton(QString(), KorvoButtonVariant::outline, KorvoButtonSize::medium);
    back->setLeadingIcon(KorvoIcon::chevronLeft);
    back->setSquare(true);
    auto *header = new KorvoPageHeader(key("customers"), key("customers_subtitle"),
        { button("export", KorvoButtonVariant::outline, KorvoButtonSize::medium, KorvoIcon::download),
            button("add_customer", KorvoButtonVariant::primary, KorvoButtonSize::medium, KorvoIcon::add) },
        back);
    QList<QWidget *> tiles;
    const KorvoIcon icons[] = { KorvoIcon::cart, KorvoIcon::person, KorvoIcon::receipt, KorvoIcon::money };
    const char *titles[] = { "dash_sales", "dash_users", "dash_invoices", "dash_vaults" };
    for (int i = 0; i < 4; ++i) {
        MenuItemData item { key(titles[i]), icons[i], {}, true,
            QStringLiteral("dash.menu.") + key(titles[i]) };
        std::optional<DashboardMenuStats> stats;
        if (i == 0) {
            stats = DashboardMenuStats { 1240, key("dash_unit_items_to_buy") };
        } else if (i == 1) {
            stats = DashboardMenuStats { 12, QString() };
        }
        tiles.append(new DashboardMenuItem(item, i, stats, i == 3));
    }
    auto *grid = new QWidget;
    auto *gridLayout = new QHBoxLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *t : tiles) {
        gridLayout->addWidget(t);
    }
    return column({ header, row({ card, plain }, 16), grid });
}

QWidget *fields()
{
    KorvoTextField::Options name;
    name.label = key("customer_name");
    name.required = true;
    name.hintText = key("enter_name");
    name.helpText = key("shown_on_invoices");
    name.prefixIcon = KorvoIcon::person;
    auto *nameField = new KorvoTextField(name);
    KorvoTextField::Options amount;
    amount.label = key("amount");
    amount.prefixText = key("DZD");
    amount.tabular = true;
    amount.success = true;
    auto *amountField = new KorvoTextField(amount);
    amountField->setText(key("1250.50"));
    KorvoTextField::Options error;
    error.label = key("phone");
    error.errorText = key("invalid_phone");
    error.clearable = true;
    auto *errorField = new KorvoTextField(error);
    errorField->setText(key("05x"));
    KorvoTextField::Options disabled;
    disabled.label = key("code");
    disabled.enabled = false;
    auto *disabledField = new KorvoTextField(disabled);
    disabledField->setText(key("C-0012"));
    KorvoTextField::Options password;
    password.label = key("password");
    password.obscureText = true;
    password.suffixIcon = KorvoIcon::lock;
    auto *passwordField = new KorvoTextField(password);
    passwordField->setText(key("secret"));
    KorvoTextField::Options notes;
    notes.label = key("notes");
    notes.maxLines = 3;
    notes.hintText = key("notes_hint");
    KorvoSelect::Options select;
    select.label = key("warehouse");
    select.required = true;
    select.items = { { 1, key("main_store") }, { 2, key("van_1") } };
    select.value = 1;
    select.prefixIcon = KorvoIcon::cart;
    KorvoSelect::Options emptySelect;
    emptySelect.label = key("category");
    emptySelect.hintText = key("choose_category");
    emptySelect.errorText = key("required");
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(12);
    layout->addWidget(nameField, 0, 0, Qt::AlignTop);
    layout->addWidget(amountField, 0, 1, Qt::AlignTop);
    layout->addWidget(errorField, 0, 2, Qt::AlignTop);
    layout->addWidget(disabledField, 1, 0, Qt::AlignTop);
    layout->addWidget(passwordField, 1, 1, Qt::AlignTop);
    layout->addWidget(new KorvoTextField(notes), 1, 2, Qt::AlignTop);
    layout->addWidget(new KorvoSelect(select), 2, 0, Qt::AlignTop);
    layout->addWidget(new KorvoSelect(emptySelect), 2, 1, Qt::AlignTop);
    layout->addWidget(
        new KorvoDateField({ QDate(2025, 3, 5), key("due_date"), {}, {}, {}, true }), 2, 2, Qt::AlignTop);
    layout->addWidget(new KorvoDateRangeField(QDate(2025, 1, 1), std::nullopt, key("from"), key("to")), 3, 0,
        1, 2, Qt::AlignTop);
    return grid;
}

QWidget *overlays()
{
    auto *body = new KorvoLabel(
        key("confirm_delete_message"), [] { return KorvoText::body().withColor(KorvoColors::ink2()); });
    body->setWrap(true);
    KorvoDialogCard::Options o;
    o.title = key("delete_vault");
    o.icon = KorvoIcon::deleteOutline;
    o.accentColor = QColor::fromRgba(KorvoColors::danger);
    o.body = body;
    o.actions = { button("cancel", KorvoButtonVariant::ghost), button("delete", KorvoButtonVariant::danger) };
    auto *dialog = new KorvoDialogCard(o);
    dialog->setFixedWidth(420);
    auto *dialogFrame = new QWidget;
    auto *frameLayout = new QVBoxLayout(dialogFrame);
    frameLayout->setContentsMargins(16, 16, 16, 16);
    frameLayout->addWidget(dialog);
    dialogFrame->setAutoFillBackground(true);
    QPalette p = dialogFrame->palette();
    p.setColor(QPalette::Window, KorvoColors::overlay());
    dialogFrame->setPalette(p);
    auto *menu = new KorvoMenuPanel({ KorvoMenuEntry::item(KorvoIcon::edit, key("edit"), {}),
        KorvoMenuEntry::item(KorvoIcon::receipt, key("print"), {}), KorvoMenuEntry::separator(),
        KorvoMenuEntry::item(KorvoIcon::deleteOutline, key("delete"), {}, true) });
    menu->setFixedSize(menu->sizeHint());
    return row({ dialogFrame, menu }, 24);
}

QWidget *table()
{
    static const QStringList names { key("Amina Traders"), key("Blue Sky"), key("Cedar Market"),
        key("Delta Foods"), QString::fromUtf8("\u0645\u062A\u062C\u0631 \u0627\u0644\u0646\u0648\u0631"),
        key("Fresh Corner"), key("Green Valley") };
    KorvoDataTable::Options o;
    o.rowCount = 23;
    o.columns = { KorvoColumn::textColumn(
                      key("name"), [](int r) { return names.at(r % names.size()); }, 2, false, {}, true),
        KorvoColumn::textColumn(key("phone"), [](int r) { return QStringLiteral("0550 12 %1").arg(10 + r); }),
        KorvoColumn::textColumn(
            key("balance"), [](int r) { return QStringLiteral("%1.0 DZD").arg(r * 1250); }, 1, true,
            [](int r) { return QVariant(r * 1250); }, true) };
    o.selectable = true;
    o.rowTappable = true;
    o.rowActions = [](int) {
        auto *edit = new KorvoButton(QString(), KorvoButtonVariant::ghost, KorvoButtonSize::small);
        edit->setLeadingIcon(KorvoIcon::edit);
        edit->setSquare(true);
        return static_cast<QWidget *>(edit);
    };
    o.showDensityToggle = true;
    o.toolbarTrailing
        = { button("export", KorvoButtonVariant::outline, KorvoButtonSize::medium, KorvoIcon::download) };
    o.pageSize = 5;
    o.bulkActions
        = [](const QList<int> &) { return QList<QWidget *> { new KorvoBulkButton(key("delete")) }; };
    auto *t = new KorvoDataTable(o);
    t->toggleRow(1);
    t->toggleRow(2);
    t->setMinimumHeight(430);
    auto loadingOptions = o;
    loadingOptions.loading = true;
    loadingOptions.rowCount = 0;
    loadingOptions.showDensityToggle = false;
    loadingOptions.toolbarTrailing.clear();
    loadingOptions.shrinkWrap = true;
    auto *loading = new KorvoDataTable(loadingOptions);
    auto emptyOptions = loadingOptions;
    emptyOptions.loading = false;
    auto *empty = new KorvoDataTable(emptyOptions);
    auto *pair = new QWidget;
    auto *pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    pairLayout->setSpacing(16);
    pairLayout->addWidget(loading, 1);
    pairLayout->addWidget(empty, 1);
    return column({ t, pair });
}

QWidget *charts()
{
    auto value
        = [](const char *text) { return new KorvoLabel(key(text), [] { return KorvoText::numeric(); }); };
    auto *badge = new KorvoBadge(key("+8%"), KorvoBadgeVariant::success);
    auto *grid = new KorvoStatGrid(
        { new KorvoKpiCard(key("sales_today"), value("48250.0 DZD"), KorvoIcon::cart, QColor(), badge),
            new KorvoKpiCard(
                key("profit"), value("9120.5 DZD"), KorvoIcon::money, QColor::fromRgba(KorvoColors::success)),
            new KorvoStatTile(
                key("invoices"), value("132"), KorvoIcon::receipt, QColor::fromRgba(KorvoColors::accent)),
            new KorvoStatTile(
                key("customers"), value("1.2K"), KorvoIcon::person, QColor::fromRgba(KorvoColors::info)) },
        220);
    QList<KorvoBar> bars;
    const double values[] = { 1200, 3400, 2800, 0, 4100, 3900, 2200 };
    const char *days[] = { "mon", "tue", "wed", "thu", "fri", "sat", "sun" };
    for (int i = 0; i < 7; ++i) {
        bars.append({ key(days[i]), values[i], QColor::fromRgba(KorvoColors::brandBright) });
    }
    auto *chart = new KorvoBarChart(bars, 200, 10);
    auto *legend = new KorvoChartLegend({ { key("series_sales"), QColor::fromRgba(KorvoColors::brand) },
        { key("series_profit"), QColor::fromRgba(KorvoColors::success) } });
    auto *chartCard = new KorvoCard(
        column({ row({ new KorvoDeltaChip(12.34), new KorvoDeltaChip(-4), new KorvoDeltaChip(0) }), chart,
            legend }));
    return column({ grid, chartCard }, 16);
}

QWidget *states()
{
    auto *empty = new KorvoEmptyState(KorvoIcon::inbox, key("no_customers"), key("no_customers_hint"),
        button("add_customer", KorvoButtonVariant::primary, KorvoButtonSize::medium, KorvoIcon::add));
    auto *error = new KorvoErrorState(
        key("connection_error"), key("error_occurred"), [] {}, key("retry"));
    auto *loadMore = new KorvoLoadMoreButtonRow([] {});
    auto *loadingMore = new KorvoLoadMoreButtonRow([] {});
    loadingMore->setLoadingMore(true);
    return column({ row({ new KorvoCard(empty), new KorvoCard(error) }, 16), loadMore, loadingMore,
        new KorvoFeedLoadMoreRow });
}

QWidget *shared()
{
    auto *split = new ResizableSplitView(key("gallery"),
        new KorvoCard(new KorvoLabel(key("product_panel"), [] { return KorvoText::body(); })),
        new KorvoCard(new KorvoLabel(key("checkout_panel"), [] { return KorvoText::body(); })));
    split->setFixedHeight(120);
    auto *quantity = new CompactNumberField(key("12.5"), true);
    auto *emphasised = new CompactNumberField(QString(), false);
    emphasised->setEmphasised(true);
    auto *money = new CurrencyText(1234.56, true, key("EUR"));
    money->setStyleFn([] { return KorvoText::numeric(); });
    CustomTextFormField::Options older;
    older.label = key("supplier_name");
    older.hint = key("enter_name");
    auto *olderField = new CustomTextFormField(older);
    olderField->setMinimumWidth(320);
    auto *sheetBody = new KorvoLabel(
        key("sheet_body_text"), [] { return KorvoText::body().withColor(KorvoColors::ink2()); });
    KorvoBottomSheet::Options sheetOptions;
    sheetOptions.title = key("add_unit");
    sheetOptions.body = sheetBody;
    sheetOptions.primaryLabel = key("save");
    sheetOptions.headerIcon = KorvoIcon::add;
    sheetOptions.primaryIcon = KorvoIcon::check;
    auto *sheet = new KorvoBottomSheet(sheetOptions);
    sheet->setFixedSize(460, 240);
    auto *pin = new PinCodeDialog(
        PinCodeDialogType::verify, key("unlock_app"), key("enter_pin_to_unlock"), true, demoPinChecker());
    pin->pressDigit(1);
    pin->pressDigit(2);
    pin->setFixedSize(pin->sizeHint());
    return column(
        { split, row({ quantity, emphasised, money, olderField }, 16), row({ sheet, pin }, 24) }, 16);
}

// A connectivity that reports one state and keeps it; the pill stays on the page for review.
class DemoConnectivity : public connectivity::ConnectivityStatus {
public:
    // `known`: whether the state is known before the banner subscribes.
    DemoConnectivity(bool online, bool known)
        : m_online(online)
        , m_known(known)
    {
    }
    std::optional<bool> latestState() const override
    {
        return m_known ? std::optional<bool>(m_online) : std::nullopt;
    }
    QMetaObject::Connection onConnectivityChanged(QObject *, std::function<void(bool)> onChange) override
    {
        onChange(m_online);
        return {};
    }
    QCoro::Task<void> refresh() override { co_return; }

private:
    bool m_online;
    bool m_known;
};

class NeverTimers : public connectivity::OneShotTimers {
public:
    std::unique_ptr<QObject> start(std::chrono::milliseconds, std::function<void()>) override
    {
        return std::make_unique<QObject>();
    }
};

// An outbox of one unsent customer, for the unsynced mark.
class DemoOutbox : public QObject {
public:
    explicit DemoOutbox(QObject *parent)
        : QObject(parent)
        , modes(store)
        , tracker(
              modes,
              [](QObject *, std::function<void(sync::UnsyncedTracker::UnsyncedIds)> onIds) {
                  sync::UnsyncedTracker::UnsyncedIds ids;
                  ids[key("customer")] = { key("7") };
                  onIds(ids);
                  return std::make_shared<QObject>();
              },
              [this]() -> std::shared_ptr<const sync::SyncStrategy> {
                  return sync::strategyFor(modes.mode());
              })
    {
    }
    MemoryPreferenceStore store;
    sync::SyncModeStore modes;
    sync::UnsyncedTracker tracker;
};

// Offline from the start, or a first status of online (the green pill).
QWidget *bannerDemo(bool online)
{
    auto *page = new KorvoCard(new KorvoLabel(key("customers"), [] { return KorvoText::body(); }));
    auto *banner = new OfflineBanner(
        page, std::make_shared<DemoConnectivity>(online, !online), { std::make_shared<NeverTimers>(), 0 });
    banner->setFixedSize(360, 110);
    return banner;
}

QWidget *stockAndAccess(QObject *owner)
{
    QList<QWidget *> badges;
    const QDateTime now = QDateTime::currentDateTime();
    const StockStateInput inputs[] = {
        { .quantity = 24, .now = now },
        { .quantity = 4, .now = now },
        { .quantity = 0, .now = now },
        { .quantity = 12, .expiryDate = now.addDays(5), .warningDays = 30, .now = now },
        { .quantity = 12, .expiryDate = now.addDays(-2), .warningDays = 30, .now = now },
    };
    for (const StockStateInput &input : inputs) {
        badges.append(new ProductStatusBadge(ProductStatusStyle::resolve(input)));
    }
    auto *outbox = new DemoOutbox(owner);
    auto *customer
        = row({ new KorvoLabel(key("customer_name"), [] { return KorvoText::body(); }),
                  new UnsyncedMark({ .entityType = key("customer"), .id = key("7") }, &outbox->tracker) },
            0);
    auto *dialog = new NoPermissionDialog;
    dialog->setFixedSize(360, dialog->sizeHint().height());
    auto *page = new NoPermissionPage({});
    page->setFixedSize(420, 300);
    return column({ row(badges, 8), row({ bannerDemo(false), bannerDemo(true) }, 16), customer,
                      row({ dialog, page }, 24) },
        16);
}

} // namespace korvo_gallery
} // namespace

KorvoGalleryPage::KorvoGalleryPage(QWidget *parent)
    : QWidget(parent)
{
    using namespace korvo_gallery;
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(32, 28, 32, 40);
    layout->setSpacing(28);
    layout->addWidget(new KorvoLabel(key("design_gallery"), [] { return KorvoText::display(); }));
    layout->addWidget(section(key("buttons"), buttons()));
    layout->addWidget(section(key("chips_and_choices"), chips()));
    layout->addWidget(section(key("small_controls"), controls()));
    layout->addWidget(section(key("cards"), cards()));
    layout->addWidget(section(key("fields"), fields()));
    layout->addWidget(section(key("dialogs_and_menus"), overlays()));
    layout->addWidget(section(key("data_table"), table()));
    layout->addWidget(section(key("charts"), charts()));
    layout->addWidget(section(key("states"), states()));
    layout->addWidget(section(key("shared_pieces"), shared()));
    layout->addWidget(section(key("stock_sync_and_access"), stockAndAccess(this)));
    layout->addWidget(galleryPartySection());
    layout->addWidget(section(key("statements"), statementGallerySection()));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
}

void KorvoGalleryPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), KorvoColors::bg());
}

} // namespace korvo
