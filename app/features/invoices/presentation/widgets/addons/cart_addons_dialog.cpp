#include "features/invoices/presentation/widgets/addons/cart_addons_dialog.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/callback_answer.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/widgets/korvo_bottom_sheet.h"
#include "features/invoices/presentation/widgets/addons/product_addon_chips.h"

#include <QPointer>
#include <QVBoxLayout>

namespace korvo {

CartAddonsEditor::CartAddonsEditor(
    const CartItemModel &line, std::vector<addon_picks::Entry> entries, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
    , m_selected(addon_picks::picksOf(line.addons))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new KorvoLabel(
        line.displayName(), [] { return KorvoText::h3(); }, this));
    column->addSpacing(12);
    if (m_entries.empty()) {
        m_none = new KorvoLabel(
            l10n::text(u"cart_addons_none"),
            [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }, this);
        column->addWidget(m_none);
    } else {
        m_chips = new ProductAddonChips(m_entries, m_selected, this);
        column->addWidget(m_chips);
        connect(m_chips, &ProductAddonChips::changed, this, [this](const addon_picks::Picks &picks) {
            m_selected = picks;
            m_chips->setSelected(m_selected);
            refresh();
            Q_EMIT changed();
        });
    }
    m_missing = new KorvoLabel(
        QString(), [] { return KorvoText::caption().withWeight(700).withColor(KorvoColors::danger); }, this);
    m_missing->setWrap(true, 2);
    column->addWidget(m_missing);
    column->addSpacing(12);
    KorvoTextField::Options note;
    note.label = l10n::text(u"cart_line_note");
    note.hintText = l10n::text(u"cart_line_note_hint");
    note.prefixIcon = KorvoIcon::notes;
    note.maxLines = 2;
    m_note = new KorvoTextField(note, this);
    m_note->setText(line.note.value_or(QString()));
    column->addWidget(m_note);
    refresh();
}

std::optional<db::ProductAddonGroup> CartAddonsEditor::missing() const
{
    return addon_picks::missingRequired(m_entries, m_selected);
}

CartAddonsResult CartAddonsEditor::result() const
{
    CartAddonsResult r;
    r.addons = addon_picks::cartAddonsFromPicks(m_entries, m_selected);
    const QString note = m_note->text().trimmed();
    if (!note.isEmpty()) {
        r.note = note;
    }
    return r;
}

void CartAddonsEditor::refresh()
{
    const std::optional<db::ProductAddonGroup> group = missing();
    m_missing->setVisible(group.has_value());
    m_missing->setText(
        group ? l10n::text(QStringLiteral("addon_required_pick"), QStringList { group->name }) : QString());
}

KorvoModal *openCartAddonsEditor(QWidget *anchor, const CartItemModel &line,
    std::vector<addon_picks::Entry> entries, std::function<void(std::optional<CartAddonsResult>)> onDone)
{
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window) {
        return nullptr;
    }
    auto *editor = new CartAddonsEditor(line, std::move(entries));
    auto result = std::make_shared<std::optional<CartAddonsResult>>();
    KorvoModal *modal = nullptr;
    KorvoButton *save = nullptr;
    if (window->width() < 600) {
        KorvoBottomSheet::Options options;
        options.title = l10n::text(u"cart_addons_edit");
        options.body = editor;
        options.headerIcon = KorvoIcon::add;
        options.primaryLabel = l10n::text(u"save");
        options.primaryIcon = KorvoIcon::check;
        auto holder = std::make_shared<QPointer<KorvoModal>>();
        options.primaryAction = [editor, result, holder] {
            if (editor->canSave() && *holder) {
                *result = editor->result();
                (*holder)->finish(1);
            }
        };
        modal = KorvoBottomSheet::show(anchor, options);
        if (!modal) {
            return nullptr;
        }
        *holder = modal;
        save = static_cast<KorvoBottomSheet *>(modal->content())->primaryButton();
    } else {
        auto *cancel = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::ghost);
        cancel->setObjectName(QStringLiteral("cancel"));
        save = new KorvoButton(l10n::text(u"save"), KorvoButtonVariant::primary);
        save->setLeadingIcon(KorvoIcon::check);
        KorvoDialogCard::Options options;
        options.title = l10n::text(u"cart_addons_edit");
        options.icon = KorvoIcon::add;
        options.body = editor;
        options.actions = { cancel, save };
        options.maxWidth = 520;
        options.scrollable = true;
        auto *card = new KorvoDialogCard(options);
        card->setMaximumWidth(520);
        modal = KorvoModal::open(anchor, card, true);
        if (!modal) {
            delete card;
            return nullptr;
        }
        QObject::connect(
            card, &KorvoDialogCard::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
        QObject::connect(cancel, &QAbstractButton::clicked, modal, [modal] { modal->finish(std::nullopt); });
        QObject::connect(save, &QAbstractButton::clicked, modal, [modal, editor, result] {
            if (editor->canSave()) {
                *result = editor->result();
                modal->finish(1);
            }
        });
    }
    save->setObjectName(QStringLiteral("save"));
    save->setEnabled(editor->canSave());
    QObject::connect(
        editor, &CartAddonsEditor::changed, save, [save, editor] { save->setEnabled(editor->canSave()); });
    QObject::connect(modal, &KorvoModal::finished, modal, [result, onDone](std::optional<int> answer) {
        if (onDone) {
            onDone(answer == 1 ? *result : std::nullopt);
        }
    });
    return modal;
}

QCoro::Task<void> showCartAddonsDialog(
    QWidget *context, CartItemModel line, db::AppDatabase &database, SaveCartAddons save)
{
    if (!line.product || !line.id) {
        co_return;
    }
    QPointer<QWidget> screen(context);
    auto reading = database.run([&database, productId = line.product->id](db::Connection &) {
        return database.productAddonsDao().addonsForProduct(productId);
    });
    std::vector<addon_picks::Entry> entries = co_await std::move(reading);
    if (!screen) {
        co_return;
    }
    auto answer = std::make_shared<CallbackAnswer>();
    auto result = std::make_shared<std::optional<CartAddonsResult>>();
    KorvoModal *modal = openCartAddonsEditor(
        screen, line, std::move(entries), [answer, result](std::optional<CartAddonsResult> r) {
            *result = std::move(r);
            answer->give(result->has_value());
        });
    if (!modal) {
        co_return;
    }
    if (!co_await AwaitCallbackAnswer { answer } || !*result || !save) {
        co_return;
    }
    auto saving = save(*line.id, (*result)->addons, (*result)->note);
    co_await std::move(saving);
}

} // namespace korvo
