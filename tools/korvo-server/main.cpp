// korvo-server: the loopback stand-in for the cloud API, for `make run` and integration tests.
#include "demo_seed.h"
#include "korvo_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loopback stand-in for the Korvo cloud API (127.0.0.1 only)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 = any free port."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption dataOption(
        QStringLiteral("data-dir"), QStringLiteral("Folder of the server's state."), QStringLiteral("dir"));
    const QCommandLineOption passwordOption(QStringLiteral("demo-password"),
        QStringLiteral("Password of the demo administrator (else KORVO_DEMO_PASSWORD, else the demo value)."),
        QStringLiteral("password"));
    const QCommandLineOption readyOption(QStringLiteral("ready-file"),
        QStringLiteral("Write the base URL to this file once listening."), QStringLiteral("file"));
    const QCommandLineOption testOption(QStringLiteral("test-control"),
        QStringLiteral("Enable the fault-injection endpoint /__test/faults."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log each request."));
    const QCommandLineOption bodyOption(QStringLiteral("max-body-mb"),
        QStringLiteral("Largest request body in MiB; a larger one is answered 413."), QStringLiteral("mb"),
        QStringLiteral("16"));
    parser.addOptions(
        { portOption, dataOption, passwordOption, readyOption, testOption, quietOption, bodyOption });
    parser.process(app);

    korvo::server::ServerOptions options;
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "korvo-server: --port must be 0-65535\n");
        return 2;
    }
    options.port = quint16(port);
    bool bodyOk = false;
    const uint bodyMb = parser.value(bodyOption).toUInt(&bodyOk);
    if (!bodyOk || bodyMb < 1 || bodyMb > 1024) {
        std::fprintf(stderr, "korvo-server: --max-body-mb must be 1-1024\n");
        return 2;
    }
    options.maxBodyBytes = qint64(bodyMb) * 1024 * 1024;
    options.dataDir = parser.isSet(dataOption)
        ? parser.value(dataOption)
        : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    options.testControl = parser.isSet(testOption);
    options.logRequests = !parser.isSet(quietOption);
    QString passwordSource = QStringLiteral("the default demo value");
    options.demoPassword = korvo::server::demo_seed::kDefaultPassword;
    if (parser.isSet(passwordOption)) {
        options.demoPassword = parser.value(passwordOption);
        passwordSource = QStringLiteral("--demo-password");
    } else if (qEnvironmentVariableIsSet("KORVO_DEMO_PASSWORD")) {
        options.demoPassword = qEnvironmentVariable("KORVO_DEMO_PASSWORD");
        passwordSource = QStringLiteral("KORVO_DEMO_PASSWORD");
    }
    if (options.demoPassword.isEmpty()) {
        std::fprintf(stderr, "korvo-server: the demo password may not be empty\n");
        return 2;
    }

    try {
        korvo::server::KorvoServer server(options);
        if (server.start() == 0) {
            std::fprintf(stderr, "korvo-server: cannot listen on 127.0.0.1:%u\n", port);
            return 1;
        }
        std::printf("korvo-server: listening on %s\n", qPrintable(server.baseUrl()));
        std::printf("korvo-server: state in %s\n", qPrintable(QDir::toNativeSeparators(options.dataDir)));
        // A chosen password is never printed; only the public demo value is.
        const bool demoValue = options.demoPassword == korvo::server::demo_seed::kDefaultPassword;
        std::printf("korvo-server: demo company \"%s\" — user \"%s\", password %s\n",
            qPrintable(korvo::server::demo_seed::kCompanyName),
            qPrintable(korvo::server::demo_seed::kUsername),
            demoValue ? qPrintable(QLatin1Char('"') + options.demoPassword + QLatin1Char('"'))
                      : qPrintable(QStringLiteral("from ") + passwordSource));
        if (options.testControl) {
            std::printf("korvo-server: fault injection at /__test/faults\n");
        }
        std::fflush(stdout);
        if (parser.isSet(readyOption)) {
            QSaveFile ready(parser.value(readyOption));
            if (!ready.open(QIODevice::WriteOnly) || ready.write(server.baseUrl().toUtf8() + '\n') < 0
                || !ready.commit()) {
                std::fprintf(
                    stderr, "korvo-server: cannot write %s\n", qPrintable(parser.value(readyOption)));
                return 1;
            }
        }
        // A signal ends the process as it stands: every write is its own committed transaction.
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "korvo-server: %s\n", e.what());
        return 1;
    }
}
