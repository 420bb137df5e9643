#pragma once

#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QWidget>
#include <functional>

namespace korvo {

class KorvoButton;
class KorvoModal;

// The frame of the component family's bottom sheets: grab handle, header tile, title and close
// button, a scrolling body and a footer with cancel and one primary action. The primary action
// decides whether the sheet closes.
class KorvoBottomSheet : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QWidget *body = nullptr;
        std::function<void()> primaryAction;
        QString primaryLabel;
        KorvoIcon headerIcon = KorvoIcon::none;
        QColor accentColor; // 0xFF3D4FE0 when not given
        KorvoIcon primaryIcon = KorvoIcon::none;
    };
    explicit KorvoBottomSheet(Options options, QWidget *parent = nullptr);
    // Shows the sheet at the bottom of the anchor's window.
    static KorvoModal *show(QWidget *anchor, Options options);
    QColor accent() const;
    KorvoButton *primaryButton() const { return m_primary; }
    KorvoButton *cancelButton() const { return m_cancel; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    KorvoButton *m_primary;
    KorvoButton *m_cancel;
};

// The older labelled form field of many forms, in the older styling (screen-relative sizes,
// the legacy dark flag). Its validator message shows under the field.
class CustomTextFormField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString hint;
        bool obscureText = false;
        bool readOnly = false;
        int maxLines = 1;
        std::function<QString(const QString &)> validator; // empty text: valid
    };
    explicit CustomTextFormField(Options options, QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &text);
    // Runs the validator and shows its message; true when valid.
    bool validate();
    QString errorText() const;
    int editorHeight() const;

Q_SIGNALS:
    void textEdited(const QString &text);

private:
    Options m_options;
    QWidget *m_editor;
    class KorvoLabel *m_error;
};

} // namespace korvo
