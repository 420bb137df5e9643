#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace korvo {

namespace korvo_ui {
class Transition;
}

// A field rule: an error text for the current text, or none.
using AuthFieldRule = std::function<std::optional<QString>(const QString &)>;

// What a form validates together (the phone layouts check on submit only).
class AuthValidatable {
public:
    virtual ~AuthValidatable() = default;
    // Runs the rule, shows its answer under the field; true when it passed.
    virtual bool validate() = 0;
};
// Validates every field (all errors appear at once); true when all passed.
bool validateAll(std::initializer_list<AuthValidatable *> fields);

// The filled, rounded text field of the phone layouts, its label above it.
class AuthBoxField : public QWidget, public AuthValidatable {
    Q_OBJECT
public:
    struct Options {
        QString label {};
        QString hint {};
        KorvoIcon icon = KorvoIcon::none;
        KorvoIcon actionIcon = KorvoIcon::none;
        std::function<void()> onAction {};
        bool obscure = false;
        bool required = false;
        int maxLines = 1;
        AuthFieldRule validator {};
        QString helpText {};
    };
    explicit AuthBoxField(Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setObscure(bool obscure);
    void setActionIcon(KorvoIcon icon);
    bool validate() override;
    QString errorText() const { return m_error; }
    void setErrorText(const QString &error);
    bool hasActionButton() const;
    bool isMultiLine() const;
    bool hasEditFocus() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QColor borderColor() const;
    double borderWidth() const;

Q_SIGNALS:
    void textChanged(const QString &text);
    // Enter in a one-line field.
    void submitted(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF boxRect() const;
    void place();
    static QRgb legacyFill();
    Options m_options;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QAbstractButton *m_action = nullptr;
    QString m_error;
};

// The underlined field of the password-reset phone pages, with a small icon badge.
class AuthUnderlineField : public QWidget, public AuthValidatable {
    Q_OBJECT
public:
    struct Options {
        QString label {};
        QString hint {};
        KorvoIcon badgeIcon = KorvoIcon::none;
        std::function<void()> onBadgeTap {};
        bool obscure = false;
        AuthFieldRule validator {};
    };
    explicit AuthUnderlineField(Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setObscure(bool obscure);
    void setBadgeIcon(KorvoIcon icon);
    bool isObscured() const;
    bool validate() override;
    QString errorText() const { return m_error; }
    QLineEdit *lineEdit() const { return m_line; }
    QAbstractButton *badge() const { return m_badge; }

Q_SIGNALS:
    void textChanged(const QString &text);
    void submitted(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Options m_options;
    QLineEdit *m_line;
    QAbstractButton *m_badge;
    QString m_error;
};

// The gradient main button of the phone layouts. Active only with an action and not loading;
// inactive it is drawn at 0.55 opacity and takes no clicks or keys.
class AuthPrimaryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AuthPrimaryButton(const QString &label, KorvoIcon leadingIcon = KorvoIcon::none,
        KorvoIcon trailingIcon = KorvoIcon::none, QWidget *parent = nullptr);
    // Whether the button has an action now (the page takes it away while it waits).
    void setHasAction(bool hasAction);
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    bool isActive() const { return m_hasAction && !m_loading; }
    double paintOpacity() const { return isActive() ? 1.0 : 0.55; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    KorvoIcon m_leading;
    KorvoIcon m_trailing;
    bool m_hasAction = true;
    bool m_loading = false;
    QTimer *m_spin;
    int m_angle = 0;
};

// The tick box and the line "agree to the terms", with the terms link.
class AuthTermsAgreement : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QColor textColor {};
        QColor accentColor {};
        QColor errorColor {};
        double fontSize = 13;
    };
    explicit AuthTermsAgreement(Options options, QWidget *parent = nullptr);
    void setValue(bool value);
    bool value() const { return m_value; }
    void setErrorText(const QString &error);
    QString errorText() const { return m_error; }
    QAbstractButton *tickBox() const { return m_tick; }
    QAbstractButton *agreeText() const { return m_agree; }
    QAbstractButton *termsLink() const { return m_terms; }
    QColor tickBorderColor() const;
    double errorFontSize() const { return m_options.fontSize - 1; }

Q_SIGNALS:
    // The tick was changed by the user; the page decides and sets the value.
    void changed(bool value);
    void termsRequested();

private:
    Options m_options;
    bool m_value = false;
    QString m_error;
    QAbstractButton *m_tick;
    QAbstractButton *m_agree;
    QAbstractButton *m_terms;
    QLabel *m_errorLabel;
};

// The card that opens the optional part of a form; a tap anywhere on it toggles.
class AuthOptionalToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit AuthOptionalToggle(QWidget *parent = nullptr);
    void setValue(bool value);
    bool value() const { return m_value; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void changeRequested(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_value = false;
    korvo_ui::Transition *m_on;
};

} // namespace korvo
