#pragma once

#include "api_types.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace korvo::server {

// One e-mail the server sent.
struct Mail {
    QString to;
    QString purpose; // "email_verification" or "password_reset"
    std::int64_t userId = 0;
    QString code;
    QString subject;
    QDateTime sentAt;
};

// Where the server's e-mails go: kept in memory for the test control endpoint and, when a
// folder is given, written there one file per message, as a mail catcher would. Codes travel
// only this way; they are never printed to the request log.
class MailOutbox {
public:
    explicit MailOutbox(QString folder = {});

    // False when sending is made to fail (the tests' "EMAIL_SEND_FAILED").
    bool send(Mail mail);
    const std::vector<Mail> &sent() const { return m_sent; }
    void clear() { m_sent.clear(); }
    void setFailing(bool failing) { m_failing = failing; }

    // The test control's JSON form of the messages, oldest first.
    Json toJson() const;

private:
    QString m_folder;
    std::vector<Mail> m_sent;
    bool m_failing = false;
};

} // namespace korvo::server
