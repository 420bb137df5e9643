#include "core/settings/settings_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <stdexcept>

namespace korvo {

namespace settings_file_cpp {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const QByteArray kMagic = QByteArrayLiteral("KVS1");
const QString kKeychainEntry = QStringLiteral("settings-key");

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1) {
        fail(QStringLiteral("no secure random bytes"));
    }
    return bytes;
}

struct CipherContext {
    CipherContext()
        : ctx(EVP_CIPHER_CTX_new())
    {
        if (!ctx) {
            fail(QStringLiteral("no cipher context"));
        }
    }
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
    CipherContext(const CipherContext &) = delete;
    CipherContext &operator=(const CipherContext &) = delete;
    EVP_CIPHER_CTX *ctx;
};

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

QByteArray readOwnerFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
    }
    return file.readAll();
}

// Written to a temporary file first, owner-only from the start, then renamed over the old one.
void writeOwnerFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
    file.setPermissions(kOwnerOnly);
    if (file.write(data) != data.size() || !file.commit()) {
        fail(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
}

QByteArray keyFromFile(const QString &path)
{
    if (QFileInfo::exists(path)) {
        const QByteArray key = readOwnerFile(path);
        if (key.size() != kKeyBytes) {
            fail(QStringLiteral("the settings key file ") + path + QStringLiteral(" is damaged"));
        }
        return key;
    }
    const QByteArray key = randomBytes(kKeyBytes);
    writeOwnerFile(path, key);
    return key;
}

// The keychain's answer: the key, none when the entry is missing, or a failure when no
// keychain answers.
struct KeychainAnswer {
    bool answered = false;
    std::optional<QByteArray> key;
    QString error;
};

QCoro::Task<KeychainAnswer> readKeychain(QString service)
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(kKeychainEntry);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() == QKeychain::NoError) {
        co_return KeychainAnswer { true, job.binaryData(), {} };
    }
    if (job.error() == QKeychain::EntryNotFound) {
        co_return KeychainAnswer { true, std::nullopt, {} };
    }
    co_return KeychainAnswer { false, std::nullopt, job.errorString() };
}

QCoro::Task<QString> writeKeychain(QString service, QByteArray key)
{
    QKeychain::WritePasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(kKeychainEntry);
    job.setBinaryData(key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error() == QKeychain::NoError ? QString() : job.errorString();
}

nlohmann::json toJson(const QHash<QString, QString> &entries)
{
    nlohmann::json object = nlohmann::json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        object[it.key().toStdString()] = it.value().toStdString();
    }
    return object;
}

} // namespace settings_file_cpp

SettingsKeySource::~SettingsKeySource() = default;

KeyFileSource::KeyFileSource(QString path)
    : m_path(std::move(path))
{
}

QCoro::Task<QByteArray> KeyFileSource::key()
{
    co_return settings_file_cpp::keyFromFile(m_path);
}

PlatformKeySource::PlatformKeySource(QString service, QString keyFilePath)
    : m_service(std::move(service))
    , m_keyFilePath(std::move(keyFilePath))
{
}

QCoro::Task<QByteArray> PlatformKeySource::key()
{
    if (!QFileInfo::exists(m_keyFilePath)) {
        QCoro::Task<settings_file_cpp::KeychainAnswer> reading = settings_file_cpp::readKeychain(m_service);
        const settings_file_cpp::KeychainAnswer answer = co_await std::move(reading);
        if (answer.key && answer.key->size() == settings_file_cpp::kKeyBytes) {
            co_return *answer.key;
        }
        QString error = answer.error;
        if (answer.answered && !answer.key) {
            const QByteArray fresh = settings_file_cpp::randomBytes(settings_file_cpp::kKeyBytes);
            QCoro::Task<QString> writing = settings_file_cpp::writeKeychain(m_service, fresh);
            error = co_await std::move(writing);
            if (error.isEmpty()) {
                co_return fresh;
            }
        } else if (answer.key) {
            error = QStringLiteral("the stored key has the wrong size");
        }
        qDebug().noquote() << QStringLiteral("SecurePrefs: no platform keychain (") + error
                + QStringLiteral("); the settings key is kept in the owner-only file ") + m_keyFilePath;
    }
    co_return settings_file_cpp::keyFromFile(m_keyFilePath);
}

struct EncryptedSettingsFile::Writer {
    QMutex mutex;
    quint64 written = 0;
};

EncryptedSettingsFile::EncryptedSettingsFile(QString path, std::shared_ptr<SettingsKeySource> keys)
    : m_path(std::move(path))
    , m_keys(std::move(keys))
    , m_writer(std::make_shared<Writer>())
{
}

EncryptedSettingsFile::~EncryptedSettingsFile() = default;

std::shared_ptr<EncryptedSettingsFile> EncryptedSettingsFile::standard()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QString keyFile = folder.filePath(QStringLiteral("settings.key"));
    std::shared_ptr<SettingsKeySource> keys;
    // Test runs keep their key beside their own data, never in the user's keychain.
    if (QStandardPaths::isTestModeEnabled()) {
        keys = std::make_shared<KeyFileSource>(keyFile);
    } else {
        keys = std::make_shared<PlatformKeySource>(QStringLiteral("Korvo"), keyFile);
    }
    return std::make_shared<EncryptedSettingsFile>(folder.filePath(QStringLiteral("settings.enc")), keys);
}

QByteArray EncryptedSettingsFile::seal(const QByteArray &plain, const QByteArray &key)
{
    using namespace settings_file_cpp;
    if (key.size() != kKeyBytes) {
        fail(QStringLiteral("the settings key has the wrong size"));
    }
    const QByteArray nonce = randomBytes(kNonceBytes);
    CipherContext cipher;
    QByteArray body(plain.size(), Qt::Uninitialized);
    QByteArray tag(kTagBytes, Qt::Uninitialized);
    int length = 0;
    int tail = 0;
    if (EVP_EncryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(cipher.ctx, nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(cipher.ctx, nullptr, &length, bytes(kMagic), int(kMagic.size())) != 1
        || EVP_EncryptUpdate(cipher.ctx, bytes(body), &length, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(cipher.ctx, bytes(body) + length, &tail) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1) {
        fail(QStringLiteral("cannot seal the settings"));
    }
    body.truncate(length + tail);
    return kMagic + nonce + body + tag;
}

QByteArray EncryptedSettingsFile::unseal(const QByteArray &sealed, const QByteArray &key)
{
    using namespace settings_file_cpp;
    const qsizetype header = kMagic.size() + kNonceBytes;
    if (key.size() != kKeyBytes || sealed.size() < header + kTagBytes || !sealed.startsWith(kMagic)) {
        fail(QStringLiteral("the settings file is not one of ours"));
    }
    const QByteArray nonce = sealed.mid(kMagic.size(), kNonceBytes);
    const QByteArray body = sealed.mid(header, sealed.size() - header - kTagBytes);
    QByteArray tag = sealed.right(kTagBytes);
    CipherContext cipher;
    QByteArray plain(body.size(), Qt::Uninitialized);
    int length = 0;
    int tail = 0;
    if (EVP_DecryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(cipher.ctx, nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(cipher.ctx, nullptr, &length, bytes(kMagic), int(kMagic.size())) != 1
        || EVP_DecryptUpdate(cipher.ctx, bytes(plain), &length, bytes(body), int(body.size())) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(cipher.ctx, bytes(plain) + length, &tail) != 1) {
        fail(QStringLiteral("the settings file does not open with this device's key"));
    }
    plain.truncate(length + tail);
    return plain;
}

QCoro::Task<QByteArray> EncryptedSettingsFile::key()
{
    if (m_key.isEmpty()) {
        QCoro::Task<QByteArray> fetching = m_keys->key();
        m_key = co_await std::move(fetching);
    }
    // A copy: QCoro 0.8 moves from an lvalue given to co_return.
    co_return QByteArray(m_key);
}

QCoro::Task<QHash<QString, QString>> EncryptedSettingsFile::readAll()
{
    m_entries.clear();
    if (!QFileInfo::exists(m_path)) {
        co_return QHash<QString, QString>();
    }
    QCoro::Task<QByteArray> fetching = key();
    const QByteArray secret = co_await std::move(fetching);
    const QByteArray plain = unseal(settings_file_cpp::readOwnerFile(m_path), secret);
    const nlohmann::json parsed = nlohmann::json::parse(plain.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        settings_file_cpp::fail(QStringLiteral("the settings file holds no entries"));
    }
    for (auto it = parsed.cbegin(); it != parsed.cend(); ++it) {
        if (it->is_string()) {
            m_entries.insert(
                QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
        }
    }
    co_return QHash<QString, QString>(m_entries);
}

QCoro::Task<void> EncryptedSettingsFile::write(QString key, QString text)
{
    m_entries.insert(key, text);
    QCoro::Task<void> saving = save();
    co_await std::move(saving);
}

QCoro::Task<void> EncryptedSettingsFile::remove(QString key)
{
    m_entries.remove(key);
    QCoro::Task<void> saving = save();
    co_await std::move(saving);
}

QCoro::Task<void> EncryptedSettingsFile::save()
{
    QCoro::Task<QByteArray> fetching = key();
    const QByteArray secret = co_await std::move(fetching);
    const QByteArray plain = QByteArray::fromStdString(settings_file_cpp::toJson(m_entries).dump());
    // A save that was overtaken by a later one (after a time-out) must not put older entries back.
    const quint64 generation = ++m_generation;
    QFuture<QString> done = QtConcurrent::run([writer = m_writer, path = m_path, plain, secret, generation] {
        QMutexLocker locker(&writer->mutex);
        if (generation <= writer->written) {
            return QString();
        }
        try {
            settings_file_cpp::writeOwnerFile(path, seal(plain, secret));
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        writer->written = generation;
        return QString();
    });
    const QString error = co_await done;
    if (!error.isEmpty()) {
        settings_file_cpp::fail(error);
    }
}

} // namespace korvo
