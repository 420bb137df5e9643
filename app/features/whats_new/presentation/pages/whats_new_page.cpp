#include "features/whats_new/presentation/pages/whats_new_page.h"

#include "core/localisation/app_locales.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_pull_refresh.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/adaptive_layout.h"
#include "di/service_registry.h"
#include "router/app_router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo::whats_new {

namespace {

const QColor kOfflineAmber(0xE1, 0x9C, 0x2E);

KorvoIcon iconFor(const QString &key)
{
    static const QHash<QString, KorvoIcon> icons {
        { QStringLiteral("sparkles"), KorvoIcon::rocket },
        { QStringLiteral("bolt"), KorvoIcon::rocket },
        { QStringLiteral("invoice"), KorvoIcon::receipt },
        { QStringLiteral("product"), KorvoIcon::inventory },
        { QStringLiteral("customers"), KorvoIcon::person },
        { QStringLiteral("warehouse"), KorvoIcon::storefront },
        { QStringLiteral("cash"), KorvoIcon::money },
        { QStringLiteral("chart"), KorvoIcon::chart },
        { QStringLiteral("sync"), KorvoIcon::cloudSync },
        { QStringLiteral("backup"), KorvoIcon::cloudSync },
        { QStringLiteral("support"), KorvoIcon::supportAgent },
        { QStringLiteral("bell"), KorvoIcon::info },
        { QStringLiteral("shield"), KorvoIcon::shield },
        { QStringLiteral("settings"), KorvoIcon::settings },
        { QStringLiteral("label"), KorvoIcon::receipt },
        { QStringLiteral("desktop"), KorvoIcon::desktop },
        { QStringLiteral("clock"), KorvoIcon::schedule },
        { QStringLiteral("star"), KorvoIcon::verified },
        { QStringLiteral("check"), KorvoIcon::checkCircle },
        { QStringLiteral("download"), KorvoIcon::download },
    };
    return icons.value(key, KorvoIcon::rocket);
}

// A rounded box in a tint of its colour (notes, number badges) or in the surface colour (cards).
class WnBox : public QWidget {
public:
    WnBox(std::optional<QColor> tint, double radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_tint(std::move(tint))
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_tint)
            korvo_ui::paintBox(painter, box, m_radius, KorvoColors::withOpacity(*m_tint, 0.12),
                KorvoColors::withOpacity(*m_tint, 0.35));
        else
            korvo_ui::paintBox(painter, box, m_radius, KorvoColors::surface(), KorvoColors::lineSoft());
    }

private:
    std::optional<QColor> m_tint;
    double m_radius;
};

QWidget *note(KorvoIcon icon, const QColor &colour, const QString &key, const QString &name)
{
    auto *box = new WnBox(colour, 12);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new KorvoIconView(
                       icon, 20, [colour] { return colour; }, box),
        0, Qt::AlignTop);
    auto *text = new KorvoLabel(
        l10n::text(key), [] { return KorvoText::body(); }, box);
    text->setWrap(true);
    row->addWidget(text, 1);
    return box;
}

QWidget *header()
{
    auto *banner = new WnBox(QColor::fromRgba(KorvoColors::brand), 16);
    banner->setObjectName(QStringLiteral("whatsNewHeader"));
    auto *column = new QVBoxLayout(banner);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(8);
    column->addWidget(new KorvoIconView(
                          KorvoIcon::rocket, 44, [] { return QColor::fromRgba(KorvoColors::brand); }, banner),
        0, Qt::AlignHCenter);
    auto *title = new KorvoLabel(
        l10n::text(QStringLiteral("latest_updates")), [] { return KorvoText::h2(); }, banner);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *description = new KorvoLabel(
        l10n::text(QStringLiteral("whats_new_description")),
        [] { return KorvoText::body().withColor(KorvoColors::ink2()); }, banner);
    description->setWrap(true);
    description->setAlignment(Qt::AlignCenter);
    column->addWidget(description);
    return banner;
}

QWidget *featureCard(const WhatsNewItem &item, int number, const QString &language)
{
    const QColor accent = item.accent();
    auto *card = new WnBox(std::nullopt, 14);
    card->setObjectName(QStringLiteral("whatsNewCard%1").arg(number));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto *badge = new WnBox(accent, 10, card);
    badge->setFixedSize(36, 36);
    auto *badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    auto *numberLabel = new KorvoLabel(
        QString::number(number), [accent] { return KorvoText::tabular(KorvoText::h3()).withColor(accent); },
        badge);
    numberLabel->setAlignment(Qt::AlignCenter);
    badgeLayout->addWidget(numberLabel);
    row->addWidget(badge, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new KorvoIconView(
        iconFor(item.iconKey()), 20, [accent] { return accent; }, card));
    auto *title = new KorvoLabel(
        item.titleFor(language), [] { return KorvoText::body().withWeight(600); }, card);
    title->setWrap(true);
    titleRow->addWidget(title, 1);
    texts->addLayout(titleRow);
    const QString bodyText = item.bodyFor(language);
    if (!bodyText.isEmpty()) {
        auto *body = new KorvoLabel(
            bodyText, [] { return KorvoText::body().withColor(KorvoColors::ink2()); }, card);
        body->setWrap(true);
        texts->addWidget(body);
    }
    row->addLayout(texts, 1);
    return card;
}

QWidget *placeholder(KorvoIcon icon, const QString &key, std::function<void()> onRetry, const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 48, 20, 48);
    column->setSpacing(12);
    column->addWidget(new KorvoIconView(
                          icon, 48, [] { return KorvoColors::ink4(); }, box),
        0, Qt::AlignHCenter);
    auto *message = new KorvoLabel(
        l10n::text(key), [] { return KorvoText::body().withColor(KorvoColors::ink3()); }, box);
    message->setWrap(true);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
    if (onRetry) {
        auto *retry = new KorvoButton(l10n::text(QStringLiteral("retry")), KorvoButtonVariant::ghost);
        retry->setObjectName(QStringLiteral("whatsNewRetry"));
        retry->setLeadingIcon(KorvoIcon::refresh);
        QObject::connect(retry, &QAbstractButton::clicked, box, std::move(onRetry));
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    return box;
}

// The state holder outlives the page while its fetch runs.
QCoro::Task<void> runKeptAlive(std::shared_ptr<WhatsNewCubit> cubit, bool refresh)
{
    auto running = refresh ? cubit->refresh() : cubit->load();
    co_await std::move(running);
}

// The pull spinner ends with the fetch, also when the outcome changes nothing on show.
QCoro::Task<void> refreshThenFinish(std::shared_ptr<WhatsNewCubit> cubit, QPointer<WhatsNewPage> page)
{
    auto running = cubit->refresh();
    co_await std::move(running);
    if (page)
        page->finishPull();
}

} // namespace

WhatsNewPage::WhatsNewPage(std::shared_ptr<WhatsNewCubit> cubit, QString languageCode,
    std::function<void()> onBack, std::optional<double> maxContentWidth, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_language(std::move(languageCode))
{
    setObjectName(QStringLiteral("WhatsNewPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(colours);

    auto *bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette band = bar->palette();
    band.setColor(QPalette::Window, KorvoColors::surface());
    bar->setPalette(band);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 10, 12, 10);
    auto *back = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    back->setObjectName(QStringLiteral("whatsNewBack"));
    back->setSquare(true);
    back->setLeadingIcon(
        layoutDirection() == Qt::RightToLeft ? KorvoIcon::arrowForward : KorvoIcon::arrowBack);
    connect(back, &QAbstractButton::clicked, this, [onBack] {
        if (onBack)
            onBack();
    });
    barRow->addWidget(back);
    auto *title = new KorvoLabel(
        l10n::text(QStringLiteral("whats_new")), [] { return KorvoText::h3(); }, bar);
    title->setAlignment(Qt::AlignCenter);
    barRow->addWidget(title, 1);
    // Balances the back button so the title stays centred.
    auto *spacer = new QWidget(bar);
    spacer->setFixedSize(back->sizeHint());
    barRow->addWidget(spacer);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    column->addWidget(header());
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    column->addLayout(m_body);
    column->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(maxContentWidth ? new DesktopConstrained(content, *maxContentWidth) : content);
    m_scroll->widget()->setAutoFillBackground(false);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(m_scroll, 1);

    m_pull = new KorvoPullRefresh(m_scroll, [this] { refresh(); });
    connect(m_cubit.get(), &WhatsNewCubit::stateChanged, this, &WhatsNewPage::render);
    render();
}

void WhatsNewPage::refresh()
{
    startDetached(refreshThenFinish(m_cubit, this), QStringLiteral("what's new: refresh"));
}

void WhatsNewPage::finishPull()
{
    m_pull->finish();
}

void WhatsNewPage::render()
{
    const auto &state = m_cubit->state();
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_cachedNotice = false;
    m_titles.clear();
    switch (state.status) {
    case WhatsNewStatus::initial:
    case WhatsNewStatus::loading: {
        m_shown = QStringLiteral("spinner");
        auto *spinner = new KorvoSpinner(32, 3, QColor::fromRgba(KorvoColors::brand));
        spinner->setObjectName(QStringLiteral("whatsNewSpinner"));
        m_body->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    case WhatsNewStatus::failure:
        m_pull->finish();
        m_shown = QStringLiteral("failure");
        m_body->addWidget(placeholder(
            KorvoIcon::wifiOff, QStringLiteral("whats_new_load_failed"), [this] { refresh(); },
            QStringLiteral("whatsNewFailure")));
        return;
    case WhatsNewStatus::loaded:
        break;
    }
    m_pull->finish();
    if (state.items.isEmpty()) {
        m_shown = QStringLiteral("empty");
        m_body->addWidget(placeholder(
            KorvoIcon::rocket, QStringLiteral("whats_new_empty"), {}, QStringLiteral("whatsNewEmpty")));
        return;
    }
    m_shown = QStringLiteral("cards");
    if (state.fromCache) {
        m_cachedNotice = true;
        m_body->addWidget(note(KorvoIcon::wifiOff, kOfflineAmber, QStringLiteral("whats_new_offline_copy"),
            QStringLiteral("whatsNewCached")));
    }
    int number = 0;
    for (const auto &item : state.items) {
        m_body->addWidget(featureCard(item, ++number, m_language));
        m_titles.append(item.titleFor(m_language));
    }
    m_body->addWidget(note(KorvoIcon::info, KorvoColors::ink3(), QStringLiteral("whats_new_footer"),
        QStringLiteral("whatsNewFooter")));
}

namespace WhatsNewPageFactory {

QWidget *create()
{
    di::ServiceRegistry &registry = di::sl();
    auto cubit = std::shared_ptr<WhatsNewCubit>(registry.make<WhatsNewCubit>());
    const QString language = registry.isRegistered<CurrentLocale>()
        ? registry.get<CurrentLocale>().languageCode()
        : QStringLiteral("ar");
    QPointer<router::AppRouter> router
        = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    auto back = [router] {
        if (!router)
            return;
        if (router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/main"));
    };
    auto *page
        = new AdaptiveLayout([cubit, language, back] { return new WhatsNewPage(cubit, language, back); },
            [cubit, language, back] { return new WhatsNewPage(cubit, language, back, 900.0); });
    QObject::connect(page, &QObject::destroyed, [cubit] { cubit->close(); });
    startDetached(runKeptAlive(cubit, false), QStringLiteral("what's new: first load"));
    return page;
}

} // namespace WhatsNewPageFactory

} // namespace korvo::whats_new
