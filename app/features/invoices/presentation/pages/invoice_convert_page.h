#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace korvo {

class CartCubit;
class InvoiceCreationCubit;
class InvoiceCreationPageView;
struct InvoiceDetailsModel;

namespace router {
class AppRouter;
}

// The quotation conversion screen: reads the quotation and, when it is one, shows the checkout
// as a sale made from it (the cart filled from its lines, its parties chosen); otherwise a
// message with the way back.
class InvoiceConvertPage : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString quotationId;
        std::function<QCoro::Task<std::optional<InvoiceDetailsModel>>(QString id)> details;
        std::function<std::shared_ptr<CartCubit>()> makeCart;
        std::function<std::shared_ptr<InvoiceCreationCubit>()> makeForm;
        router::AppRouter *router = nullptr;
    };
    explicit InvoiceConvertPage(Inputs inputs, QWidget *parent = nullptr);
    ~InvoiceConvertPage() override;

    // The checkout once the quotation is loaded; nullptr before and on a message.
    InvoiceCreationPageView *checkout() const { return m_checkout; }
    // The message shown instead of the checkout; empty while none is.
    QString message() const { return m_message; }

private:
    QCoro::Task<void> load();
    void showMessage(const QString &text);
    void setContent(QWidget *content);

    Inputs m_in;
    QVBoxLayout *m_column;
    InvoiceCreationPageView *m_checkout = nullptr;
    QString m_message;
    // Closed with the page.
    std::shared_ptr<CartCubit> m_cart;
    std::shared_ptr<InvoiceCreationCubit> m_form;
};

namespace InvoiceConvertPageFactory {
// The page over the registry's invoices and new state holders.
QWidget *create(const QString &quotationId);
} // namespace InvoiceConvertPageFactory

} // namespace korvo
