#pragma once

#include "features/customer_display/data/models/customer_display_snapshot.h"

#include <QWidget>
#include <optional>

class QStackedLayout;

namespace korvo {

// The customer-facing screen: a progress indicator until the first snapshot, then the
// welcome, cart or thank-you screen the snapshot names. Texts arrive finished; nothing here
// formats or translates.
class CustomerDisplayView : public QWidget {
    Q_OBJECT
public:
    explicit CustomerDisplayView(QWidget *parent = nullptr);

    void setSnapshot(const std::optional<CustomerDisplaySnapshot> &snapshot);
    const std::optional<CustomerDisplaySnapshot> &snapshot() const { return m_snapshot; }

private:
    void rebuild();
    QWidget *message(const QString &title, const QString &subtitle, QWidget *extra);
    QWidget *cart(const CustomerDisplaySnapshot &snapshot);
    QWidget *paid(const CustomerDisplaySnapshot &snapshot);

    std::optional<CustomerDisplaySnapshot> m_snapshot;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_page = nullptr;
};

} // namespace korvo
