#include "design/party/opening_balance_fields.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/korvo_bottom_sheet.h"

#include <QBoxLayout>
#include <QPainter>
#include <QtMath>

namespace korvo {

namespace {
namespace opening_balance_fields_cpp {

constexpr QRgb kChosen = 0xFF4169E1;

QColor grey()
{
    return QColor::fromRgba(legacy::isDark() ? 0xFFB0B0B0 : 0xFF57636F);
}

KorvoTextStyle chipStyle(const QColor &colour)
{
    return legacy::myTextStyle(colour.rgba(), 14, 600);
}

} // namespace opening_balance_fields_cpp
} // namespace

OpeningBalanceDesktopField::OpeningBalanceDesktopField(Options options, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    KorvoTextField::Options field;
    field.label = l10n::text(QStringLiteral("opening_balance"));
    field.hintText = l10n::text(QStringLiteral("balance_hint"));
    field.errorText = options.errorText;
    field.prefixIcon = KorvoIcon::accountBalance;
    field.tabular = true;
    m_field = new KorvoTextField(field, this);
    if (options.onChanged) {
        connect(m_field, &KorvoTextField::textEdited, this, [f = options.onChanged] { f(); });
    }
    column->addWidget(m_field);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_sides = new KorvoSegmented(
        { { int(OpeningBalanceSide::owes), l10n::text(QStringLiteral("party_balance_owes")) },
            { int(OpeningBalanceSide::credit), l10n::text(QStringLiteral("party_balance_credit")) } },
        int(options.side), this);
    if (options.onSideChanged) {
        connect(m_sides, &KorvoSegmented::changed, this,
            [f = options.onSideChanged](const QVariant &value) { f(OpeningBalanceSide(value.toInt())); });
    }
    row->addWidget(m_sides);
    auto *hint = new KorvoLabel(
        l10n::text(QStringLiteral("opening_balance_no_vault_hint")), [] { return KorvoText::caption(); },
        this);
    hint->setWrap(true);
    row->addWidget(hint, 1);
    column->addLayout(row);
}

QString OpeningBalanceDesktopField::text() const
{
    return m_field->text();
}

OpeningBalanceMobileField::OpeningBalanceMobileField(
    OpeningBalanceSide side, std::function<void(OpeningBalanceSide)> onSideChanged, QWidget *parent)
    : QWidget(parent)
{
    using namespace opening_balance_fields_cpp;
    const WindowMetrics &metrics = WindowMetrics::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CustomTextFormField::Options field;
    field.label = l10n::text(QStringLiteral("opening_balance"));
    field.hint = l10n::text(QStringLiteral("balance_hint"));
    field.validator = [](const QString &text) {
        const std::optional<QString> key = OpeningBalance::errorKey(text);
        return key ? l10n::text(*key) : QString();
    };
    m_field = new CustomTextFormField(field, this);
    column->addWidget(m_field);
    column->addSpacing(qRound(metrics.screenRelative(8)));
    auto *row = new QHBoxLayout;
    row->setSpacing(qRound(metrics.screenRelative(8)));
    const std::pair<OpeningBalanceSide, QString> sides[] = {
        { OpeningBalanceSide::owes, l10n::text(QStringLiteral("party_balance_owes")) },
        { OpeningBalanceSide::credit, l10n::text(QStringLiteral("party_balance_credit")) },
    };
    for (const auto &[value, label] : sides) {
        auto *chip = new OpeningBalanceChoiceChip(label, value == side, this);
        if (onSideChanged) {
            connect(chip, &QAbstractButton::clicked, this,
                [onSideChanged, value = value] { onSideChanged(value); });
        }
        m_chips.append(chip);
        row->addWidget(chip);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(qRound(metrics.screenRelative(4)));
    auto *hint = new KorvoLabel(
        l10n::text(QStringLiteral("opening_balance_no_vault_hint")),
        [] { return legacy::myTextStyle(grey().rgba(), 12, 400); }, this);
    hint->setWrap(true);
    column->addWidget(hint);
}

OpeningBalanceChoiceChip::OpeningBalanceChoiceChip(const QString &label, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
{
    QAbstractButton::setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize OpeningBalanceChoiceChip::sizeHint() const
{
    using namespace opening_balance_fields_cpp;
    const KorvoTextStyle style = chipStyle(grey());
    const double check = m_selected ? 18 + 6 : 0;
    return QSize(
        qCeil(12 + check + korvo_ui::textWidth(text(), style, 1) + 12), qCeil(style.lineHeightPx() + 12));
}

void OpeningBalanceChoiceChip::paintEvent(QPaintEvent *)
{
    using namespace opening_balance_fields_cpp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor chosen = QColor::fromRgba(kChosen);
    const QColor content = m_selected ? chosen : grey();
    QColor fill = m_selected ? KorvoColors::withOpacity(kChosen, 0.12)
                             : QColor::fromRgba(legacy::isDark() ? 0xFF121212 : 0xFFE8EDFB);
    const QColor border = m_selected ? chosen : KorvoColors::withOpacity(grey(), 0.4);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(painter, box, 8, fill, border);
    double x = 12;
    if (m_selected) {
        paintIcon(painter, KorvoIcon::check,
            korvo_ui::mirrored(this, QRectF(x, (height() - 18) / 2.0, 18, 18)), 18, content);
        x += 24;
    }
    korvo_ui::drawText(painter,
        korvo_ui::mirrored(this, QRectF(x, 0, std::max(0.0, width() - x - 12), height())), text(),
        chipStyle(content), 1, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace korvo
