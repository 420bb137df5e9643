#pragma once

#include <QLayout>
#include <QList>

namespace korvo {

// Lays its items out in runs along the reading direction, starting a new run when the next
// item does not fit; items of a run are centred vertically. Its height follows its width.
class WrapLayout : public QLayout {
public:
    WrapLayout(double spacing, double runSpacing, QWidget *parent = nullptr);
    ~WrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int layOut(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    double m_spacing;
    double m_runSpacing;
};

} // namespace korvo
