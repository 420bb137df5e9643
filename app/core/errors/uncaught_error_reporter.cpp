#include "core/errors/uncaught_error_reporter.h"

namespace korvo {

UncaughtErrorReporter::UncaughtErrorReporter(Sink sink)
    : m_sink(std::move(sink))
{
}

QString UncaughtErrorReporter::describe(std::exception_ptr error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return QStringLiteral("no error");
}

void UncaughtErrorReporter::report(std::exception_ptr error, const QString &stackTrace)
{
    bool camera = false;
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const PlatformChannelException &e) {
        camera = e.code() == kCameraBarcodeErrorCode;
    } catch (...) {
    }
    if (camera) {
        if (m_cameraErrorReported) {
            return;
        }
        m_cameraErrorReported = true;
    }
    if (m_sink) {
        m_sink(describe(error), stackTrace, !camera);
    }
}

} // namespace korvo
