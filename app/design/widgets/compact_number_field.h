#pragma once

#include <QLineEdit>

namespace korvo {

// The small number box of dense desktop tables: digits (and one point when decimal), the
// longest valid leading part of every edit kept; a value from outside never replaces what the
// user is typing.
class CompactNumberField : public QLineEdit {
    Q_OBJECT
public:
    CompactNumberField(const QString &value, bool decimal, QWidget *parent = nullptr);

    // The screen's new value; taken only while the field has no focus and the text differs.
    void setValue(const QString &value);
    void setEmphasised(bool emphasised);
    void setRadius(double radius);
    // The longest leading part of the text that the field accepts.
    static QString filter(const QString &text, bool decimal);
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_decimal;
    bool m_emphasised = false;
    double m_radius = 6;
};

} // namespace korvo
