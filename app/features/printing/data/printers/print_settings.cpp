#include "features/printing/data/printers/print_settings.h"

#include "core/settings/preference_store.h"

#include <algorithm>

namespace korvo::printing {

QString valueName(PrintPaperSize size)
{
    switch (size) {
    case PrintPaperSize::mm58:
        return QStringLiteral("mm58");
    case PrintPaperSize::mm80:
        return QStringLiteral("mm80");
    case PrintPaperSize::a4:
        return QStringLiteral("a4");
    case PrintPaperSize::a5:
        return QStringLiteral("a5");
    }
    return QStringLiteral("mm58");
}

QString valueName(PrintOrientation orientation)
{
    return orientation == PrintOrientation::landscape ? QStringLiteral("landscape")
                                                      : QStringLiteral("portrait");
}

QString valueName(PrinterConnectionType type)
{
    switch (type) {
    case PrinterConnectionType::bluetooth:
        return QStringLiteral("bluetooth");
    case PrinterConnectionType::wifi:
        return QStringLiteral("wifi");
    case PrinterConnectionType::usb:
        return QStringLiteral("usb");
    case PrinterConnectionType::system:
        return QStringLiteral("system");
    }
    return QStringLiteral("bluetooth");
}

QString toString(PrintPaperSize size)
{
    return QStringLiteral("PrintPaperSize.") + valueName(size);
}
QString toString(PrintOrientation orientation)
{
    return QStringLiteral("PrintOrientation.") + valueName(orientation);
}
QString toString(PrinterConnectionType type)
{
    return QStringLiteral("PrinterConnectionType.") + valueName(type);
}

QString label(PrintPaperSize size)
{
    switch (size) {
    case PrintPaperSize::mm58:
        return QStringLiteral("58 MM");
    case PrintPaperSize::mm80:
        return QStringLiteral("80 MM");
    case PrintPaperSize::a4:
        return QStringLiteral("A4");
    case PrintPaperSize::a5:
        return QStringLiteral("A5");
    }
    return {};
}

QString description(PrintPaperSize size)
{
    switch (size) {
    case PrintPaperSize::mm58:
        return QStringLiteral("ورق 58 MM - طابعات حرارية صغيرة");
    case PrintPaperSize::mm80:
        return QStringLiteral("ورق 80 MM - طابعات حرارية متوسطة");
    case PrintPaperSize::a4:
        return QStringLiteral("ورق A4 - طابعات مكتبية");
    case PrintPaperSize::a5:
        return QStringLiteral("ورق A5 - طابعات مكتبية");
    }
    return {};
}

ReceiptProfile receiptProfile(PrintPaperSize size)
{
    return size == PrintPaperSize::mm58 ? ReceiptProfile::mm58 : ReceiptProfile::mm80;
}

int widthPx(PrintPaperSize size)
{
    switch (size) {
    case PrintPaperSize::mm58:
        return 384;
    case PrintPaperSize::mm80:
        return 576;
    case PrintPaperSize::a4:
        return 800;
    case PrintPaperSize::a5:
        return 568;
    }
    return 384;
}

PrintPaperSize paperSizeFromString(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == u"mm58" || lower == u"58mm" || lower == u"58") {
        return PrintPaperSize::mm58;
    }
    if (lower == u"mm80" || lower == u"80mm" || lower == u"80") {
        return PrintPaperSize::mm80;
    }
    if (lower == u"a4") {
        return PrintPaperSize::a4;
    }
    if (lower == u"a5") {
        return PrintPaperSize::a5;
    }
    return PrintPaperSize::mm58;
}

PrintOrientation orientationFromString(const std::optional<QString> &text)
{
    return text && *text == u"landscape" ? PrintOrientation::landscape : PrintOrientation::portrait;
}

PrinterConnectionType connectionTypeFromString(const QString &text)
{
    for (const PrinterConnectionType type : allConnectionTypes) {
        if (valueName(type) == text) {
            return type;
        }
    }
    return PrinterConnectionType::bluetooth;
}

PrintSettingsService::PrintSettingsService(PreferenceStore &store)
    : m_store(store)
{
}

int PrintSettingsService::captureRatio() const
{
    return std::clamp(printQuality(), 1, 3);
}

QCoro::Task<void> PrintSettingsService::loadSettings()
{
    if (const std::optional<QString> paper = m_store.getString(print_keys::paperSize)) {
        m_paperSize = paperSizeFromString(*paper);
    }
    m_printQuality = m_store.getInt(print_keys::printQuality).value_or(defaultPrintQuality);
    m_paperFeedLines = m_store.getInt(print_keys::paperFeedLines).value_or(defaultPaperFeedLines);
    m_enableCut = m_store.getBool(print_keys::enableCut).value_or(defaultEnableCut);
    m_orientation = orientationFromString(m_store.getString(print_keys::orientation));
    co_return;
}

QCoro::Task<void> PrintSettingsService::setPaperSize(PrintPaperSize size)
{
    m_paperSize = size;
    // The store keeps the value in memory even when the device refuses the write.
    co_await m_store.setString(print_keys::paperSize, valueName(size));
}

QCoro::Task<void> PrintSettingsService::setOrientation(PrintOrientation orientation)
{
    m_orientation = orientation;
    co_await m_store.setString(print_keys::orientation, valueName(orientation));
}

QCoro::Task<void> PrintSettingsService::setPrintQuality(int quality)
{
    co_await m_store.setInt(print_keys::printQuality, quality);
    m_printQuality = quality;
}

QCoro::Task<void> PrintSettingsService::setPaperFeedLines(int lines)
{
    co_await m_store.setInt(print_keys::paperFeedLines, lines);
    m_paperFeedLines = lines;
}

QCoro::Task<void> PrintSettingsService::setEnableCut(bool enable)
{
    co_await m_store.setBool(print_keys::enableCut, enable);
    m_enableCut = enable;
}

QCoro::Task<void> PrintSettingsService::resetToDefaults()
{
    // "print_type", "auto_connect_printer" and "default_margins" are older keys nothing reads
    // any more; removing them clears devices that still hold them.
    const QString keys[] = { print_keys::paperSize, print_keys::printQuality, QStringLiteral("print_type"),
        QStringLiteral("auto_connect_printer"), QStringLiteral("default_margins"), print_keys::paperFeedLines,
        print_keys::enableCut, print_keys::orientation };
    for (const QString &key : keys) {
        co_await m_store.remove(key);
    }
    m_printQuality = defaultPrintQuality;
    m_paperFeedLines = defaultPaperFeedLines;
    m_enableCut = defaultEnableCut;
    m_orientation = PrintOrientation::portrait;
    m_paperSize = PrintPaperSize::mm58;
}

} // namespace korvo::printing
