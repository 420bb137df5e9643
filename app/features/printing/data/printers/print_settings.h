#pragma once

#include <QString>
#include <array>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class PreferenceStore;
}

namespace korvo::printing {

// Listed in this order wherever sizes are offered.
enum class PrintPaperSize { mm58, mm80, a4, a5 };
inline constexpr std::array<PrintPaperSize, 4> allPaperSizes { PrintPaperSize::mm58, PrintPaperSize::mm80,
    PrintPaperSize::a4, PrintPaperSize::a5 };

// The character grid a thermal printer lays text out on: 32 characters on 384 dots or 48 on 576.
enum class ReceiptProfile { mm58, mm80 };

enum class PrintOrientation { portrait, landscape };
enum class PrinterConnectionType { bluetooth, wifi, usb, system };
inline constexpr std::array<PrinterConnectionType, 4> allConnectionTypes { PrinterConnectionType::bluetooth,
    PrinterConnectionType::wifi, PrinterConnectionType::usb, PrinterConnectionType::system };

// The stored form: "mm58", "portrait", "wifi"...
QString valueName(PrintPaperSize size);
QString valueName(PrintOrientation orientation);
QString valueName(PrinterConnectionType type);
// "PrintPaperSize.mm58" and the like, for logs.
QString toString(PrintPaperSize size);
QString toString(PrintOrientation orientation);
QString toString(PrinterConnectionType type);

// Shown as it stands on tiles, chips and the test print ("58 MM", "A4"); never translated.
QString label(PrintPaperSize size);
// The subtitle under the label in the paper options; fixed Arabic text.
QString description(PrintPaperSize size);
ReceiptProfile receiptProfile(PrintPaperSize size);
// Printer dots (= image pixels) a receipt is scaled to; always a multiple of 8.
int widthPx(PrintPaperSize size);
// Bytes in one raster row at this width.
inline int rowBytes(PrintPaperSize size)
{
    return widthPx(size) / 8;
}

// Case-insensitive; "80", "80mm" and "mm80" all mean mm80. Anything unknown is mm58.
PrintPaperSize paperSizeFromString(const QString &text);
// Only the exact "landscape" is landscape.
PrintOrientation orientationFromString(const std::optional<QString> &text);
// Exact value names only; anything else is bluetooth.
PrinterConnectionType connectionTypeFromString(const QString &text);

// The shop's paper, quality, feed and cut, kept in memory and written through to the settings
// store. Readers never touch storage and never see an unset value.
class PrintSettingsService {
public:
    static constexpr int defaultPrintQuality = 2;
    static constexpr int defaultPaperFeedLines = 2;
    static constexpr bool defaultEnableCut = true;

    explicit PrintSettingsService(PreferenceStore &store);

    PrintPaperSize paperSize() const { return m_paperSize; }
    PrintOrientation orientation() const { return m_orientation; }
    // The capture pixel ratio as stored; use `captureRatio()` where it divides or scales.
    int printQuality() const { return m_printQuality.value_or(defaultPrintQuality); }
    // printQuality limited to 1..3: a stored 0 would divide by zero, a large one eat memory.
    int captureRatio() const;
    int paperFeedLines() const { return m_paperFeedLines.value_or(defaultPaperFeedLines); }
    bool enableCut() const { return m_enableCut.value_or(defaultEnableCut); }

    // Picks up values changed in storage; never rejects a stored value.
    QCoro::Task<void> loadSettings();

    // In memory first, then stored.
    QCoro::Task<void> setPaperSize(PrintPaperSize size);
    QCoro::Task<void> setOrientation(PrintOrientation orientation);
    // Stored first, then in memory.
    QCoro::Task<void> setPrintQuality(int quality);
    QCoro::Task<void> setPaperFeedLines(int lines);
    QCoro::Task<void> setEnableCut(bool enable);

    // Removes every print key (older ones too) and goes back to the defaults.
    QCoro::Task<void> resetToDefaults();
    QCoro::Task<void> resetToDefault() { return resetToDefaults(); }

private:
    PreferenceStore &m_store;
    PrintPaperSize m_paperSize = PrintPaperSize::mm58;
    PrintOrientation m_orientation = PrintOrientation::portrait;
    std::optional<int> m_printQuality;
    std::optional<int> m_paperFeedLines;
    std::optional<bool> m_enableCut;
};

namespace print_keys {
inline const QString paperSize = QStringLiteral("print_paper_size");
inline const QString orientation = QStringLiteral("print_orientation");
inline const QString printQuality = QStringLiteral("print_quality");
inline const QString paperFeedLines = QStringLiteral("paper_feed_lines");
inline const QString enableCut = QStringLiteral("enable_cut");
inline const QString selectedPrinterType = QStringLiteral("selected_printer_type");
} // namespace print_keys

} // namespace korvo::printing
