#pragma once

#include <QAbstractButton>
#include <QWidget>

class QScrollArea;
class QVariantAnimation;

namespace korvo {

class KorvoLabel;

// The frame of every desktop sign-in page: a picture over the whole page and one rounded card in
// its middle, with a picture side when the window is wide enough; a banner above the card and a
// footer at the bottom when given.
class AuthDesktopShell : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title {};
        QString subtitle {};
        QWidget *body = nullptr;
        QWidget *footer = nullptr;
        double formWidth = 440;
        QString helpScreenId {};
        QWidget *topBanner = nullptr;
    };
    explicit AuthDesktopShell(Options options, QWidget *parent = nullptr);

    // Wide when the width inside the scrolling area's insets is at least formWidth + 380.
    static bool isWideFor(double availableWidth, double formWidth);
    static double maxCardWidth(bool wide, double formWidth);
    bool isWide() const { return m_wide; }
    QWidget *card() const { return m_card; }
    QWidget *heroPanel() const { return m_hero; }
    QWidget *formPanel() const { return m_form; }
    QWidget *footer() const { return m_options.footer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void decide();
    Options m_options;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QWidget *m_card;
    QWidget *m_form;
    QWidget *m_hero;
    bool m_wide = false;
};

// Copyright, terms and privacy links and the language picker under the login and registration.
class AuthLoginFooter : public QWidget {
    Q_OBJECT
public:
    explicit AuthLoginFooter(QWidget *parent = nullptr);
    // Everything on one row from 720 px of inner width, else stacked and centred.
    bool isInline() const { return m_inline; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    QWidget *m_bar;
    QWidget *m_copyright;
    QWidget *m_links;
    bool m_inline = true;
    bool m_arranged = false;
};

// The native names of the three interface languages as segments of one pill.
class AuthFooterLanguagePicker : public QWidget {
    Q_OBJECT
public:
    explicit AuthFooterLanguagePicker(QWidget *parent = nullptr);
    QAbstractButton *segment(int index) const;
    // The code of the chosen segment reaches the language switch unless it is current.
    static void select(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvo
