#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korvo::costing {

// A costing rule refused the document. It carries the translation key and its arguments and
// the text already translated when thrown, which is what the user is shown.
class CostingRefusal : public std::runtime_error {
public:
    CostingRefusal(QString key, QStringList args = {});

    const QString &key() const { return m_key; }
    const QStringList &args() const { return m_args; }
    const QString &message() const { return m_message; }

private:
    QString m_key;
    QStringList m_args;
    QString m_message;
};

} // namespace korvo::costing
