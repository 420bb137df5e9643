#pragma once

#include "core/images/image_pipeline.h"
#include "features/invoices/data/services/product_picker_port.h"
#include "features/invoices/presentation/widgets/selection/product_card_extras_view.h"
#include "features/products/data/product_stock_state.h"

#include <QAbstractButton>
#include <QCache>
#include <QDateTime>
#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

namespace korvo {

class ImageCacheStore;

// Colours the cards share.
namespace ProductCardParts {
// Green for an available product, else the state's colour.
QColor stockColor(const ProductStatusStyle &status);
// A product keeps the same gradient wherever it is shown: four pairs by |id| mod 4.
int gradientIndex(qint64 productId);
std::pair<QColor, QColor> gradientFor(qint64 productId);
} // namespace ProductCardParts

// The picker's decoded product pictures, kept while their cards scroll out of view (the rows are
// built lazily), and where a stored picture path may point: only into the program's folders.
class ProductPictures {
public:
    static constexpr int kMaxKiB = 40 * 1024;
    explicit ProductPictures(
        ImageFolders folders = ImageFolders::standard(), const ImageCacheStore *cache = nullptr);
    const ImageFolders &folders() const { return m_folders; }
    const ImageCacheStore *cache() const { return m_cache; }
    std::optional<QImage> find(const QString &url, int side) const;
    void keep(const QString &url, int side, const QImage &image);

private:
    ImageFolders m_folders;
    const ImageCacheStore *m_cache;
    QCache<QString, QImage> m_images;
};

// Every size of a grid tile follows the column count.
struct ProductCardSizes {
    double nameSize;
    int nameLines;
    double pillSize;
    double extrasSize;
    double extrasGap;
    double priceSize;
    double barSize;
    double barHeight;
    double tagSize; // 0: the category tag is not shown
    double flagSize;
    double headerBase;

    static ProductCardSizes forColumns(int columns);
};

// "Quantity: 12" and, when the stock has an expiry, " · " and its month (grid, up to 3 columns)
// or its day (lists).
QString productStockLine(double stock, const ProductStatusStyle &status, bool grid, int columns);

// A rounded pill tinted with its colour: a dot and the text.
class ProductStockPill : public QWidget {
    Q_OBJECT
public:
    ProductStockPill(
        const QString &text, QColor color, double fontSize, bool expand, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    double m_fontSize;
};

// What a picker card shows and does.
struct PickerCardInputs {
    db::Product product;
    QString invoiceType; // wire name in lower case
    qint64 warehouseId = 1;
    ProductPickerPort *picker = nullptr; // the page's picker state holder; outlives its cards
    double stock = 0;
    std::optional<QDateTime> expiryDate;
    int expiryWarningDays = 0;
    bool quickAdd = false;
    int columns = 2; // grid only
    std::optional<QString> categoryName; // grid only
    bool rowHasImage = false; // grid only
    ProductCardSources sources;
    ProductPictures *pictures = nullptr; // the page's; without it pictures are loaded each time
    // After a quick add, with the card's global rectangle: the page flies a chip to the cart.
    std::function<void(QRectF, db::Product)> onQuickAdded;
    // The page clears its search and opens the quantity dialog over itself.
    std::function<void(db::Product)> openQuantityDialog;
    QDateTime now = QDateTime::currentDateTime();

    ProductStatusStyle status() const;
};

// The common grid tile: header (picture or gradient title) when the row asks for one, name,
// stock pill, extras panel and price.
class ProductGridCardView : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        db::Product product;
        ProductStatusStyle status;
        QString stockLine;
        int columns = 2;
        std::optional<QString> tagText {};
        bool priceBar = false;
        bool showHeader = false;
        ProductCardSources sources {};
        ProductPictures *pictures = nullptr;
    };
    explicit ProductGridCardView(Options options, QWidget *parent = nullptr);

    // The height the extras panel adds to a tile of this many columns.
    static double extrasHeight(const ProductCardExtras &extras, int columns);
    static QString displayName(const db::Product &product);

    const Options &options() const { return m_options; }
    bool hasHeader() const { return m_header != nullptr; }
    QWidget *header() const { return m_header; }
    // The header's gradient title, empty when the header shows none (or has a picture).
    QString headerTitle() const;
    QString priceText() const; // "stock_state_sale_blocked" text when blocked, else empty
    QColor fillColor() const;
    enum class Picture { none, loading, shown, fallback };
    Picture picture() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    QWidget *m_header = nullptr;
};

// The picker's grid tile: a tap adds at once (quick add) or opens the quantity dialog.
class ProductCardGrid : public ProductGridCardView {
    Q_OBJECT
public:
    explicit ProductCardGrid(PickerCardInputs inputs, QWidget *parent = nullptr);
    const PickerCardInputs &inputs() const { return m_inputs; }

private:
    PickerCardInputs m_inputs;
};

// The picker's list row: initial square, name with its badge, stock pill, extras chips, price.
class ProductCardList : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProductCardList(PickerCardInputs inputs, QWidget *parent = nullptr);
    const PickerCardInputs &inputs() const { return m_inputs; }
    QString stockLine() const;
    QString initial() const;
    bool priceBlocked() const { return m_status.isBlocked(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PickerCardInputs m_inputs;
    ProductStatusStyle m_status;
};

// A picker card's tap: quick add (flying from the card when it has a size) or the dialog.
QCoro::Task<void> runPickerCardTap(QPointer<QWidget> card, PickerCardInputs inputs);

} // namespace korvo
