#pragma once

#include "core/party/party_activity.h"
#include "design/party/party_blocks.h"
#include "features/invoices/data/models/invoice_list_model.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace korvo {

// The recent money movements of a party, as a details section.
class PartyActivitySection : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<PartyActivitySummary> summary; // none while loading
        bool error = false;
        QString hint; // shown under the empty message
        std::function<void()> onViewAll;
        int limit = 10;
    };
    explicit PartyActivitySection(Options options, QWidget *parent = nullptr);
    PartyDetailsSection *section() const { return m_section; }
    // Null when the list has no more rows than the limit.
    QWidget *viewAllButton() const { return m_viewAll; }
    int rowCount() const { return m_rows; }
    // The "and N more" line, empty without one.
    QString moreText() const { return m_more; }

private:
    PartyDetailsSection *m_section;
    QWidget *m_viewAll = nullptr;
    int m_rows = 0;
    QString m_more;
};

// The invoice list a section shows: the invoices feature adapts its list state holder to it.
struct PartyInvoiceListState {
    enum class Phase { initial, loading, loaded, error };
    Phase phase = Phase::initial;
    std::vector<InvoiceListModel> invoices; // the filtered list when loaded
    QString message; // the readable failure
};

class PartyInvoiceList : public QObject {
    Q_OBJECT
public:
    virtual PartyInvoiceListState state() const = 0;
    // No state arrives after it.
    virtual void close() = 0;

Q_SIGNALS:
    void stateChanged();
};

// A party's invoices (a supplier's open deferred ones). It owns its list from creation, hands it
// to the caller's configure callback once, and closes it when it goes.
class PartyInvoicesSection : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(PartyInvoiceList &)> configure;
        QString title;
        QString emptyText;
        QString tourId;
        std::function<void()> onViewAll;
        std::function<void(const QString &)> onOpen;
        int limit = 10;
    };
    PartyInvoicesSection(std::unique_ptr<PartyInvoiceList> list, Options options, QWidget *parent = nullptr);
    ~PartyInvoicesSection() override;

    PartyDetailsSection *section() const { return m_section; }
    int rowCount() const { return int(m_rows.size()); }
    QList<QAbstractButton *> rows() const { return m_rows; }
    QString moreText() const { return m_more; }

private:
    void render();
    std::unique_ptr<PartyInvoiceList> m_list;
    Options m_options;
    QVBoxLayout *m_layout;
    QPointer<PartyDetailsSection> m_section;
    QList<QAbstractButton *> m_rows;
    QString m_more;
};

// One invoice of the section; a tap opens it.
class PartyInvoiceRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit PartyInvoiceRow(const InvoiceListModel &invoice, QWidget *parent = nullptr);
    // Shown only for a confirmed deferred invoice with money still due.
    bool showsRemaining() const { return m_remaining; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_remaining = false;
};

} // namespace korvo
