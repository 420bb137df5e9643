#pragma once

#include "features/invoices/data/models/addon_picks.h"

#include <QAbstractButton>
#include <QWidget>
#include <optional>
#include <vector>

namespace korvo {

// A group's name with its rule ("one choice · required"), or "addon_group_none".
class AddonSectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit AddonSectionTitle(std::optional<db::ProductAddonGroup> group, QWidget *parent = nullptr);
    QString title() const;
    QString caption() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<db::ProductAddonGroup> m_group;
};

// One offered add-on: its name and price; picked, it is filled and, for several choices, shows
// a small stepper (minus, quantity, plus) at its end.
class AddonChip : public QAbstractButton {
    Q_OBJECT
public:
    AddonChip(
        db::ProductAddon addon, std::optional<double> quantity, bool showStepper, QWidget *parent = nullptr);
    void setQuantity(std::optional<double> quantity);
    std::optional<double> quantity() const { return m_quantity; }
    const db::ProductAddon &addon() const { return m_addon; }
    bool stepperShown() const { return m_quantity && m_showStepper; }
    QRect minusRect() const;
    QRect plusRect() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void quantityChanged(double quantity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double textBlockWidth() const;
    db::ProductAddon m_addon;
    std::optional<double> m_quantity;
    bool m_showStepper;
};

// The add-ons of a product by section; it keeps no picks of its own: every tap reports the new
// map and the owner shows it again through setSelected.
class ProductAddonChips : public QWidget {
    Q_OBJECT
public:
    ProductAddonChips(
        std::vector<addon_picks::Entry> entries, addon_picks::Picks selected, QWidget *parent = nullptr);
    void setSelected(addon_picks::Picks selected);
    QList<AddonChip *> chips() const { return m_chips; }
    AddonChip *chip(const QString &addonId) const;

Q_SIGNALS:
    void changed(const korvo::addon_picks::Picks &picks);

private:
    std::vector<addon_picks::Entry> m_entries;
    addon_picks::Picks m_selected;
    QList<AddonChip *> m_chips;
};

} // namespace korvo
