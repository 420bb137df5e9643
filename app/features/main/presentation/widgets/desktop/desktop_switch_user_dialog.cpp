#include "features/main/presentation/widgets/desktop/desktop_switch_user_dialog.h"

#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"
#include "features/auth/data/user_switch_service.h"
#include "features/main/presentation/shell_lookups.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo::main {

namespace {

class SwitchUserRow : public QAbstractButton {
public:
    SwitchUserRow(const SwitchUserCandidate &user, QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("userRow%1").arg(user.id));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(12);
        row->addWidget(new KorvoAvatar(user.name, 32, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new KorvoLabel(
            user.name, [] { return KorvoText::body().withWeight(600); }, this));
        texts->addWidget(new KorvoLabel(
            user.roleName, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }, this));
        row->addLayout(texts, 1);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        row->addWidget(new KorvoIconView(
            rtl ? KorvoIcon::chevronLeft : KorvoIcon::chevronRight, 18, [] { return KorvoColors::ink3(); },
            this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10,
            underMouse() ? KorvoColors::surface2() : KorvoColors::surface(), KorvoColors::lineSoft());
    }
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

// The state holder stays alive until its work ends, even when the dialog goes first.
QCoro::Task<void> loadKeptAlive(std::shared_ptr<SwitchUserCubit> cubit)
{
    auto loading = cubit->loadActiveUsers();
    co_await std::move(loading);
}

QCoro::Task<void> verifyKeptAlive(std::shared_ptr<SwitchUserCubit> cubit, QString typed)
{
    auto checking = cubit->verifyAndSwitch(std::move(typed));
    co_await std::move(checking);
}

} // namespace

KorvoModal *DesktopSwitchUserDialog::show(QWidget *anchor)
{
    auto *database = registryFind<db::AppDatabase>();
    auto *store = registryFind<PreferenceStore>();
    auto *service = registryFind<UserSwitchService>();
    if (!database || !store || !service)
        return nullptr;
    auto cubit = std::make_shared<SwitchUserCubit>(
        *database, *store, [service](SwitchUser user) { return service->switchTo(std::move(user)); });
    auto *dialog = new DesktopSwitchUserDialog(cubit);
    KorvoModal *modal = KorvoModal::open(anchor, dialog, true);
    if (!modal) {
        delete dialog;
        return nullptr;
    }
    connect(
        dialog, &DesktopSwitchUserDialog::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    return modal;
}

DesktopSwitchUserDialog::DesktopSwitchUserDialog(std::shared_ptr<SwitchUserCubit> cubit, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("desktopSwitchUserDialog"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_cubit.get(), &SwitchUserCubit::stateChanged, this, &DesktopSwitchUserDialog::onState);
    rebuild();
    startDetached(loadKeptAlive(m_cubit), QStringLiteral("switch user: loading the users"));
}

DesktopSwitchUserDialog::~DesktopSwitchUserDialog()
{
    m_cubit->close();
}

QString DesktopSwitchUserDialog::shownError() const
{
    return m_password ? m_password->options().errorText : QString();
}

void DesktopSwitchUserDialog::onState()
{
    const auto &state = m_cubit->state();
    if (state.selected.has_value() != m_step2 || (!m_step2 && state.loading != m_wasLoading)) {
        rebuild();
        return;
    }
    if (!m_step2) {
        rebuild();
        return;
    }
    auto options = m_password->options();
    options.errorText = state.errorKey.isEmpty() ? QString() : l10n::text(state.errorKey);
    options.enabled = !state.busy;
    m_password->setOptions(options);
    m_switch->setLoading(state.busy);
    m_cancel->setEnabled(!state.busy);
}

void DesktopSwitchUserDialog::rebuild()
{
    const auto &state = m_cubit->state();
    m_step2 = state.selected.has_value();
    m_wasLoading = state.loading;
    m_rows.clear();
    m_password = nullptr;
    m_switch = nullptr;
    m_cancel = nullptr;
    if (m_card) {
        // Out of the layout at once; deleted later since a button of it may be emitting now.
        m_card->hide();
        m_layout->removeWidget(m_card);
        m_card->deleteLater();
    }

    KorvoDialogCard::Options options;
    options.icon = KorvoIcon::devices;
    options.maxWidth = 460;
    if (!m_step2) {
        options.title = l10n::text(u"switch_user");
        options.body = listBody();
    } else {
        options.title = l10n::text(u"switch_to_user");
        options.body = passwordBody(*state.selected);
        m_cancel = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::ghost);
        m_cancel->setObjectName(QStringLiteral("switchUserCancel"));
        m_switch = new KorvoButton(l10n::text(u"switch_user"), KorvoButtonVariant::primary);
        m_switch->setObjectName(QStringLiteral("switchUserConfirm"));
        connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_cubit->back(); });
        connect(m_switch, &QAbstractButton::clicked, this, &DesktopSwitchUserDialog::submit);
        options.actions = { m_cancel, m_switch };
    }
    auto *card = new KorvoDialogCard(options, this);
    connect(card, &KorvoDialogCard::closeRequested, this, &DesktopSwitchUserDialog::closeRequested);
    m_card = card;
    m_layout->addWidget(card);
    if (m_step2)
        onState();
    adjustSize();
    if (m_password)
        m_password->lineEdit()->setFocus();
}

QWidget *DesktopSwitchUserDialog::listBody()
{
    const auto &state = m_cubit->state();
    if (state.loading) {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(
            new KorvoSpinner(28, 3, QColor::fromRgba(KorvoColors::brand), box), 0, Qt::AlignCenter);
        box->setMinimumHeight(120);
        return box;
    }
    if (state.users.empty()) {
        auto *empty = new KorvoLabel(
            l10n::text(u"no_data"), [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
        empty->setAlignment(Qt::AlignCenter);
        empty->setObjectName(QStringLiteral("switchUserEmpty"));
        empty->setMinimumHeight(80);
        return empty;
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *list = new QWidget(scroll);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const auto &user : state.users) {
        auto *userRow = new SwitchUserRow(user, list);
        connect(userRow, &QAbstractButton::clicked, this, [this, user] { m_cubit->selectUser(user); });
        column->addWidget(userRow);
        m_rows.append(userRow);
    }
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    const int wanted = list->sizeHint().height();
    scroll->setFixedHeight(std::min(320, wanted));
    return scroll;
}

QWidget *DesktopSwitchUserDialog::passwordBody(const SwitchUserCandidate &user)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new KorvoAvatar(user.name, 32, body));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new KorvoLabel(
        user.name, [] { return KorvoText::body().withWeight(600); }, body));
    texts->addWidget(new KorvoLabel(
        user.roleName, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }, body));
    header->addLayout(texts, 1);
    column->addLayout(header);
    KorvoTextField::Options options;
    options.label = l10n::text(u"password");
    options.hintText = l10n::text(u"enter_user_password");
    options.prefixIcon = KorvoIcon::lock;
    options.obscureText = true;
    m_password = new KorvoTextField(options, body);
    m_password->setObjectName(QStringLiteral("switchUserPassword"));
    connect(m_password, &KorvoTextField::submitted, this, [this](const QString &) { submit(); });
    column->addWidget(m_password);
    return body;
}

void DesktopSwitchUserDialog::submit()
{
    if (!m_password || m_cubit->state().busy)
        return;
    startDetached(
        verifyKeptAlive(m_cubit, m_password->text()), QStringLiteral("switch user: checking the password"));
}

} // namespace korvo::main
