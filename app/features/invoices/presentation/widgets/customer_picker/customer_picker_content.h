#pragma once

#include "database/tables/people_parties.h"
#include "features/invoices/presentation/cubit/customer_picker_cubit.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QAbstractButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace korvo {

class CustomerPickerAddForm;
class CustomerPickerEmpty;
class CustomerPickerHeader;
class CustomerPickerRow;
class CustomerPickerSearchField;
class KorvoSpinner;

namespace di {
class ServiceRegistry;
}

// The customer picker's body, shared by the sheet and the dialog: the header, the search, the
// paged list and, where allowed, the quick add. It owns its state holder and closes it when it
// goes, so every opening starts from a fresh list.
class CustomerPickerContent : public QWidget {
    Q_OBJECT
public:
    // A scanned card code, or none when the scanner closed without one.
    using Scan = std::function<QCoro::Task<std::optional<QString>>()>;
    struct Options {
        std::function<void(const db::Customer &)> onPicked;
        std::function<void()> onClose;
        std::optional<QString> title;
        std::optional<QString> subtitle;
        bool allowAdd = true;
        // None: no scan button.
        Scan onScan;
    };

    CustomerPickerContent(
        std::shared_ptr<CustomerPickerCubit> cubit, Options options, QWidget *parent = nullptr);
    ~CustomerPickerContent() override;

    // A fresh state holder from the registry, already loading its first page.
    static CustomerPickerContent *fromRegistry(
        Options options, di::ServiceRegistry &registry, QWidget *parent = nullptr);

    CustomerPickerCubit &cubit() const { return *m_cubit; }
    CustomerPickerHeader *header() const { return m_header; }
    CustomerPickerSearchField *searchField() const { return m_search; }
    QScrollArea *list() const { return m_scroll; }
    const std::vector<CustomerPickerRow *> &rows() const { return m_rows; }
    // What the result area shows now: the spinner, the empty view or the list.
    QWidget *shownResult() const;
    CustomerPickerEmpty *emptyView() const { return m_empty; }
    KorvoSpinner *loadingSpinner() const { return m_spinner; }
    // The trailing progress row of the list; visible while more may follow.
    QWidget *moreRow() const { return m_more; }
    // Null while the form is open, without the right or when adding is off.
    QAbstractButton *addButton() const { return m_addButton; }
    CustomerPickerAddForm *addForm() const { return m_form; }

    // The extent left below the visible part of the list is under 200: the next page.
    void onScrolled();

protected:
    void showEvent(QShowEvent *event) override;
    // Down from the search reaches the list; Up and Down walk its rows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render(const CustomerPickerState &state);
    void renderRows(const std::vector<db::Customer> &customers);
    void renderFooter();
    void pick(const db::Customer &customer);
    void focusRow(int index);
    QCoro::Task<void> add(QString name, QString phone);
    QCoro::Task<void> scan();

    std::shared_ptr<CustomerPickerCubit> m_cubit;
    Options m_options;
    CustomerPickerHeader *m_header;
    CustomerPickerSearchField *m_search;
    QStackedWidget *m_result;
    KorvoSpinner *m_spinner;
    CustomerPickerEmpty *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_listBody;
    QVBoxLayout *m_listLayout;
    QWidget *m_more;
    std::vector<CustomerPickerRow *> m_rows;
    QWidget *m_footer;
    QVBoxLayout *m_footerLayout;
    QAbstractButton *m_addButton = nullptr;
    CustomerPickerAddForm *m_form = nullptr;
    bool m_adding = false;
};

} // namespace korvo
