#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace korvo {

// A failure a platform component reports with its own code.
class PlatformChannelException : public std::runtime_error {
public:
    PlatformChannelException(QString code, const std::string &message)
        : std::runtime_error(message)
        , m_code(std::move(code))
    {
    }
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// How a failure nobody caught reaches crash reporting. The camera scanner's barcode-analysis
// failures repeat for every frame: the first one is reported, not as fatal, and the rest are
// dropped. Everything else is fatal. One per process, in the registry.
class UncaughtErrorReporter {
public:
    static inline const QString kCameraBarcodeErrorCode = QStringLiteral("barcode_error");
    using Sink = std::function<void(const QString &error, const QString &stackTrace, bool fatal)>;

    explicit UncaughtErrorReporter(Sink sink);
    void report(std::exception_ptr error, const QString &stackTrace = {});

    // The readable text of a failure (its class and message).
    static QString describe(std::exception_ptr error);

private:
    Sink m_sink;
    bool m_cameraErrorReported = false;
};

} // namespace korvo
