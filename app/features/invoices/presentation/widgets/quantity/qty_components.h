#pragma once

#include "database/tables/catalogue_products.h"
#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

namespace korvo {

class KorvoButton;
class KorvoFilterChip;

// The coloured head of the quantity dialog: grabber (as a sheet), close button, the product's
// name, the stock pill and the product's picture square. A quick downward swipe on a sheet's
// header closes it.
class QtySheetHeader : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QString> stockText;
        bool inStock = false;
        bool compact = false;
        bool sheet = false;
    };
    explicit QtySheetHeader(Options options, QWidget *parent = nullptr);
    void setStock(std::optional<QString> text, bool inStock);
    // The product's picture; a null image keeps the inventory icon.
    void setPicture(const QImage &picture);
    bool hasPicture() const { return !m_picture.isNull(); }
    const Options &options() const { return m_options; }
    QAbstractButton *closeButton() const { return m_close; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Options m_options;
    QImage m_picture;
    QAbstractButton *m_close;
    QPointF m_pressAt;
    QElapsedTimer m_pressTime;
};

// A section's title row: icon and title in the accent, then an optional note and switch.
class QtySectionHeader : public QWidget {
    Q_OBJECT
public:
    QtySectionHeader(
        const QString &title, KorvoIcon icon, QWidget *trailing = nullptr, QWidget *parent = nullptr);
    void setNote(const QString &note, const QColor &colour = {});
    QString note() const { return m_note; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    KorvoIcon m_icon;
    QString m_note;
    QColor m_noteColour;
    QWidget *m_trailing;
};

// The quantity: plus, the typed quantity, minus; its border turns red while the quantity is
// refused.
class QtyStepper : public QWidget {
    Q_OBJECT
public:
    explicit QtyStepper(QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    void setText(const QString &text);
    void setError(bool error);
    bool hasError() const { return m_error; }
    QAbstractButton *plusButton() const { return m_plus; }
    QAbstractButton *minusButton() const { return m_minus; }

Q_SIGNALS:
    void increment();
    void decrement();
    void edited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_edit;
    QAbstractButton *m_plus;
    QAbstractButton *m_minus;
    bool m_error = false;
};

// Add and cancel: at the end side, fixed widths, when wide; two thirds and one third otherwise.
class QtyActionButtons : public QWidget {
    Q_OBJECT
public:
    explicit QtyActionButtons(bool wide, QWidget *parent = nullptr);
    void setCanAdd(bool canAdd);
    KorvoButton *addButton() const { return m_add; }
    KorvoButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void addRequested();
    void cancelRequested();

private:
    KorvoButton *m_add;
    KorvoButton *m_cancel;
};

// Two columns of sections with a thin line between them.
class QtyTwoColumnBody : public QWidget {
    Q_OBJECT
public:
    QtyTwoColumnBody(QWidget *left, QWidget *right, int gap, QWidget *parent = nullptr);
};

// The product's variations as chips, two a row, each with its stock or "out_of_stock"; every
// chip may be chosen, an empty one too.
class ProductVariationChips : public QWidget {
    Q_OBJECT
public:
    ProductVariationChips(
        std::vector<db::ProductVariation> variations, QHash<qint64, double> stock, QWidget *parent = nullptr);
    void setChosen(std::optional<qint64> variationId);
    QList<KorvoFilterChip *> chips() const { return m_chips; }
    static QString badgeFor(double stock);

Q_SIGNALS:
    void chosen(const korvo::db::ProductVariation &variation);

private:
    std::vector<db::ProductVariation> m_variations;
    QList<KorvoFilterChip *> m_chips;
};

} // namespace korvo
