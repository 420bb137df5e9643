#pragma once

#include "design/statement/statement_entry_style.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace korvo {

class KorvoMenu;

// One cell of an entry card's action bar: icon over a label of at most two lines, coloured by
// the action (danger, else primary, else plain).
class CardActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardActionButton(StatementCardAction action, QWidget *parent = nullptr);
    const StatementCardAction &action() const { return m_action; }
    QColor color() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatementCardAction m_action;
};

// The frame of every entry card (statement lines, receipts, transfers, invoices in lists,
// ledger entries): the tappable content and, below a divider, a bar of actions. Actions that do
// not fit beside each other fold into a "more" menu.
class EntryCardShell : public QWidget {
    Q_OBJECT
public:
    EntryCardShell(QWidget *content, std::function<void()> onTap, QList<StatementCardAction> actions,
        int maxInline, QWidget *parent = nullptr);

    // How many actions stand in the bar: all the caller allows at the plain text size, else as
    // many cells of 100 px (grown with the text) as the width leaves beside the menu cell.
    static int inlineCount(double textScale, double width, int actionCount, int maxInline);
    static double barHeight(double textScale);

    QList<CardActionButton *> inlineButtons() const { return m_inline; }
    // The "more" cell; null when every action stands in the bar.
    KorvoMenu *moreMenu() const { return m_more; }
    QAbstractButton *contentArea() const { return m_content; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildBar();

    QAbstractButton *m_content;
    QList<StatementCardAction> m_actions;
    int m_maxInline;
    QWidget *m_divider = nullptr;
    QWidget *m_bar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QList<CardActionButton *> m_inline;
    KorvoMenu *m_more = nullptr;
    int m_shown = -1;
};

} // namespace korvo
