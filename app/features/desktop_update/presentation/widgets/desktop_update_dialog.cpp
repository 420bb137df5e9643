#include "features/desktop_update/presentation/widgets/desktop_update_dialog.h"

#include "core/links/link_policy.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/wrap_layout.h"
#include "features/desktop_update/data/desktop_update_note.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {

const QColor kBrand = QColor::fromRgba(KorvoColors::brand);
const QColor kSuccess = QColor::fromRgba(KorvoColors::success);
const QColor kWarning = QColor::fromRgba(KorvoColors::warning);
const QColor kError = QColor::fromRgba(KorvoColors::danger);

// A rounded box in a light tint of its colour: hints and pills.
class DuTintBox : public QWidget {
public:
    DuTintBox(QColor colour, double radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_colour(std::move(colour))
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius,
            KorvoColors::withOpacity(m_colour, 0.10), KorvoColors::withOpacity(m_colour, 0.30));
    }

private:
    QColor m_colour;
    double m_radius;
};

// The bordered box of the notes, with a thin line between its rows.
class DuNotesBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, KorvoColors::surface(),
            KorvoColors::lineSoft());
        painter.setPen(KorvoColors::lineSoft());
        for (QWidget *row : findChildren<QWidget *>(QStringLiteral("noteRow"), Qt::FindDirectChildrenOnly)) {
            if (row->y() > 8)
                painter.drawLine(QPointF(12, row->y() - 0.5), QPointF(width() - 12, row->y() - 0.5));
        }
    }
};

QWidget *hint(KorvoIcon icon, const QColor &colour, const QString &key)
{
    auto *box = new DuTintBox(colour, 10);
    box->setObjectName(QStringLiteral("hint:%1").arg(key));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new KorvoIconView(
                       icon, 18, [colour] { return colour; }, box),
        0, Qt::AlignTop);
    auto *text = new KorvoLabel(
        l10n::text(key), [] { return KorvoText::body(); }, box);
    text->setWrap(true);
    row->addWidget(text, 1);
    return box;
}

QWidget *infoPill(KorvoIcon icon, const QString &value, const QString &labelKey, const QColor &colour)
{
    auto *pill = new DuTintBox(colour, 14);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    row->addWidget(new KorvoIconView(
        icon, 14, [colour] { return colour; }, pill));
    if (!labelKey.isEmpty())
        row->addWidget(new KorvoLabel(
            l10n::text(labelKey), [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }, pill));
    // Versions and sizes read left to right whatever the language.
    auto *shown = new KorvoLabel(
        QChar(0x2066) + value + QChar(0x2069),
        [colour] { return KorvoText::tabular(KorvoText::label()).withColor(colour); }, pill);
    row->addWidget(shown);
    return pill;
}

QWidget *notesList(const QList<DesktopUpdateNote> &notes, const QColor &accent)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("desktopUpdateNotes"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new KorvoLabel(
        l10n::text(QStringLiteral("desktop_update.whats_new")), [] { return KorvoText::h3(); }, list));
    if (notes.size() > 3) {
        auto *count = new DuTintBox(accent, 10, list);
        count->setObjectName(QStringLiteral("desktopUpdateNoteCount"));
        auto *inner = new QHBoxLayout(count);
        inner->setContentsMargins(8, 1, 8, 1);
        inner->addWidget(new KorvoLabel(
            QString::number(notes.size()),
            [accent] { return KorvoText::tabular(KorvoText::caption()).withColor(accent); }, count));
        heading->addWidget(count);
    }
    heading->addStretch(1);
    column->addLayout(heading);

    auto *box = new DuNotesBox(list);
    box->setObjectName(QStringLiteral("desktopUpdateNoteBox"));
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 4, 12, 4);
    rows->setSpacing(0);
    for (const auto &note : notes) {
        auto *rowWidget = new QWidget(box);
        rowWidget->setObjectName(QStringLiteral("noteRow"));
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(10);
        row->addWidget(new KorvoIconTile(KorvoIcon::check, accent, 22, 11, 14, rowWidget), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new KorvoLabel(note.title,
            note.body ? KorvoLabel::StyleFn([] { return KorvoText::body().withWeight(700).withSize(15); })
                      : KorvoLabel::StyleFn([] { return KorvoText::body(); }),
            rowWidget);
        title->setWrap(true);
        texts->addWidget(title);
        if (note.body) {
            auto *body = new KorvoLabel(
                *note.body, [] { return KorvoText::body().withColor(KorvoColors::ink2()); }, rowWidget);
            body->setWrap(true);
            texts->addWidget(body);
        }
        row->addLayout(texts, 1);
        rows->addWidget(rowWidget);
    }
    column->addWidget(box);
    return list;
}

KorvoButton *button(const QString &key, KorvoButtonVariant variant, KorvoIcon icon = KorvoIcon::none)
{
    auto *b = new KorvoButton(l10n::text(key), variant, KorvoButtonSize::large);
    b->setObjectName(QStringLiteral("action:%1").arg(key));
    if (icon != KorvoIcon::none)
        b->setLeadingIcon(icon);
    return b;
}

} // namespace

DesktopUpdateDialog::DesktopUpdateDialog(
    DesktopUpdateCubit &cubit, UrlLauncher *launcher, QString runningVersion, QWidget *parent)
    : QWidget(parent)
    , m_cubit(cubit)
    , m_launcher(launcher)
    , m_runningVersion(std::move(runningVersion))
{
    setObjectName(QStringLiteral("desktopUpdateDialog"));
    setFocusPolicy(Qt::StrongFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_cubit, &DesktopUpdateCubit::stateChanged, this, &DesktopUpdateDialog::rebuild);
    rebuild();
}

bool DesktopUpdateDialog::closable() const
{
    const auto &update = m_cubit.state().update;
    return !update || update->urgency != DesktopUpdateUrgency::mandatory;
}

void DesktopUpdateDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        if (closable())
            Q_EMIT closeRequested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DesktopUpdateDialog::rebuild()
{
    m_statusKeys.clear();
    m_actionKeys.clear();
    m_noteCount = 0;
    QWidget *card = m_cubit.state().update ? updateCard(*m_cubit.state().update) : statusOnlyCard();
    if (m_card) {
        m_layout->removeWidget(m_card);
        m_card->deleteLater();
    }
    m_card = card;
    m_layout->addWidget(m_card);
    adjustSize();
    if (parentWidget())
        parentWidget()->update();
}

QWidget *DesktopUpdateDialog::statusOnlyCard()
{
    const bool checking = m_cubit.state().status == DesktopUpdateStatus::checking;
    KorvoDialogCard::Options options;
    m_titleKey = checking ? QStringLiteral("desktop_update.checking_title")
                          : QStringLiteral("desktop_update.up_to_date_title");
    options.title = l10n::text(m_titleKey);
    options.icon = checking ? KorvoIcon::refresh : KorvoIcon::verified;
    options.accentColor = checking ? kBrand : kSuccess;
    options.showClose = false;
    if (checking) {
        auto *progress = new KorvoProgress(0);
        progress->setObjectName(QStringLiteral("desktopUpdateChecking"));
        progress->setColor(kBrand);
        options.body = progress;
        m_statusKeys.append(QStringLiteral("desktop_update.checking_title"));
    } else {
        auto *body = new KorvoLabel(
            l10n::text(QStringLiteral("desktop_update.up_to_date_body")), [] { return KorvoText::body(); });
        body->setWrap(true);
        options.body = body;
        m_statusKeys.append(QStringLiteral("desktop_update.up_to_date_body"));
    }
    auto *close = button(QStringLiteral("close"), KorvoButtonVariant::secondary);
    close->setEnabled(!checking);
    connect(close, &QAbstractButton::clicked, this, &DesktopUpdateDialog::closeRequested);
    options.actions = { close };
    m_actionKeys.append(QStringLiteral("close"));
    options.maxWidth = 460;
    return new KorvoDialogCard(options, this);
}

QWidget *DesktopUpdateDialog::updateCard(const DesktopUpdate &update)
{
    const bool mandatory = update.urgency == DesktopUpdateUrgency::mandatory;
    const QColor accent = mandatory ? kWarning : kBrand;
    m_titleKey = mandatory ? QStringLiteral("desktop_update.mandatory_title")
                           : QStringLiteral("desktop_update.available_title");

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *pills = new QWidget(body);
    auto *pillRow = new WrapLayout(8, 8, pills);
    pillRow->addWidget(
        infoPill(KorvoIcon::rocket, update.version, QStringLiteral("desktop_update.new_version"), accent));
    if (!m_runningVersion.isEmpty())
        pillRow->addWidget(infoPill(KorvoIcon::desktop, m_runningVersion,
            QStringLiteral("desktop_update.current_version"), KorvoColors::ink3()));
    if (const auto size = update.sizeLabel())
        pillRow->addWidget(infoPill(KorvoIcon::download, *size, {}, KorvoColors::ink3()));
    column->addWidget(pills);

    const auto notes = DesktopUpdateNote::parse(update.notes.value_or(QString()));
    m_noteCount = int(notes.size());
    if (!notes.isEmpty()) {
        auto *scroll = new QScrollArea(body);
        scroll->setObjectName(QStringLiteral("desktopUpdateNotesScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setMaximumHeight(420);
        scroll->viewport()->setAutoFillBackground(false);
        QWidget *list = notesList(notes, accent);
        scroll->setWidget(list);
        // setWidget paints the list's background; the dialog's own shows through instead.
        list->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
    }
    for (QWidget *view : statusViews(update))
        column->addWidget(view);

    KorvoDialogCard::Options options;
    options.title = l10n::text(m_titleKey);
    options.icon = mandatory ? KorvoIcon::warning : KorvoIcon::download;
    options.accentColor = accent;
    options.body = body;
    options.actions = actions(update);
    options.maxWidth = 680;
    options.showClose = false;
    auto *card = new KorvoDialogCard(options, this);
    card->setMaximumHeight(760);
    return card;
}

QList<QWidget *> DesktopUpdateDialog::statusViews(const DesktopUpdate &update)
{
    const auto &state = m_cubit.state();
    QList<QWidget *> views;
    if (state.status == DesktopUpdateStatus::downloading) {
        auto *progressView = new QWidget;
        progressView->setObjectName(QStringLiteral("desktopUpdateProgress"));
        auto *column = new QVBoxLayout(progressView);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto *row = new QHBoxLayout;
        row->addWidget(new KorvoLabel(
            l10n::text(QStringLiteral("desktop_update.downloading")), [] { return KorvoText::label(); },
            progressView));
        row->addStretch(1);
        const auto progress = state.progress();
        const QString percent
            = progress ? QStringLiteral("%1%").arg(std::lround(*progress * 100)) : QStringLiteral("\u2026");
        auto *percentLabel = new KorvoLabel(
            percent, [] { return KorvoText::tabular(KorvoText::label()); }, progressView);
        percentLabel->setObjectName(QStringLiteral("desktopUpdatePercent"));
        row->addWidget(percentLabel);
        column->addLayout(row);
        auto *bar = new KorvoProgress(progress.value_or(0), progressView);
        bar->setColor(kBrand);
        column->addWidget(bar);
        views.append(progressView);
        m_statusKeys.append(QStringLiteral("desktop_update.downloading"));
    }
    if (state.status == DesktopUpdateStatus::failed) {
        QString key = QStringLiteral("desktop_update.error_network");
        KorvoIcon icon = KorvoIcon::wifiOff;
        if (state.failure == DesktopUpdateFailure::checksum) {
            key = QStringLiteral("desktop_update.error_checksum");
            icon = KorvoIcon::dangerous;
        } else if (state.failure == DesktopUpdateFailure::launch) {
            key = QStringLiteral("desktop_update.error_launch");
            icon = KorvoIcon::errorOutline;
        }
        views.append(hint(icon, kError, key));
        m_statusKeys.append(key);
    }
    if (state.status == DesktopUpdateStatus::readyToInstall) {
        views.append(hint(KorvoIcon::checkCircle, kSuccess, QStringLiteral("desktop_update.ready_hint")));
        m_statusKeys.append(QStringLiteral("desktop_update.ready_hint"));
    }
    if (update.canInstallAutomatically()) {
        if (m_cubit.needsElevationOnce() && state.status != DesktopUpdateStatus::failed) {
            views.append(
                hint(KorvoIcon::shield, kWarning, QStringLiteral("desktop_update.elevation_once_hint")));
            m_statusKeys.append(QStringLiteral("desktop_update.elevation_once_hint"));
        }
    } else {
        views.append(hint(KorvoIcon::info, kWarning, QStringLiteral("desktop_update.manual_only_hint")));
        m_statusKeys.append(QStringLiteral("desktop_update.manual_only_hint"));
    }
    return views;
}

QList<QWidget *> DesktopUpdateDialog::actions(const DesktopUpdate &update)
{
    QList<QWidget *> result;
    auto add = [&](KorvoButton *b, const QString &key) {
        result.append(b);
        m_actionKeys.append(key);
    };
    auto addLater = [&] {
        if (update.urgency == DesktopUpdateUrgency::mandatory)
            return;
        const QString key = QStringLiteral("desktop_update.later");
        auto *later = button(key, KorvoButtonVariant::ghost);
        connect(later, &QAbstractButton::clicked, this, [this] {
            Q_EMIT closeRequested();
            startDetached(m_cubit.dismiss(), QStringLiteral("update: postponing the offer"));
        });
        add(later, key);
    };
    auto downloadPage = [&](KorvoButtonVariant variant) {
        const QString key = QStringLiteral("desktop_update.open_download_page");
        auto *open = button(key, variant, KorvoIcon::openInNew);
        connect(open, &QAbstractButton::clicked, this, [this, update] { openDownloadPage(update); });
        add(open, key);
    };

    const auto status = m_cubit.state().status;
    if (!update.canInstallAutomatically()) {
        addLater();
        downloadPage(KorvoButtonVariant::primary);
    } else if (status == DesktopUpdateStatus::readyToInstall) {
        addLater();
        const QString key = QStringLiteral("desktop_update.restart_and_install");
        auto *install = button(key, KorvoButtonVariant::primary, KorvoIcon::refresh);
        connect(install, &QAbstractButton::clicked, this,
            [this] { startDetached(m_cubit.install(), QStringLiteral("update: starting the installer")); });
        add(install, key);
    } else if (status == DesktopUpdateStatus::downloading) {
        const QString key = QStringLiteral("cancel");
        auto *cancel = button(key, KorvoButtonVariant::ghost);
        connect(cancel, &QAbstractButton::clicked, this, [this] { m_cubit.cancelDownload(); });
        add(cancel, key);
    } else if (status == DesktopUpdateStatus::failed) {
        downloadPage(KorvoButtonVariant::ghost);
        const QString key = QStringLiteral("retry");
        auto *retry = button(key, KorvoButtonVariant::primary, KorvoIcon::refresh);
        connect(retry, &QAbstractButton::clicked, this, [this] {
            m_cubit.clearFailure();
            startDetached(m_cubit.startDownload(), QStringLiteral("update: downloading again"));
        });
        add(retry, key);
    } else {
        addLater();
        const QString key = QStringLiteral("desktop_update.update_now");
        auto *now = button(key, KorvoButtonVariant::primary, KorvoIcon::download);
        connect(now, &QAbstractButton::clicked, this,
            [this] { startDetached(m_cubit.startDownload(), QStringLiteral("update: downloading")); });
        add(now, key);
    }
    return result;
}

void DesktopUpdateDialog::openDownloadPage(const DesktopUpdate &update)
{
    // Only http(s) leaves the program; whether a browser took it is not reported.
    const QUrl url(update.downloadUrl);
    const QString scheme = url.scheme().toLower();
    if (m_launcher && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        openExternalLink(*m_launcher, url);
}

KorvoModal *showDesktopUpdateDialog(
    QWidget *anchor, DesktopUpdateCubit &cubit, UrlLauncher *launcher, QString runningVersion)
{
    auto *dialog = new DesktopUpdateDialog(cubit, launcher, std::move(runningVersion));
    // A tap outside never closes it; Escape is the dialog's own decision.
    KorvoModal *modal = KorvoModal::open(anchor, dialog, false);
    if (!modal) {
        delete dialog;
        return nullptr;
    }
    QObject::connect(
        dialog, &DesktopUpdateDialog::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    dialog->setFocus();
    return modal;
}

} // namespace korvo
