#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace korvo {

class AdaptiveLayout;
class CustomerRegisterCubit;
class PartnerCodeChecker;
struct CustomerRegisterState;
struct RegisterValues;

namespace router {
class AppRouter;
}

// The page of "/register": the registration form; on success the e-mail verification follows.
class CustomerRegisterPage : public QWidget {
    Q_OBJECT
public:
    // The state holder, the router and the partner code check of the registry.
    explicit CustomerRegisterPage(const QString &referralCode, QWidget *parent = nullptr);
    CustomerRegisterPage(std::shared_ptr<CustomerRegisterCubit> cubit, router::AppRouter &router,
        PartnerCodeChecker *checker, const QString &referralCode, QWidget *parent = nullptr);
    ~CustomerRegisterPage() override;

    AdaptiveLayout *layout() const { return m_layout; }

private:
    void onState(const CustomerRegisterState &state);
    void submit(const RegisterValues &values);
    void checkPartnerCode(const QString &text);

    std::shared_ptr<CustomerRegisterCubit> m_cubit;
    QPointer<router::AppRouter> m_router;
    PartnerCodeChecker *m_checker;
    AdaptiveLayout *m_layout;
    int m_check = 0;
};

} // namespace korvo
