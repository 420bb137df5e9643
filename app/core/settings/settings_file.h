#pragma once

#include "core/settings/secure_prefs.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo {

// The 32-byte key that seals the settings file, made on first use and then always the same.
class SettingsKeySource {
public:
    virtual ~SettingsKeySource();
    virtual QCoro::Task<QByteArray> key() = 0;
};

// The key in a file only its owner may read, next to the settings.
class KeyFileSource : public SettingsKeySource {
public:
    explicit KeyFileSource(QString path);
    QCoro::Task<QByteArray> key() override;

private:
    QString m_path;
};

// The key in the platform's keychain where one answers; else in an owner-only key file
// (headless machines have no keychain). Once a key file exists it stays the source, so a
// keychain that appears later does not change the key.
class PlatformKeySource : public SettingsKeySource {
public:
    PlatformKeySource(QString service, QString keyFilePath);
    QCoro::Task<QByteArray> key() override;

private:
    QString m_service;
    QString m_keyFilePath;
};

// Every settings entry in one file, sealed with AES-256-GCM and replaced whole at each change
// (written to a temporary file, then renamed, so a crash leaves the old or the new file).
// The sealing runs on the thread pool; of two saves that overlap, the later one wins.
class EncryptedSettingsFile : public SecureStorage {
public:
    EncryptedSettingsFile(QString path, std::shared_ptr<SettingsKeySource> keys);
    ~EncryptedSettingsFile() override;

    QCoro::Task<QHash<QString, QString>> readAll() override;
    QCoro::Task<void> write(QString key, QString text) override;
    QCoro::Task<void> remove(QString key) override;

    // The settings file and its key file in the data folder; the key goes to the platform
    // keychain where one answers.
    static std::shared_ptr<EncryptedSettingsFile> standard();

    // AES-256-GCM over `plain` with a fresh nonce, and its reverse (throws when the key does
    // not match or the bytes were changed).
    static QByteArray seal(const QByteArray &plain, const QByteArray &key);
    static QByteArray unseal(const QByteArray &sealed, const QByteArray &key);

private:
    struct Writer;
    QCoro::Task<QByteArray> key();
    QCoro::Task<void> save();

    QString m_path;
    std::shared_ptr<SettingsKeySource> m_keys;
    QByteArray m_key;
    QHash<QString, QString> m_entries;
    std::shared_ptr<Writer> m_writer;
    quint64 m_generation = 0;
};

} // namespace korvo
