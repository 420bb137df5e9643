#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// The writes behind a party's status: the customer and supplier state holders supply them.
class PartyStatusActions {
public:
    virtual ~PartyStatusActions() = default;
    // None when the party's active flag was written, else the readable failure.
    virtual QCoro::Task<std::optional<QString>> setActive(bool active) = 0;
    // True when documents forbid deleting the party; a failed check gives false.
    virtual QCoro::Task<bool> hasDocuments() = 0;
};

// Activating, deactivating, and deactivating instead of deleting a party with documents. Every
// step after a dialog or a write stops when the context widget has gone.
namespace PartyStatusFlow {
// Deactivating asks first; activating does not. The result shows as a snack bar and onChanged
// runs after a successful write.
QCoro::Task<void> toggle(QWidget *context, QString confirmTitle, bool active, std::function<void()> onChanged,
    std::shared_ptr<PartyStatusActions> actions);
// True when the party has documents: the caller must not delete it. With the edit right the user
// is offered to deactivate it instead; without, the refusal shows in a red snack bar.
QCoro::Task<bool> offerInsteadOfDelete(QWidget *context, bool canEdit,
    std::shared_ptr<PartyStatusActions> actions, QString lockedMessage, QString refusalMessage,
    std::function<void()> onChanged);
} // namespace PartyStatusFlow

// Carries a confirmation's answer to the coroutine that waits for it.
class PartyConfirmWait : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool answered = false;
    bool confirmed = false;
    void answer(bool value);

Q_SIGNALS:
    void done();
};

// The square that deactivates an active party or activates an inactive one.
class PartyActiveButton : public QAbstractButton {
    Q_OBJECT
public:
    PartyActiveButton(
        bool active, std::function<void()> onPressed, double size = 42, QWidget *parent = nullptr);
    bool isPartyActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active;
};

// The red-outlined square that deletes a party.
class PartyDeleteButton : public QAbstractButton {
    Q_OBJECT
public:
    PartyDeleteButton(
        const QString &tooltip, std::function<void()> onPressed, double size = 36, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvo
