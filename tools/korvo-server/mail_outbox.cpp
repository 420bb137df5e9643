#include "mail_outbox.h"

#include <QDir>
#include <QSaveFile>

namespace korvo::server {

MailOutbox::MailOutbox(QString folder)
    : m_folder(std::move(folder))
{
}

bool MailOutbox::send(Mail mail)
{
    if (m_failing) {
        return false;
    }
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder)) {
        const QString name = QStringLiteral("%1-%2-%3.txt")
                                 .arg(mail.sentAt.toUTC().toString(QStringLiteral("yyyyMMddThhmmsszzz")))
                                 .arg(m_sent.size() + 1)
                                 .arg(mail.purpose);
        QSaveFile file(QDir(m_folder).filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            const QString text = QStringLiteral("To: ") + mail.to + QStringLiteral("\nSubject: ")
                + mail.subject + QStringLiteral("\n\nYour code is ") + mail.code
                + QStringLiteral(". It is valid for 10 minutes.\n");
            file.write(text.toUtf8());
            file.commit();
        }
    }
    m_sent.push_back(std::move(mail));
    return true;
}

Json MailOutbox::toJson() const
{
    Json list = Json::array();
    for (const Mail &m : m_sent) {
        list.push_back(Json { { "to", m.to.toStdString() }, { "purpose", m.purpose.toStdString() },
            { "user_id", m.userId }, { "code", m.code.toStdString() }, { "subject", m.subject.toStdString() },
            { "sent_at", m.sentAt.toUTC().toString(Qt::ISODate).toStdString() } });
    }
    return list;
}

} // namespace korvo::server
