#include "design/widgets/no_permission.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace korvo {

namespace {
namespace no_permission_cpp {

// The lock in its pale blue circle.
class LockBadge : public QWidget {
public:
    explicit LockBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(90, 90);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(NoPermissionDialog::kBlue);
        fill.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        paintIcon(painter, KorvoIcon::lock, QRectF(rect()), 50, QColor::fromRgba(NoPermissionDialog::kBlue));
    }
};

// The full-width orange "ok".
class OkButton : public QAbstractButton {
public:
    explicit OkButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("ok"));
        setText(l10n::text(u"ok"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        return QSize(120, int(std::ceil(style().lineHeightPx(KorvoTextScale::fontScale(this)) + 24)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor fill = QColor::fromRgba(NoPermissionDialog::kOrange);
        if (isDown()) {
            fill = fill.darker(110);
        }
        korvo_ui::paintBox(painter, QRectF(rect()), 12, fill);
        korvo_ui::drawText(
            painter, QRectF(rect()), text(), style(), KorvoTextScale::fontScale(this), Qt::AlignCenter);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    static KorvoTextStyle style() { return legacy::myTextStyle(0xFFFFFFFF, 16, 700); }
};

KorvoLabel *centred(const QString &text, KorvoLabel::StyleFn style, QWidget *parent)
{
    auto *label = new KorvoLabel(text, std::move(style), parent);
    label->setWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

} // namespace no_permission_cpp
} // namespace

KorvoModal *NoPermissionDialog::show(QWidget *anchor)
{
    auto *dialog = new NoPermissionDialog;
    KorvoModal *modal = KorvoModal::open(anchor, dialog, false);
    if (!modal) {
        delete dialog;
        return nullptr;
    }
    connect(dialog, &NoPermissionDialog::accepted, modal, [modal] { modal->finish(1); });
    dialog->okButton()->setFocus();
    return modal;
}

NoPermissionDialog::NoPermissionDialog(QWidget *parent)
    : QWidget(parent)
{
    using no_permission_cpp::centred;
    setObjectName(QStringLiteral("no_permission_dialog"));
    setMaximumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(new no_permission_cpp::LockBadge(this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(centred(
        l10n::text(u"no_permission_title"), [] { return legacy::myTextStyle(kBlue, 22, 700); }, this));
    column->addSpacing(10);
    column->addWidget(centred(
        l10n::text(u"no_permission_message"),
        [] { return legacy::myTextStyle(legacy::isDark() ? 0xFFB0B0B0 : 0xFF57636F, 15, 500); }, this));
    column->addSpacing(20);
    m_ok = new no_permission_cpp::OkButton(this);
    column->addWidget(m_ok);
    connect(m_ok, &QAbstractButton::clicked, this, &NoPermissionDialog::accepted);
}

QColor NoPermissionDialog::background() const
{
    return QColor::fromRgba(legacy::isDark() ? 0xFF121212 : 0xFFE8EDFB);
}

void NoPermissionDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    korvo_ui::paintBox(painter, QRectF(rect()), 20, background());
}

NoPermissionPage::NoPermissionPage(std::function<void()> onBack, QWidget *parent)
    : PageScaffold(parent)
{
    setObjectName(QStringLiteral("no_permission_page"));
    setBackground(KorvoColors::bg());
    m_back = new KorvoButton(l10n::text(u"back"), KorvoButtonVariant::secondary, KorvoButtonSize::medium);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setLeadingIcon(KorvoIcon::arrowBack);
    connect(m_back, &QAbstractButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) {
            onBack();
        }
    });
    setBody(new KorvoEmptyState(
        KorvoIcon::lock, l10n::text(u"no_permission_title"), l10n::text(u"devices.no_permission"), m_back));
}

} // namespace korvo
