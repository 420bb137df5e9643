#include "features/invoices/presentation/widgets/desktop_pos/pos_search_header.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/cubit/pos_scan_handler.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_fields.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_search_field.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace korvo {

PosSearchOnlyHeader::PosSearchOnlyHeader(
    InvoiceProductSelectionCubit &picker, PosScanHandler &scans, Options options, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_scans(&scans)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("PosSearchOnlyHeader"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 12, 12, 12);
    m_row->setSpacing(12);
    m_barcode
        = pos_toolbar::barcodeField(scans, picker, m_options.keyLabels.value(QStringLiteral("barcode")));
    m_row->addWidget(m_barcode, 4);

    PosProductSearchField::Options search;
    search.invoiceType = m_options.invoiceType;
    search.keyLabel = m_options.keyLabels.value(QStringLiteral("search"));
    if (scans.canAddProduct()) {
        search.onAddProduct = [self = QPointer<PosScanHandler>(&scans)](const QString &text) {
            if (self) {
                startDetached(self->addNewProduct(std::nullopt, text), QStringLiteral("PosSearchOnlyHeader"));
            }
        };
    }
    m_search = new PosProductSearchField(picker, std::move(search));
    TourAnchor::attach(m_search, QStringLiteral("pos.search"));
    m_row->addWidget(m_search, 5);

    m_warehouseSlot = new QWidget;
    m_warehouseSlot->setFixedWidth(200);
    auto *slot = new QHBoxLayout(m_warehouseSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    TourAnchor::attach(m_warehouseSlot, QStringLiteral("pos.warehouse"));
    m_row->addWidget(m_warehouseSlot);

    m_customAmount = pos_toolbar::customAmountButton(
        m_options.invoiceType, m_options.keyLabels.value(QStringLiteral("customAmount")));
    if (m_customAmount) {
        m_row->addWidget(m_customAmount);
        connect(m_customAmount, &QAbstractButton::clicked, this, &PosSearchOnlyHeader::customAmountRequested);
    }
    m_newProduct
        = pos_toolbar::newProductButton(scans, m_options.keyLabels.value(QStringLiteral("newProduct")));
    if (m_newProduct) {
        m_row->addWidget(m_newProduct);
    }

    connect(m_search, &PosProductSearchField::changed, this, [this](const QString &text) {
        if (m_scans) {
            m_scans->searchEdited(text);
        }
    });
    connect(m_search, &PosProductSearchField::selected, this, [this](const db::Product &product) {
        if (m_scans) {
            m_scans->searchResultSelected(product);
        }
    });
    connect(
        m_search, &PosProductSearchField::openChanged, this, &PosSearchOnlyHeader::searchResultsOpenChanged);
    connect(&scans, &PosScanHandler::searchCleared, m_search,
        [field = m_search] { field->field()->setTextQuietly(QString()); });
    connect(&m_picker, &InvoiceProductSelectionCubit::stateChanged, this, &PosSearchOnlyHeader::onState);
    onState(m_picker.state());
}

void PosSearchOnlyHeader::onState(const ProductSelectionState &state)
{
    const bool shows = state.isLoaded() && !state.loaded.warehouses.empty();
    if (!shows) {
        if (m_warehouse) {
            m_warehouse->hide();
        }
        return;
    }
    KorvoSelect::Options o;
    for (const db::Warehouse &w : state.loaded.warehouses) {
        const QString name = w.name.value_or(QString());
        o.items.append(
            { QVariant(w.id), name.isEmpty() ? l10n::text(u"not_specified") : name, KorvoIcon::store });
    }
    o.value = state.loaded.selectedWarehouseId ? QVariant(*state.loaded.selectedWarehouseId) : QVariant();
    o.hintText = l10n::text(u"warehouse");
    o.prefixIcon = KorvoIcon::store;
    if (!m_warehouse) {
        m_warehouse = new KorvoSelect(o);
        m_warehouse->setObjectName(QStringLiteral("posWarehousePicker"));
        m_warehouseSlot->layout()->addWidget(m_warehouse);
        connect(m_warehouse, &KorvoSelect::changed, this, [this](const QVariant &value) {
            const ProductSelectionState &now = m_picker.state();
            const std::optional<qint64> category
                = now.isLoaded() ? now.loaded.selectedCategoryId : std::optional<qint64>();
            startDetached(m_picker.selectWarehouse(value.toLongLong(), category),
                QStringLiteral("PosSearchOnlyHeader"));
        });
    } else if (m_warehouse->options().items.size() != o.items.size()
        || m_warehouse->options().value != o.value) {
        m_warehouse->setOptions(o);
    }
    m_warehouse->show();
}

void PosSearchOnlyHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, c.surface, c.border);
}

} // namespace korvo
