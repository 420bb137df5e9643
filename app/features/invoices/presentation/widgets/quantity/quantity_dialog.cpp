#include "features/invoices/presentation/widgets/quantity/quantity_dialog.h"

#include "core/formatting/currency_formatter.h"
#include "core/images/image_cache_store.h"
#include "core/images/image_pipeline.h"
#include "core/images/web_safe_image.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "core/utils/sound_helper.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/wrap_layout.h"
#include "design/tour/tour_ids.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/widgets/addons/product_addon_chips.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_last_price_chip.h"
#include "features/invoices/presentation/widgets/quantity/qty_components.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace korvo {

namespace quantity_dialog_cpp {

constexpr int kSectionSpacing = 20;
constexpr QRgb kPurchaseRed = 0xFFE04E4E;
constexpr QRgb kSellingGreen = 0xFF1FAE6B;

KorvoLabel *errorLabel(QWidget *parent)
{
    auto *label = new KorvoLabel(
        QString(), [] { return KorvoText::caption().withWeight(700).withColor(KorvoColors::danger); },
        parent);
    label->setWrap(true, 3);
    label->hide();
    return label;
}

void syncText(KorvoTextField *field, const QString &text)
{
    if (field && field->text() != text) {
        field->setText(text);
    }
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, KorvoColors::line());
    line->setPalette(pal);
    return line;
}

// Keeps the dialog where its frame puts it whenever the window (and so the modal) resizes.
class Placement : public QObject {
public:
    Placement(QuantityDialog *dialog, QWidget *modal)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_modal(modal)
    {
        modal->installEventFilter(this);
        place();
    }
    void place()
    {
        if (m_dialog && m_modal) {
            m_dialog->setGeometry(m_dialog->placementIn(m_modal->size()));
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_modal && event->type() == QEvent::Resize) {
            // After the modal's own centring.
            QTimer::singleShot(0, this, [this] { place(); });
        }
        return false;
    }

private:
    QPointer<QuantityDialog> m_dialog;
    QPointer<QWidget> m_modal;
};

// A price input on a rounded box tinted with its colour (red for the cost, green for the price).
class PriceTint : public QWidget {
public:
    PriceTint(QRgb colour, QWidget *field)
        : m_colour(QColor::fromRgba(colour))
    {
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(10, 8, 10, 8);
        field->setParent(this);
        box->addWidget(field);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14,
            KorvoColors::withOpacity(m_colour, 0.08), KorvoColors::withOpacity(m_colour, 0.35));
    }

private:
    QColor m_colour;
};

} // namespace quantity_dialog_cpp

QuantityDialog::Frame QuantityDialog::frameFor(double windowWidth)
{
    if (windowWidth < 600) {
        return Frame::sheet;
    }
    return windowWidth >= 1000 ? Frame::wideDialog : Frame::dialog;
}

QuantityDialog::QuantityDialog(std::shared_ptr<QuantityDialogCubit> cubit, Frame frame, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_frame(frame)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, false);
    const QuantityDialogArgs &a = m_cubit->args();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QtySheetHeader::Options head;
    head.title = a.product.name.value_or(QString());
    head.sheet = m_frame == Frame::sheet;
    m_header = new QtySheetHeader(head, this);
    column->addWidget(m_header);
    connect(m_header, &QtySheetHeader::closeRequested, this, &QuantityDialog::closeRequested);
    loadPicture(a.product.imageUrl.value_or(QString()));

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(
        20, quantity_dialog_cpp::kSectionSpacing, 20, quantity_dialog_cpp::kSectionSpacing);
    m_bodyLayout->setSpacing(0);
    auto *loading = new KorvoLabel(
        QStringLiteral("…"), [] { return KorvoText::h2().withColor(KorvoColors::ink3()); }, m_body);
    loading->setAlignment(Qt::AlignCenter);
    loading->setFixedHeight(100);
    m_loading = loading;
    m_bodyLayout->addWidget(m_loading);
    m_scroll->setWidget(m_body);
    // The area fills its page by default; the dialog paints its own surface.
    m_body->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("actionBar"));
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(16, 12, 16, 12);
    m_actions = new QtyActionButtons(m_frame == Frame::wideDialog, bar);
    barLayout->addWidget(m_actions);
    column->addWidget(bar);
    TourAnchor::attach(m_actions->addButton(), tour_ids::quantityDialogAdd);
    connect(m_actions, &QtyActionButtons::addRequested, this, &QuantityDialog::runAdd);
    connect(m_actions, &QtyActionButtons::cancelRequested, this, &QuantityDialog::closeRequested);

    connect(m_cubit.get(), &QuantityDialogCubit::stateChanged, this, [this] {
        if (!m_built && !m_cubit->state().isLoading) {
            build();
        }
        refresh();
    });
    if (!m_cubit->state().isLoading) {
        build();
    }
    refresh();
}

QuantityDialog::~QuantityDialog()
{
    m_cubit->close();
}

QSize QuantityDialog::sizeHint() const
{
    const int w = m_frame == Frame::wideDialog ? 760 : 460;
    m_bodyLayout->activate();
    const int bodyWidth = (m_frame == Frame::wideDialog ? 760 : 460);
    const int body = m_bodyLayout->hasHeightForWidth() ? m_bodyLayout->totalHeightForWidth(bodyWidth)
                                                       : m_bodyLayout->totalSizeHint().height();
    const int h = m_header->sizeHint().height() + body + 56 + 24 + 2;
    return QSize(w, h);
}

QRect QuantityDialog::placementIn(const QSize &window) const
{
    const int hint = sizeHint().height();
    if (m_frame == Frame::sheet) {
        const int h = std::min(hint, window.height() - 24);
        return QRect(0, window.height() - h, window.width(), h);
    }
    const int maxWidth = m_frame == Frame::wideDialog ? 760 : 460;
    const int w = std::min(maxWidth, window.width() - 40);
    const int h = std::min(hint, window.height() - 48);
    return QRect((window.width() - w) / 2, (window.height() - h) / 2, w, h);
}

void QuantityDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Keys go to the dialog first, so Enter and the arrows work at once.
    QTimer::singleShot(0, this, [this] { setFocus(); });
}

void QuantityDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.addRoundedRect(r, 28, 28);
    if (m_frame == Frame::sheet) {
        // Square bottom corners: the sheet sits on the screen's edge.
        path.addRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2));
        path.setFillRule(Qt::WindingFill);
    }
    p.fillPath(path, KorvoColors::surface());
    p.setClipPath(path.simplified());
    const QWidget *bar = findChild<QWidget *>(QStringLiteral("actionBar"));
    if (bar) {
        p.fillRect(QRectF(0, bar->y(), width(), 1), KorvoColors::line());
    }
}

void QuantityDialog::keyPressEvent(QKeyEvent *event)
{
    const QuantityDialogState &s = m_cubit->state();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (quantity_form::canAddToCart(m_cubit->args(), s, m_cubit->money())) {
            runAdd();
        }
        return;
    case Qt::Key_Up:
        m_cubit->increment();
        return;
    case Qt::Key_Down:
        m_cubit->decrement();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QuantityDialog::loadPicture(const QString &reference)
{
    const ImageCacheStore *cache = nullptr;
    if (di::ServiceRegistry *r = m_cubit->registry(); r && r->isRegistered<ImageCacheStore>()) {
        cache = &r->get<ImageCacheStore>();
    }
    // Screens read the disk cache only: a remote picture not cached keeps the icon.
    const std::optional<ImageSourceRef> source
        = webSafeImageProvider(reference, cache, decodeSideFor(devicePixelRatioF(), 64));
    if (!source || source->kind == ImageSourceRef::Kind::network) {
        return;
    }
    // A path read from data is used only inside the program's own folders.
    if (source->kind == ImageSourceRef::Kind::file
        && !ImagePipeline::isInside(source->location, ImageFolders::standard())) {
        return;
    }
    auto loading = [](QPointer<QtySheetHeader> header, ImageSourceRef ref) -> QCoro::Task<void> {
        QFuture<QImage> decoding = QtConcurrent::run([ref] { return loadImage(ref); });
        const QImage picture = co_await decoding;
        if (header) {
            header->setPicture(picture);
        }
    }(QPointer<QtySheetHeader>(m_header), *source);
    startDetached(std::move(loading), QStringLiteral("QuantityDialog: picture"));
}

void QuantityDialog::runAdd()
{
    QPointer<QuantityDialog> self(this);
    auto adding = [](QPointer<QuantityDialog> dialog,
                      std::shared_ptr<QuantityDialogCubit> cubit) -> QCoro::Task<void> {
        const QuantityDialogCubit::AddOutcome outcome = co_await cubit->addToCart();
        if (dialog && outcome == QuantityDialogCubit::AddOutcome::close) {
            Q_EMIT dialog->closeRequested();
        }
    }(self, m_cubit);
    startDetached(std::move(adding), QStringLiteral("QuantityDialog: add to cart"));
}

QWidget *QuantityDialog::section(QWidget *header, QList<QWidget *> parts)
{
    auto *box = new QWidget(m_body);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    header->setParent(box);
    column->addWidget(header);
    for (QWidget *part : parts) {
        part->setParent(box);
        column->addWidget(part);
    }
    return box;
}

QList<QWidget *> QuantityDialog::selectionSections()
{
    const QuantityDialogState &s = m_cubit->state();
    QList<QWidget *> out;
    m_stepper = new QtyStepper;
    TourAnchor::attach(m_stepper, tour_ids::quantityDialogQuantity);
    connect(m_stepper, &QtyStepper::increment, this, [this] { m_cubit->increment(); });
    connect(m_stepper, &QtyStepper::decrement, this, [this] { m_cubit->decrement(); });
    connect(m_stepper, &QtyStepper::edited, this, [this](const QString &t) { m_cubit->setQuantityText(t); });
    m_quantityError = quantity_dialog_cpp::errorLabel(nullptr);
    out.append(section(
        new QtySectionHeader(l10n::text(u"quantity"), KorvoIcon::cart), { m_stepper, m_quantityError }));

    if (!s.variations.empty()) {
        m_variationHeader = new QtySectionHeader(l10n::text(u"variation"), KorvoIcon::store);
        m_variationChips = new ProductVariationChips(s.variations, s.variationStock);
        connect(
            m_variationChips, &ProductVariationChips::chosen, this, [this](const db::ProductVariation &v) {
                startDetached(m_cubit->selectVariation(v), QStringLiteral("QuantityDialog: variation"));
            });
        out.append(section(m_variationHeader, { m_variationChips }));
    }

    if (!s.units.empty()) {
        auto *chips = new QWidget;
        auto *flow = new WrapLayout(10, 10, chips);
        TourAnchor::attach(chips, tour_ids::quantityDialogUnit);
        const bool noBase = !s.baseUnitName;
        auto *base = new KorvoFilterChip(noBase ? l10n::text(u"no_unit") : *s.baseUnitName, false, chips);
        base->setIcon(noBase ? KorvoIcon::close : KorvoIcon::store);
        m_unitChips.append(base);
        m_unitChoices.append(std::nullopt);
        for (const QtyUnitChoice &unit : s.units) {
            QString label = unit.name;
            if (unit.factor != 1.0) {
                label += QStringLiteral("  ") + quantity_formatter::formatQuantity(unit.factor) + u'x';
            }
            auto *chip = new KorvoFilterChip(label, false, chips);
            chip->setIcon(KorvoIcon::store);
            m_unitChips.append(chip);
            m_unitChoices.append(unit);
        }
        for (int i = 0; i < m_unitChips.size(); ++i) {
            flow->addWidget(m_unitChips[i]);
            const std::optional<QtyUnitChoice> choice = m_unitChoices[i];
            connect(m_unitChips[i], &KorvoFilterChip::tapped, this,
                [this, choice] { m_cubit->selectUnit(choice); });
        }
        m_unitInfo = new KorvoLabel(QString(), [] { return KorvoText::caption().withWeight(700); });
        m_unitInfo->setWrap(true, 2);
        out.append(
            section(new QtySectionHeader(l10n::text(u"unit"), KorvoIcon::store), { chips, m_unitInfo }));
    }

    if (!s.addons.empty()) {
        m_addonsHeader = new QtySectionHeader(l10n::text(u"cart_addons"), KorvoIcon::add);
        m_addonChips = new ProductAddonChips(s.addons, s.addonPicks);
        connect(m_addonChips, &ProductAddonChips::changed, this,
            [this](const addon_picks::Picks &picks) { m_cubit->setAddonPicks(picks); });
        KorvoTextField::Options note;
        note.label = l10n::text(u"cart_line_note");
        note.hintText = l10n::text(u"cart_line_note_hint");
        note.prefixIcon = KorvoIcon::notes;
        m_note = new KorvoTextField(note);
        m_note->setObjectName(QStringLiteral("note"));
        connect(
            m_note, &KorvoTextField::textEdited, this, [this](const QString &t) { m_cubit->setNoteText(t); });
        out.append(section(m_addonsHeader, { m_addonChips, m_note }));
    }
    return out;
}

QList<QWidget *> QuantityDialog::pricingSections()
{
    const QuantityDialogArgs &a = m_cubit->args();
    const QuantityDialogState &s = m_cubit->state();
    const bool purchase = quantity_form::isPurchase(a.invoiceType);
    QList<QWidget *> out;
    if (!s.priceLevels.empty() && !purchase) {
        KorvoSelect::Options options;
        options.hintText = l10n::text(u"select_price_level");
        options.items.append(KorvoSelectItem { QVariant(qint64(-1)), l10n::text(u"default_price") });
        for (const QtyPriceLevelChoice &level : s.priceLevels) {
            options.items.append(KorvoSelectItem { QVariant(level.priceLevelId), level.name });
        }
        options.value = QVariant(qint64(-1));
        m_priceLevel = new KorvoSelect(options);
        TourAnchor::attach(m_priceLevel, tour_ids::quantityDialogPriceLevel);
        connect(m_priceLevel, &KorvoSelect::changed, this, [this](const QVariant &value) {
            const qint64 id = value.toLongLong();
            m_cubit->selectPriceLevel(id < 0 ? std::nullopt : std::optional<qint64>(id));
        });
        out.append(
            section(new QtySectionHeader(l10n::text(u"price_level"), KorvoIcon::money), { m_priceLevel }));
    }

    m_editSwitch = new KorvoToggle(s.editPrices);
    m_editSwitch->setObjectName(QStringLiteral("editPrices"));
    connect(
        m_editSwitch, &KorvoToggle::changeRequested, this, [this](bool on) { m_cubit->setEditPrices(on); });
    QList<QWidget *> parts;
    const QString currencySuffix
        = a.currency.isEmpty() ? QString() : QStringLiteral(" (") + a.currency + u')';
    KorvoTextField::Options buy;
    buy.label = l10n::text(u"purchase_price") + currencySuffix;
    buy.prefixIcon = KorvoIcon::cart;
    buy.tabular = true;
    buy.enabled = purchase;
    m_purchasePrice = new KorvoTextField(buy);
    m_purchasePrice->setObjectName(QStringLiteral("purchasePrice"));
    connect(m_purchasePrice, &KorvoTextField::textEdited, this,
        [this](const QString &t) { m_cubit->setPurchasePriceText(t); });
    parts.append(new quantity_dialog_cpp::PriceTint(quantity_dialog_cpp::kPurchaseRed, m_purchasePrice));
    if (a.invoiceType == QStringLiteral("purchase")) {
        KorvoDateField::Options date;
        date.label = l10n::text(u"product_expiry_date");
        date.hintText = l10n::text(u"restock_expiry_hint");
        date.firstDate = QDate(2015, 1, 1);
        date.lastDate = QDate(QDate::currentDate().year() + 20, 1, 1);
        m_expiry = new KorvoDateField(date);
        connect(m_expiry, &KorvoDateField::datePicked, this,
            [this](const QDate &d) { m_cubit->setExpiryDate(d); });
        parts.append(m_expiry);
    }
    const PurchaseSellingField field = quantity_form::sellingField(a, s);
    KorvoTextField::Options sell;
    const QString sellCurrency = field.currency(a.currency);
    sell.label = l10n::text(u"selling_price")
        + (sellCurrency.isEmpty() ? QString() : QStringLiteral(" (") + sellCurrency + u')');
    sell.prefixIcon = KorvoIcon::money;
    sell.tabular = true;
    m_sellingPrice = new KorvoTextField(sell);
    m_sellingPrice->setObjectName(QStringLiteral("sellingPrice"));
    connect(m_sellingPrice, &KorvoTextField::textEdited, this,
        [this](const QString &t) { m_cubit->setSellingPriceText(t); });
    parts.append(new quantity_dialog_cpp::PriceTint(quantity_dialog_cpp::kSellingGreen, m_sellingPrice));
    m_lastPrice = new CustomerLastPriceChip(0);
    parts.append(m_lastPrice);
    m_priceError = quantity_dialog_cpp::errorLabel(nullptr);
    parts.append(m_priceError);
    parts.append(priceSummary());
    QWidget *prices
        = section(new QtySectionHeader(l10n::text(u"edite_prices"), KorvoIcon::edit, m_editSwitch), parts);
    TourAnchor::attach(prices, tour_ids::quantityDialogPrices);
    out.append(prices);
    return out;
}

QWidget *QuantityDialog::priceSummary()
{
    const QString currency = m_cubit->args().currency;
    const std::optional<QString> code = currency.isEmpty() ? std::nullopt : std::optional<QString>(currency);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("priceSummary"));
    auto *grid = new QVBoxLayout(box);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setSpacing(6);
    auto row = [&](const QString &label, CurrencyText *&amount, bool large) {
        auto *line = new QWidget(box);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(
            new KorvoLabel(
                label,
                [large] {
                    return (large ? KorvoText::h3() : KorvoText::body()).withColor(KorvoColors::ink2());
                },
                line),
            1);
        amount = new CurrencyText(0, true, code, false, line);
        amount->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
        amount->setStyleFn([large] {
            return large ? KorvoText::h2().withColor(KorvoColors::accent600())
                         : KorvoText::body().withWeight(800);
        });
        h->addWidget(amount);
        grid->addWidget(line);
        return line;
    };
    row(l10n::text(u"unit_price"), m_unitPriceText, false);
    m_addonsRow = row(l10n::text(u"addons_unit_total"), m_addonsText, false);
    m_totalRow = new QWidget(box);
    auto *total = new QVBoxLayout(m_totalRow);
    total->setContentsMargins(0, 0, 0, 0);
    total->addWidget(quantity_dialog_cpp::divider(m_totalRow));
    grid->addWidget(m_totalRow);
    CurrencyText *totalAmount = nullptr;
    QWidget *totalLine = row(l10n::text(u"total_price"), totalAmount, true);
    m_totalText = totalAmount;
    totalLine->setParent(m_totalRow);
    total->addWidget(totalLine);
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, KorvoColors::surface2());
    box->setPalette(pal);
    return box;
}

void QuantityDialog::build()
{
    m_built = true;
    m_loading->hide();
    const int s = quantity_dialog_cpp::kSectionSpacing;
    auto stack = [s](QWidget *parent, const QList<QWidget *> &sections) {
        auto *column = new QWidget(parent);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < sections.size(); ++i) {
            if (i > 0) {
                layout->addSpacing(s);
                layout->addWidget(quantity_dialog_cpp::divider(column));
                layout->addSpacing(s);
            }
            sections[i]->setParent(column);
            layout->addWidget(sections[i]);
        }
        layout->addStretch();
        return column;
    };
    const QList<QWidget *> selection = selectionSections();
    const QList<QWidget *> pricing = pricingSections();
    if (m_frame == Frame::wideDialog) {
        m_columns = new QtyTwoColumnBody(stack(m_body, selection), stack(m_body, pricing), 24, m_body);
        m_bodyLayout->addWidget(m_columns);
    } else {
        m_bodyLayout->addWidget(stack(m_body, selection + pricing));
    }
    m_bodyLayout->addStretch();
    // Taller now: stand again once the new layout has settled.
    QTimer::singleShot(0, this, [this] {
        if (auto *modal = qobject_cast<KorvoModal *>(parentWidget())) {
            setGeometry(placementIn(modal->size()));
        }
    });
}

void QuantityDialog::refresh()
{
    const QuantityDialogArgs &a = m_cubit->args();
    const QuantityDialogState &s = m_cubit->state();
    const QtyMoney &money = m_cubit->money();
    const bool sale
        = a.invoiceType == QStringLiteral("sale") || a.invoiceType == QStringLiteral("return_sale");
    if (sale && !s.isLoading) {
        const QString amount = s.mixedUnits ? s.mixedUnits->format(s.availableStock)
                                            : quantity_formatter::formatQuantity(s.availableStock);
        m_header->setStock(
            l10n::text(u"available_stock") + QStringLiteral(": ") + amount, s.availableStock > 0);
    }
    m_actions->setCanAdd(quantity_form::canAddToCart(a, s, money));
    if (!m_built) {
        return;
    }
    m_stepper->setText(s.quantityText);
    const std::optional<QString> qtyError = quantity_form::quantityError(a, s);
    m_stepper->setError(qtyError.has_value());
    m_quantityError->setText(qtyError.value_or(QString()));
    m_quantityError->setVisible(qtyError.has_value());

    if (m_variationChips) {
        m_variationChips->setChosen(
            s.selectedVariation ? std::optional<qint64>(s.selectedVariation->id) : std::nullopt);
        m_variationHeader->setNote(
            quantity_form::needsVariation(s) ? l10n::text(u"select_variation") : QString(),
            QColor::fromRgba(KorvoColors::danger));
    }
    for (int i = 0; i < m_unitChips.size(); ++i) {
        const std::optional<QtyUnitChoice> &choice = m_unitChoices[i];
        const bool chosen = choice ? s.selectedUnit && s.selectedUnit->unitId == choice->unitId
                && s.selectedUnit->factor == choice->factor
                                   : !s.selectedUnit;
        m_unitChips[i]->setSelected(chosen);
    }
    if (m_unitInfo) {
        const bool show = s.selectedUnit && sale;
        m_unitInfo->setVisible(show);
        if (show) {
            const double need = quantity_form::neededBaseQuantity(s);
            const bool fits = s.cartQuantity + need <= s.availableStock + 1e-9 || s.negativeStockAllowed;
            m_unitInfo->setText(l10n::text(u"this_will_consume") + u' '
                + quantity_formatter::formatQuantity(need) + u' ' + l10n::text(u"pieces_from_stock"));
            m_unitInfo->setStyleFn([fits] {
                return KorvoText::caption().withWeight(700).withColor(fits ? 0xFF1FAE6B : 0xFFE04E4E);
            });
        }
    }
    if (m_addonChips) {
        m_addonChips->setSelected(s.addonPicks);
        const std::optional<db::ProductAddonGroup> missing = quantity_form::missingAddonGroup(s);
        m_addonsHeader->setNote(missing
                ? l10n::text(QStringLiteral("addon_required_pick"), QStringList { missing->name })
                : QString(),
            QColor::fromRgba(KorvoColors::danger));
        quantity_dialog_cpp::syncText(m_note, s.noteText);
    }
    if (m_priceLevel) {
        m_priceLevel->setValue(
            QVariant(s.selectedPriceLevel ? s.selectedPriceLevel->priceLevelId : qint64(-1)));
    }
    m_editSwitch->setValue(s.editPrices);
    const bool purchase = quantity_form::isPurchase(a.invoiceType);
    const bool showPurchase = purchase || (sale && s.showPayPrice);
    m_purchasePrice->parentWidget()->setVisible(s.editPrices && showPurchase);
    quantity_dialog_cpp::syncText(m_purchasePrice, s.purchasePriceText);
    if (m_expiry) {
        m_expiry->setVisible(s.editPrices);
        if (m_expiry->value() != s.expiryDate) {
            m_expiry->setValue(s.expiryDate);
        }
    }
    m_sellingPrice->parentWidget()->setVisible(s.editPrices && s.showSellingPrice);
    quantity_dialog_cpp::syncText(m_sellingPrice, s.sellingPriceText);
    const PurchaseSellingField field = quantity_form::sellingField(a, s);
    KorvoTextField::Options sell = m_sellingPrice->options();
    sell.enabled = quantity_form::sellingPriceEditable(a, s);
    QString help = field.hint ? l10n::text(*field.hint) : QString();
    if (help.isEmpty() && !s.canEditSellingPrice && !purchase) {
        help = l10n::text(u"selling_price_locked");
    }
    sell.helpText = help;
    if (sell.enabled != m_sellingPrice->options().enabled
        || sell.helpText != m_sellingPrice->options().helpText) {
        m_sellingPrice->setOptions(sell);
        quantity_dialog_cpp::syncText(m_sellingPrice, s.sellingPriceText);
    }
    const std::optional<double> last = quantity_form::customerLastPrice(s);
    m_lastPrice->setVisible(s.editPrices && last.has_value());
    if (last) {
        m_lastPrice->setPrice(*last);
    }
    const std::optional<QString> priceError = quantity_form::priceError(a, s, money);
    m_priceError->setText(priceError.value_or(QString()));
    m_priceError->setVisible(priceError.has_value());

    const double q = quantity_form::parseQuantity(s.quantityText).value_or(1.0);
    const double unitPrice = purchase ? quantity_form::parsePrice(s.purchasePriceText).value_or(0.0)
                                      : quantity_form::parsePrice(s.sellingPriceText).value_or(s.price);
    const double addons = money.fromBase(quantity_form::addonsUnitTotal(s));
    m_unitPriceText->setAmount(unitPrice);
    m_addonsText->setAmount(addons);
    m_addonsRow->setVisible(addons > 0);
    m_totalText->setAmount((unitPrice + addons) * q);
    m_totalRow->setVisible(q > 1 || addons > 0);
}

KorvoModal *showQuantityDialog(QWidget *anchor, ProductPickerPort &picker, QuantityDialogArgs args,
    db::AppDatabase &database, di::ServiceRegistry &registry)
{
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window) {
        return nullptr;
    }
    QuantityDialogCubit::Inputs inputs;
    inputs.database = &database;
    inputs.picker = &picker;
    inputs.registry = &registry;
    inputs.playAddSound = [] { SoundHelper::playAddToCart(); };
    auto cubit = std::make_shared<QuantityDialogCubit>(std::move(args), std::move(inputs));
    auto *dialog = new QuantityDialog(cubit, QuantityDialog::frameFor(window->width()));
    KorvoModal *modal = KorvoModal::open(anchor, dialog, true);
    if (!modal) {
        delete dialog;
        return nullptr;
    }
    new quantity_dialog_cpp::Placement(dialog, modal);
    QObject::connect(
        dialog, &QuantityDialog::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    QObject::connect(modal, &KorvoModal::finished, dialog, [cubit] { cubit->close(); });
    startDetached(cubit->load(), QStringLiteral("QuantityDialog: load"));
    return modal;
}

} // namespace korvo
