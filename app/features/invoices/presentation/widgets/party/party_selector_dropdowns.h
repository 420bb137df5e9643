#pragma once

#include "database/tables/people_parties.h"

#include <QColor>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QVariant;

namespace korvo {

class KorvoSearchableDropdown;

// A party as the list filters show it.
struct PartyChoiceRow {
    qint64 id = 0;
    std::optional<QString> name;
    // A customer's phone or a supplier's company name, for the second line.
    QString secondLine;
    QString phone;
    QString companyName;
    std::optional<double> balance;

    static PartyChoiceRow of(const db::Customer &customer);
    static PartyChoiceRow of(const db::Supplier &supplier);
};

// The parties of a drop-down by id, for its match function: whether an entry stays for the
// search text as typed (not trimmed). The entry's party is the first with its id (none for the
// all entry, or for an id matching nobody); it stays when its lower-cased name, phone or company
// name contains the lower-cased text. So the all entry stays only while the search is empty.
class PartyChoiceIndex {
public:
    explicit PartyChoiceIndex(const std::vector<PartyChoiceRow> &parties);
    bool matches(const QVariant &value, const QString &search) const;

private:
    // Lower-cased once, not at every key press.
    struct Searched {
        QString name;
        QString phone;
        QString companyName;
    };
    std::vector<Searched> m_parties;
    QHash<qint64, qsizetype> m_first;
};

// The balance chip's colours: a positive balance in red, a negative one in green, as on every
// balance the program shows.
QColor partyBalanceColor(double balance);

// The party filter of the invoice lists: a refresh button and a searchable drop-down whose
// first entry stands for all parties; a loading row in its place while the caller loads. It
// reads nothing itself and reports the chosen id (none for all parties).
class PartySelectorDropdown : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Customers, Suppliers };
    struct Options {
        Kind kind = Kind::Customers;
        std::optional<qint64> selectedId;
        std::vector<PartyChoiceRow> parties;
        std::function<void(std::optional<qint64>)> onChanged;
        bool isLoading = false;
        std::function<void()> onRefresh;
    };
    explicit PartySelectorDropdown(Options options, QWidget *parent = nullptr);
    void setOptions(Options options);

    // Null while loading.
    KorvoSearchableDropdown *dropdown() const { return m_dropdown; }
    QAbstractButton *refreshButton() const { return m_refresh; }
    bool showsLoadingRow() const { return m_options.isLoading; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void buildLoadingRow();
    void buildDropdownRow();
    Options m_options;
    KorvoSearchableDropdown *m_dropdown = nullptr;
    QAbstractButton *m_refresh = nullptr;
};

// The customers' filter ("all_customers", phone on the second line).
class CustomerSelectorDropdown : public PartySelectorDropdown {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<qint64> selectedId;
        std::vector<db::Customer> customers;
        std::function<void(std::optional<qint64>)> onChanged;
        bool isLoading = false;
        std::function<void()> onRefresh;
    };
    explicit CustomerSelectorDropdown(Inputs inputs, QWidget *parent = nullptr);
    void setInputs(Inputs inputs);
    static Options optionsOf(Inputs inputs);
};

// The suppliers' filter ("all_suppliers", company name on the second line).
class SupplierSelectorDropdown : public PartySelectorDropdown {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<qint64> selectedId;
        std::vector<db::Supplier> suppliers;
        std::function<void(std::optional<qint64>)> onChanged;
        bool isLoading = false;
        std::function<void()> onRefresh;
    };
    explicit SupplierSelectorDropdown(Inputs inputs, QWidget *parent = nullptr);
    void setInputs(Inputs inputs);
    static Options optionsOf(Inputs inputs);
};

} // namespace korvo
