#pragma once

#include "design/foundation/korvo_icons.h"

#include <QDate>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QMenu;
class QDialog;

namespace korvo {

class KorvoButton;
class KorvoLabel;

namespace korvo_ui {
class FieldBox;
class FieldFooter;
class FieldLabel;
} // namespace korvo_ui

// A labelled text input with help, error and valid states. The text lives in the field's own
// editor (the screen reads and sets it); with setClearable a clear button replaces the
// trailing icon while there is text.
class KorvoTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        bool required = false;
        QString hintText;
        QString helpText;
        QString errorText;
        bool success = false;
        KorvoIcon prefixIcon = KorvoIcon::none;
        KorvoIcon suffixIcon = KorvoIcon::none;
        QString prefixText;
        bool tabular = false;
        bool enabled = true;
        bool obscureText = false;
        int maxLines = 1;
        bool clearable = false;
    };
    explicit KorvoTextField(Options options, QWidget *parent = nullptr);

    void setOptions(Options options);
    const Options &options() const { return m_options; }
    QString text() const;
    void setText(const QString &text);
    // True when editing happens on one line (obscured fields always).
    bool isSingleLine() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    bool clearButtonShown() const;
    bool suffixIconShown() const;
    QColor borderColor() const;
    double borderWidth() const;
    bool errorLineShown() const;
    bool helpLineShown() const;
    double boxHeight() const;

Q_SIGNALS:
    void textEdited(const QString &text);
    void submitted(const QString &text);
    void cleared();

private:
    void rebuildEditor();
    void refresh();
    Options m_options;
    korvo_ui::FieldLabel *m_label;
    korvo_ui::FieldBox *m_box;
    korvo_ui::FieldFooter *m_footer;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    KorvoButton *m_clear;
};

struct KorvoSelectItem {
    QVariant value;
    QString label;
    KorvoIcon icon = KorvoIcon::none;
};

// A labelled drop-down over a list of items. It shows the item whose value equals the current
// value, else the placeholder; it opens only when enabled, interactive and not empty.
class KorvoSelect : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<KorvoSelectItem> items;
        QVariant value;
        QString label;
        bool required = false;
        QString hintText;
        KorvoIcon prefixIcon = KorvoIcon::none;
        bool enabled = true;
        bool interactive = true; // a change handler is given
        QString errorText;
        QString helpText;
    };
    explicit KorvoSelect(Options options, QWidget *parent = nullptr);

    void setOptions(Options options);
    void setValue(const QVariant &value);
    const Options &options() const { return m_options; }
    // The label shown in the box (the placeholder when no item matches).
    QString shownText() const;
    bool showsPlaceholder() const;
    bool canOpen() const;
    // Opens the list; nullptr when it may not open.
    QMenu *open();
    QMenu *openMenu() const;
    QColor borderColor() const;
    double borderWidth() const;

Q_SIGNALS:
    void changed(const QVariant &value);

private:
    void refresh();
    Options m_options;
    korvo_ui::FieldLabel *m_label;
    korvo_ui::FieldBox *m_box;
    korvo_ui::FieldFooter *m_footer;
    QMenu *m_menu = nullptr;
};

// A labelled field that opens the date picker; shows day/month/year.
class KorvoDateField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QDate> value;
        QString label;
        QString hintText;
        std::optional<QDate> firstDate;
        std::optional<QDate> lastDate;
        bool enabled = true;
    };
    explicit KorvoDateField(Options options, QWidget *parent = nullptr);

    void setValue(std::optional<QDate> value);
    std::optional<QDate> value() const { return m_options.value; }
    QString shownText() const;
    static QString formatDate(const QDate &date);
    // The picker's initial date and bounds for the current options.
    QDate pickerInitialDate() const;
    QDate pickerFirstDate() const;
    QDate pickerLastDate() const;
    // Opens the picker (not modal for the caller); nullptr when disabled.
    QDialog *openPicker();

Q_SIGNALS:
    void datePicked(const QDate &date);

private:
    Options m_options;
    korvo_ui::FieldLabel *m_label;
    korvo_ui::FieldBox *m_box;
};

// The date picker dialog (not modal for the caller) over [first, last], starting on `initial`;
// `helpText` titles it when not empty. A picked date closes it and goes to `onPicked`.
QDialog *openKorvoDatePicker(QWidget *anchor, const QDate &initial, const QDate &first, const QDate &last,
    const QString &helpText, std::function<void(const QDate &)> onPicked);

// Two date fields side by side; every pick reports both dates, the other one unchanged.
class KorvoDateRangeField : public QWidget {
    Q_OBJECT
public:
    KorvoDateRangeField(std::optional<QDate> from, std::optional<QDate> to, const QString &fromLabel,
        const QString &toLabel, QWidget *parent = nullptr);
    KorvoDateField *fromField() const { return m_from; }
    KorvoDateField *toField() const { return m_to; }
    void setRange(std::optional<QDate> from, std::optional<QDate> to);

Q_SIGNALS:
    void rangeChanged(std::optional<QDate> from, std::optional<QDate> to);

private:
    KorvoDateField *m_from;
    KorvoDateField *m_to;
};

} // namespace korvo
