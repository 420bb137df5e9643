#include "design/components/korvo_fields.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>

namespace korvo {

namespace korvo_ui {

// The label above a field, with the red required mark.
class FieldLabel : public QWidget {
public:
    explicit FieldLabel(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void set(const QString &text, bool required)
    {
        m_text = text;
        m_required = required;
        setVisible(!text.isEmpty());
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        return QSize(static_cast<int>(textWidth(m_text + QStringLiteral(" *"), KorvoText::label(), scale)),
            static_cast<int>(std::ceil(KorvoText::label().lineHeightPx(scale))));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const double scale = KorvoTextScale::fontScale(this);
        const double w = textWidth(m_text, KorvoText::label(), scale);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        drawText(
            painter, QRectF(rect()), m_text, KorvoText::label(), scale, Qt::AlignVCenter | Qt::AlignLeft);
        if (m_required) {
            const QRectF mark(rtl ? width() - w - 14 : w, 0, 14, height());
            drawText(painter, mark, QStringLiteral(" *"), KorvoText::label(), scale,
                Qt::AlignVCenter | Qt::AlignLeft, QColor::fromRgba(KorvoColors::danger));
        }
    }

private:
    QString m_text;
    bool m_required = false;
};

// The rounded input box; colours come from the owner at paint time.
class FieldBox : public QWidget {
public:
    std::function<QColor()> border;
    std::function<double()> borderWidth;
    std::function<bool()> enabledFill;
    std::function<bool()> ring;
    std::function<void()> clicked;
    QHBoxLayout *row;

    explicit FieldBox(QWidget *parent)
        : QWidget(parent)
        , row(new QHBoxLayout(this))
    {
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(8);
        connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        if (ring && ring()) {
            paintBox(painter, box.adjusted(-3, -3, 3, 3), 11, KorvoColors::brand100());
        }
        paintBox(painter, box, 8, enabledFill() ? KorvoColors::surface() : KorvoColors::bgSunken(), border(),
            borderWidth());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (clicked && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            clicked();
        }
    }
};

// The error line (icon and message) or the help line under a field.
class FieldFooter : public QWidget {
public:
    explicit FieldFooter(QWidget *parent)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(3, 5, 3, 0);
        row->setSpacing(5);
        m_icon = new QWidget(this);
        m_icon->setFixedSize(13, 16);
        m_icon->installEventFilter(this);
        m_text = new KorvoLabel(
            QString(),
            [this] {
                return m_error ? KorvoText::caption().withColor(KorvoColors::errorInk())
                               : KorvoText::caption();
            },
            this);
        m_text->setWrap(true);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        row->addWidget(m_text, 1);
    }
    void set(const QString &error, const QString &help)
    {
        m_error = !error.isEmpty();
        m_text->setText(m_error ? error : help);
        m_icon->setVisible(m_error);
        setVisible(m_error || !help.isEmpty());
    }
    bool isError() const { return m_error && isVisibleTo(parentWidget()); }
    bool isHelp() const { return !m_error && isVisibleTo(parentWidget()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_icon && event->type() == QEvent::Paint) {
            QPainter painter(m_icon);
            paintIcon(painter, KorvoIcon::errorOutline, QRectF(m_icon->rect()), 13, KorvoColors::errorInk());
            return true;
        }
        return false;
    }

private:
    QWidget *m_icon;
    KorvoLabel *m_text;
    bool m_error = false;
};

// Obscured text shows bullets.
class BulletStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return 0x2022;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QFont valueFont(const QWidget *w, bool tabular)
{
    KorvoTextStyle style = KorvoText::body().withSize(13.5);
    if (tabular) {
        style = KorvoText::tabular(style);
    }
    return style.font(KorvoTextScale::fontScale(w));
}

void styleEditor(QWidget *editor)
{
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, KorvoColors::ink());
    p.setColor(QPalette::PlaceholderText, KorvoColors::ink4());
    editor->setPalette(p);
    editor->setAutoFillBackground(false);
}

} // namespace korvo_ui

namespace {
namespace korvo_fields {

QVBoxLayout *column(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Label, 6 px (3 of them the focus ring's room), box, then the error or help line.
void buildFrame(
    QWidget *owner, korvo_ui::FieldLabel *&label, korvo_ui::FieldBox *&box, korvo_ui::FieldFooter *&footer)
{
    auto *layout = column(owner);
    label = new korvo_ui::FieldLabel(owner);
    box = new korvo_ui::FieldBox(owner);
    footer = new korvo_ui::FieldFooter(owner);
    layout->addWidget(label);
    layout->addSpacing(3);
    layout->addWidget(box);
    layout->addWidget(footer);
}

// A menu reads "&" as the mark of an Alt letter; item labels come from data and show as written.
QString plainActionText(QString label)
{
    return label.replace(u'&', QStringLiteral("&&"));
}

} // namespace korvo_fields
} // namespace

KorvoTextField::KorvoTextField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    korvo_fields::buildFrame(this, m_label, m_box, m_footer);
    m_box->border = [this] { return borderColor(); };
    m_box->borderWidth = [this] { return borderWidth(); };
    m_box->enabledFill = [this] { return m_options.enabled; };
    m_clear = new KorvoButton(QString(), KorvoButtonVariant::ghost, KorvoButtonSize::small, this);
    m_clear->setLeadingIcon(KorvoIcon::close);
    m_clear->setSquare(true);
    m_clear->setToolTip(l10n::text(QStringLiteral("clear")));
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        setText(QString());
        Q_EMIT cleared();
    });
    rebuildEditor();
}

void KorvoTextField::setOptions(Options options)
{
    const bool editorChanges
        = options.maxLines != m_options.maxLines || options.obscureText != m_options.obscureText;
    const QString current = text();
    m_options = std::move(options);
    if (editorChanges) {
        rebuildEditor();
        setText(current);
    } else {
        refresh();
    }
}

bool KorvoTextField::isSingleLine() const
{
    return m_options.maxLines <= 1 || m_options.obscureText;
}

void KorvoTextField::rebuildEditor()
{
    QLayoutItem *item = nullptr;
    while ((item = m_box->row->takeAt(0)) != nullptr) {
        if (item->widget() && item->widget() != m_clear) {
            item->widget()->deleteLater();
        }
        delete item;
    }
    m_line = nullptr;
    m_multi = nullptr;
    if (m_options.prefixIcon != KorvoIcon::none) {
        m_box->row->addWidget(new KorvoIconView(
            m_options.prefixIcon, 15, [] { return KorvoColors::ink4(); }, m_box));
    }
    if (!m_options.prefixText.isEmpty()) {
        auto *prefix = new KorvoLabel(
            m_options.prefixText,
            [] { return KorvoText::body().withSize(13).withColor(KorvoColors::ink3()); }, m_box);
        prefix->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_box->row->addWidget(prefix);
    }
    QWidget *editor = nullptr;
    if (isSingleLine()) {
        m_line = new QLineEdit(m_box);
        m_line->setFrame(false);
        if (m_options.obscureText) {
            static korvo_ui::BulletStyle *bullets = new korvo_ui::BulletStyle;
            m_line->setStyle(bullets);
            m_line->setEchoMode(QLineEdit::Password);
        }
        if (m_options.tabular) {
            // Figures line up on the right in every language.
            m_line->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        }
        connect(m_line, &QLineEdit::textEdited, this, &KorvoTextField::textEdited);
        connect(m_line, &QLineEdit::textChanged, this, [this] { refresh(); });
        connect(m_line, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_line->text()); });
        editor = m_line;
    } else {
        m_multi = new QPlainTextEdit(m_box);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setContentsMargins(0, 10, 0, 10);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            refresh();
            Q_EMIT textEdited(m_multi->toPlainText());
        });
        editor = m_multi;
    }
    korvo_ui::styleEditor(editor);
    editor->setFont(korvo_ui::valueFont(this, m_options.tabular));
    m_box->row->addWidget(editor, 1);
    auto *suffix = new KorvoIconView(
        m_options.suffixIcon, 15, [] { return KorvoColors::ink4(); }, m_box);
    suffix->setObjectName(QStringLiteral("suffix"));
    m_box->row->addWidget(suffix);
    m_box->row->addWidget(m_clear);
    refresh();
}

QString KorvoTextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void KorvoTextField::setText(const QString &text)
{
    if (m_line) {
        m_line->setText(text);
    } else {
        m_multi->setPlainText(text);
    }
    refresh();
}

bool KorvoTextField::clearButtonShown() const
{
    return m_options.clearable && !text().isEmpty();
}

bool KorvoTextField::suffixIconShown() const
{
    return !clearButtonShown() && m_options.suffixIcon != KorvoIcon::none;
}

QColor KorvoTextField::borderColor() const
{
    const bool focused = (m_line && m_line->hasFocus()) || (m_multi && m_multi->hasFocus());
    if (!m_options.enabled) {
        return KorvoColors::line();
    }
    if (!m_options.errorText.isEmpty()) {
        return QColor::fromRgba(KorvoColors::danger);
    }
    if (focused) {
        return QColor::fromRgba(KorvoColors::brandBright);
    }
    if (m_options.success) {
        return QColor::fromRgba(KorvoColors::success);
    }
    return KorvoColors::lineStrong();
}

double KorvoTextField::borderWidth() const
{
    const bool focused = (m_line && m_line->hasFocus()) || (m_multi && m_multi->hasFocus());
    return m_options.enabled && focused ? 1.5 : 1.0;
}

bool KorvoTextField::errorLineShown() const
{
    return m_footer->isError();
}
bool KorvoTextField::helpLineShown() const
{
    return m_footer->isHelp();
}

double KorvoTextField::boxHeight() const
{
    return 42 * KorvoTextScale::fontScale(this);
}

void KorvoTextField::refresh()
{
    m_label->set(m_options.label, m_options.required);
    m_footer->set(m_options.errorText, m_options.helpText);
    QWidget *editor = m_line ? static_cast<QWidget *>(m_line) : m_multi;
    editor->setEnabled(m_options.enabled);
    if (m_line) {
        m_line->setPlaceholderText(m_options.hintText);
    } else {
        m_multi->setPlaceholderText(m_options.hintText);
    }
    const int h = qRound(boxHeight()) + 6;
    if (isSingleLine()) {
        m_box->setFixedHeight(h);
    } else {
        const double lineHeight
            = KorvoText::body().withSize(13.5).lineHeightPx(KorvoTextScale::fontScale(this));
        m_box->setFixedHeight(std::max(h, static_cast<int>(m_options.maxLines * lineHeight + 26)));
    }
    m_clear->setVisible(clearButtonShown());
    if (auto *suffix = m_box->findChild<QWidget *>(QStringLiteral("suffix"))) {
        suffix->setVisible(suffixIconShown());
    }
    m_box->update();
}

KorvoSelect::KorvoSelect(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    korvo_fields::buildFrame(this, m_label, m_box, m_footer);
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->border = [this] { return borderColor(); };
    m_box->borderWidth = [this] { return borderWidth(); };
    m_box->enabledFill = [this] { return m_options.enabled; };
    m_box->ring = [this] { return m_box->hasFocus() && m_options.errorText.isEmpty(); };
    m_box->clicked = [this] { open(); };
    auto *prefix = new KorvoIconView(
        KorvoIcon::none, 15, [] { return KorvoColors::ink4(); }, m_box);
    prefix->setObjectName(QStringLiteral("prefix"));
    auto *value = new KorvoLabel(
        QString(),
        [this] {
            return KorvoText::body().withSize(13.5).withLineHeight(1.4).withColor(
                showsPlaceholder() ? KorvoColors::ink4() : KorvoColors::ink());
        },
        m_box);
    value->setObjectName(QStringLiteral("value"));
    auto *chevron = new KorvoIconView(
        KorvoIcon::chevronDown, 18, [] { return KorvoColors::ink3(); }, m_box);
    m_box->row->addWidget(prefix);
    m_box->row->addWidget(value, 1);
    m_box->row->addWidget(chevron);
    refresh();
}

void KorvoSelect::setOptions(Options options)
{
    m_options = std::move(options);
    refresh();
}

void KorvoSelect::setValue(const QVariant &value)
{
    m_options.value = value;
    refresh();
}

bool KorvoSelect::showsPlaceholder() const
{
    for (const KorvoSelectItem &item : m_options.items) {
        if (item.value == m_options.value) {
            return false;
        }
    }
    return true;
}

QString KorvoSelect::shownText() const
{
    for (const KorvoSelectItem &item : m_options.items) {
        if (item.value == m_options.value) {
            return item.label;
        }
    }
    return m_options.hintText;
}

bool KorvoSelect::canOpen() const
{
    return m_options.enabled && m_options.interactive && !m_options.items.isEmpty();
}

QMenu *KorvoSelect::openMenu() const
{
    return m_menu && m_menu->isVisible() ? m_menu : nullptr;
}

QMenu *KorvoSelect::open()
{
    if (!canOpen()) {
        return nullptr;
    }
    m_box->setFocus();
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setMinimumWidth(m_box->width());
    for (const KorvoSelectItem &item : m_options.items) {
        QAction *action = m_menu->addAction(korvo_fields::plainActionText(item.label));
        connect(action, &QAction::triggered, this, [this, value = item.value] { Q_EMIT changed(value); });
    }
    m_menu->popup(m_box->mapToGlobal(QPoint(0, m_box->height())));
    return m_menu;
}

QColor KorvoSelect::borderColor() const
{
    if (!m_options.errorText.isEmpty()) {
        return QColor::fromRgba(KorvoColors::danger);
    }
    if (m_box->hasFocus()) {
        return QColor::fromRgba(KorvoColors::brandBright);
    }
    return KorvoColors::lineStrong();
}

double KorvoSelect::borderWidth() const
{
    return !m_options.errorText.isEmpty() || m_box->hasFocus() ? 1.5 : 1.0;
}

void KorvoSelect::refresh()
{
    m_label->set(m_options.label, m_options.required);
    m_footer->set(m_options.errorText, m_options.helpText);
    m_box->setFixedHeight(qRound(42 * KorvoTextScale::fontScale(this)) + 6);
    m_box->setCursor(canOpen() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto *prefix = m_box->findChild<KorvoIconView *>(QStringLiteral("prefix"));
    prefix->setIcon(m_options.prefixIcon);
    prefix->setVisible(m_options.prefixIcon != KorvoIcon::none);
    m_box->findChild<KorvoLabel *>(QStringLiteral("value"))->setText(shownText());
    m_box->update();
}

KorvoDateField::KorvoDateField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *layout = korvo_fields::column(this);
    m_label = new korvo_ui::FieldLabel(this);
    m_label->set(m_options.label, false);
    m_box = new korvo_ui::FieldBox(this);
    m_box->border = [] { return KorvoColors::lineStrong(); };
    m_box->borderWidth = [] { return 1.0; };
    m_box->enabledFill = [this] { return m_options.enabled; };
    m_box->clicked = [this] { openPicker(); };
    m_box->setCursor(m_options.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_box->setFixedHeight(qRound(42 * KorvoTextScale::fontScale(this)) + 6);
    m_box->row->setSpacing(10);
    m_box->row->addWidget(new KorvoIconView(
        KorvoIcon::calendar, 15, [] { return KorvoColors::ink4(); }, m_box));
    auto *text = new KorvoLabel(
        QString(),
        [this] {
            return KorvoText::body().withSize(13.5).withColor(
                m_options.value ? KorvoColors::ink() : KorvoColors::ink4());
        },
        m_box);
    text->setObjectName(QStringLiteral("value"));
    m_box->row->addWidget(text, 1);
    layout->addWidget(m_label);
    layout->addSpacing(3);
    layout->addWidget(m_box);
    setValue(m_options.value);
}

void KorvoDateField::setValue(std::optional<QDate> value)
{
    m_options.value = value;
    m_box->findChild<KorvoLabel *>(QStringLiteral("value"))->setText(shownText());
}

QString KorvoDateField::formatDate(const QDate &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString KorvoDateField::shownText() const
{
    return m_options.value ? formatDate(*m_options.value) : m_options.hintText;
}

QDate KorvoDateField::pickerInitialDate() const
{
    return m_options.value.value_or(QDate::currentDate());
}
QDate KorvoDateField::pickerFirstDate() const
{
    return m_options.firstDate.value_or(QDate(2015, 1, 1));
}
QDate KorvoDateField::pickerLastDate() const
{
    return m_options.lastDate.value_or(QDate(QDate::currentDate().year() + 5, 1, 1));
}

QDialog *openKorvoDatePicker(QWidget *anchor, const QDate &initial, const QDate &first, const QDate &last,
    const QString &helpText, std::function<void(const QDate &)> onPicked)
{
    auto *dialog = new QDialog(anchor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The picker is always light, so its ink must be the light palette's.
    QPalette p = dialog->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, QColor::fromRgba(KorvoPalette::light().ink));
    p.setColor(QPalette::WindowText, QColor::fromRgba(KorvoPalette::light().ink));
    p.setColor(QPalette::ButtonText, QColor::fromRgba(KorvoPalette::light().ink));
    p.setColor(QPalette::Button, Qt::white);
    p.setColor(QPalette::Highlight, QColor::fromRgba(KorvoColors::brand));
    p.setColor(QPalette::HighlightedText, Qt::white);
    dialog->setPalette(p);
    auto *layout = new QVBoxLayout(dialog);
    if (!helpText.isEmpty()) {
        dialog->setWindowTitle(helpText);
        auto *help = new KorvoLabel(
            helpText,
            [] { return KorvoText::caption().withColor(QColor::fromRgba(KorvoPalette::light().ink3)); },
            dialog);
        help->setObjectName(QStringLiteral("helpText"));
        layout->addWidget(help);
    }
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("picker"));
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog,
        [dialog, onPicked = std::move(onPicked)](const QDate &date) {
            dialog->accept();
            if (onPicked) {
                onPicked(date);
            }
        });
    dialog->open();
    return dialog;
}

QDialog *KorvoDateField::openPicker()
{
    if (!m_options.enabled) {
        return nullptr;
    }
    return openKorvoDatePicker(this, pickerInitialDate(), pickerFirstDate(), pickerLastDate(), {},
        [this](const QDate &date) { Q_EMIT datePicked(date); });
}

KorvoDateRangeField::KorvoDateRangeField(std::optional<QDate> from, std::optional<QDate> to,
    const QString &fromLabel, const QString &toLabel, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_from = new KorvoDateField({ from, fromLabel, {}, {}, {}, true }, this);
    m_to = new KorvoDateField({ to, toLabel, {}, {}, {}, true }, this);
    row->addWidget(m_from, 1, Qt::AlignTop);
    row->addWidget(m_to, 1, Qt::AlignTop);
    connect(m_from, &KorvoDateField::datePicked, this,
        [this](const QDate &date) { Q_EMIT rangeChanged(date, m_to->value()); });
    connect(m_to, &KorvoDateField::datePicked, this,
        [this](const QDate &date) { Q_EMIT rangeChanged(m_from->value(), date); });
}

void KorvoDateRangeField::setRange(std::optional<QDate> from, std::optional<QDate> to)
{
    m_from->setValue(from);
    m_to->setValue(to);
}

} // namespace korvo
