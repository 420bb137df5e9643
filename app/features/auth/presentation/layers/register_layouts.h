#pragma once

#include <QHash>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QLabel;

namespace korvo {

class AuthTermsAgreement;
class KorvoTextField;
class AuthBoxField;

// What a registration sends: trimmed texts, optional ones only while their section is open.
struct RegisterValues {
    QString companyName;
    std::optional<QString> companyEmail;
    std::optional<QString> companyPhone;
    std::optional<QString> companyAddress;
    QString userName;
    QString adminEmail;
    std::optional<QString> adminPhone;
    QString password; // as typed
    QString passwordConfirmation; // as typed
    std::optional<QString> partnerCode; // normalised
};

// The answer of the partner code check the section shows under its field.
enum class PartnerCodeStatus { idle, checking, valid, invalid, suspended, unavailable };

// The partner referral code: folded behind a link unless a code is known; once open, the field
// and a one-line status of the server's check.
class RegisterPartnerCodeSection : public QWidget {
    Q_OBJECT
public:
    RegisterPartnerCodeSection(bool desktop, bool initiallyExpanded, QWidget *parent = nullptr);
    bool isExpanded() const { return m_expanded; }
    void expand();
    QString text() const;
    void setText(const QString &text);
    void setErrorText(const QString &error);
    QString errorText() const;
    bool validate();
    void setStatus(PartnerCodeStatus status);
    PartnerCodeStatus status() const { return m_status; }
    QString statusText() const;
    QAbstractButton *link() const { return m_link; }

Q_SIGNALS:
    // Every change of the field's text (the page hands it to the check).
    void codeChanged(const QString &text);

private:
    bool m_desktop;
    bool m_expanded = false;
    QAbstractButton *m_link;
    QWidget *m_body;
    KorvoTextField *m_deskField = nullptr;
    AuthBoxField *m_boxField = nullptr;
    QLabel *m_statusLine;
    PartnerCodeStatus m_status = PartnerCodeStatus::idle;
};

// The registration form of both layouts (desktop card form in the sign-in frame, phone form
// card); it checks its fields and hands the values on.
class RegisterLayout : public QWidget {
    Q_OBJECT
public:
    RegisterLayout(bool desktop, const QString &referralCode, QWidget *parent = nullptr);

    void setLoading(bool loading);
    void submit();
    // The error under a field by its key ("company_name", "user_name", "admin_email",
    // "password", "confirm_password", "company_email", "partner_code").
    QString errorOf(const QString &key) const;
    bool termsErrorShown() const;
    void setValue(const QString &key, const QString &text);
    void setOptionalShown(bool shown);
    bool isOptionalShown() const { return m_optionalShown; }
    void setTermsAccepted(bool accepted);
    RegisterPartnerCodeSection *partnerSection() const { return m_partner; }
    AuthTermsAgreement *terms() const { return m_terms; }
    QAbstractButton *submitButton() const { return m_submit; }
    QAbstractButton *optionalToggle() const { return m_optionalToggle; }

Q_SIGNALS:
    void registerRequested(const korvo::RegisterValues &values);
    void loginRequested();
    void languageChanged(const QString &code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Field {
        KorvoTextField *desk = nullptr;
        AuthBoxField *box = nullptr;
        QString text() const;
        void setText(const QString &text) const;
        QString error() const;
        void setError(const QString &error) const;
        QWidget *widget() const;
    };
    Field field(const QString &key) const;
    bool validateDesktop();
    RegisterValues values() const;

    bool m_desktop;
    QHash<QString, Field> m_fields;
    RegisterPartnerCodeSection *m_partner;
    AuthTermsAgreement *m_terms;
    QAbstractButton *m_submit;
    QAbstractButton *m_optionalToggle;
    QWidget *m_optionalBody;
    bool m_optionalShown = false;
    bool m_termsAccepted = false;
    bool m_loading = false;
};

class RegisterDesktopLayout : public RegisterLayout {
public:
    explicit RegisterDesktopLayout(const QString &referralCode, QWidget *parent = nullptr)
        : RegisterLayout(true, referralCode, parent)
    {
    }
};

class RegisterMobileLayout : public RegisterLayout {
public:
    explicit RegisterMobileLayout(const QString &referralCode, QWidget *parent = nullptr)
        : RegisterLayout(false, referralCode, parent)
    {
    }
};

} // namespace korvo

Q_DECLARE_METATYPE(korvo::RegisterValues)
