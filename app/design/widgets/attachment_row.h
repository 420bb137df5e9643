#pragma once

#include "core/files/attachment_file.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

namespace korvo {

class KorvoButton;
class KorvoLabel;

// The 44 × 44 preview of an attachment: the picture itself for an image, else the kind's icon
// on a light brand tint.
class AttachmentThumb : public QWidget {
    Q_OBJECT
public:
    explicit AttachmentThumb(const QString &reference, QWidget *parent = nullptr);
    void setReference(const QString &reference);
    bool showsPicture() const { return !m_picture.isNull(); }
    QSize sizeHint() const override { return { 44, 44 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_reference;
    QImage m_picture;
};

// One picked attachment in a form: preview, name, a hint, and open, replace and remove
// buttons. Open and replace go through the given actions (the expense viewer and picker).
class AttachmentRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &reference)> open;
        // Runs the picker: a new reference, or none when the pick was cancelled or refused.
        std::function<QCoro::Task<std::optional<QString>>()> pick;
    };
    AttachmentRow(const QString &reference, Actions actions, QWidget *parent = nullptr);
    // Opens with the system viewer and picks with the file dialog (staged into the program's
    // folder); refusals are shown as error toasts over `anchor`'s window.
    static Actions systemActions(QWidget *anchor);

    QString reference() const { return m_reference; }
    void setReference(const QString &reference);

    KorvoButton *openButton() const { return m_open; }
    KorvoButton *replaceButton() const { return m_replace; }
    KorvoButton *removeButton() const { return m_remove; }
    QString nameText() const;
    // A newly picked reference: passed on to the form.
    void applyPicked(const QString &reference) { Q_EMIT changed(reference); }

Q_SIGNALS:
    // A new reference, or none when the attachment was removed.
    void changed(const std::optional<QString> &reference);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void replace();
    QString m_reference;
    Actions m_actions;
    AttachmentThumb *m_thumb;
    KorvoLabel *m_name;
    KorvoLabel *m_hint;
    KorvoButton *m_open;
    KorvoButton *m_replace;
    KorvoButton *m_remove;
};

} // namespace korvo
