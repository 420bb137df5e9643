#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>

class QLabel;

namespace korvo {

class LanguageSwitchPill;

// Top bar of the phone sign-in and registration pages: support pill and language switch.
class AuthMobileTopBar : public QWidget {
    Q_OBJECT
public:
    AuthMobileTopBar(const QString &helpScreenId, QWidget *parent = nullptr);
    QAbstractButton *supportPill() const { return m_support; }
    LanguageSwitchPill *languagePill() const { return m_pill; }
    QString helpScreenId() const { return m_helpScreenId; }

Q_SIGNALS:
    void languageChanged(const QString &code);

private:
    QString m_helpScreenId;
    QAbstractButton *m_support;
    LanguageSwitchPill *m_pill;
};

// The soft brand-tinted page background of the phone sign-in and registration.
class AuthSoftBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit AuthSoftBackdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The diagonal background of the password-reset steps, with two soft blobs placed by direction.
class AuthMobileBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit AuthMobileBackdrop(QWidget *parent = nullptr);
    // Centres of the two blobs as drawn.
    QPointF firstBlobCentre() const;
    QPointF secondBlobCentre() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The card of the password-reset steps, with waves hanging from the top end corner.
class AuthGlassCard : public QWidget {
    Q_OBJECT
public:
    explicit AuthGlassCard(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The card around the phone sign-in and registration forms.
class AuthFormCard : public QWidget {
    Q_OBJECT
public:
    explicit AuthFormCard(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Title (with an optional accent in brand), subtitle and the wordmark at the end.
class AuthCardHeader : public QWidget {
    Q_OBJECT
public:
    AuthCardHeader(
        const QString &title, const QString &subtitle, const QString &accent = {}, QWidget *parent = nullptr);
};

// "auth_secure_connection" with a green shield; framed as a pill when asked.
class AuthSecureNote : public QWidget {
    Q_OBJECT
public:
    explicit AuthSecureNote(bool framed, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_framed;
};

// The sheet at the bottom of the phone login that invites to register.
class AuthSignUpSheet : public QWidget {
    Q_OBJECT
public:
    explicit AuthSignUpSheet(QWidget *parent = nullptr);
    QAbstractButton *button() const { return m_button; }
    void setBottomInset(int inset);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_button;
    int m_bottomInset = 0;
};

// The banner of the phone registration that leads back to the login.
class AuthSignInBanner : public QAbstractButton {
    Q_OBJECT
public:
    explicit AuthSignInBanner(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvo
