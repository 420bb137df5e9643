#pragma once

#include "core/settings/preference_store.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/wifi_printer_service.h"
#include "features/printing/escpos/escpos_stream.h"
#include "features/printing/printers/fake_network_printer.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <QTest>

namespace korvo::test {

// A network printer service on 80 mm paper, connected to a fake printer by `connect()`.
struct WifiTestRig {
    FakeNetworkPrinter fake;
    MemoryPreferenceStore store;
    printing::PrintSettingsService settings { store };
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    printing::WifiPrinterService printer { store, settings, delay };

    WifiTestRig() { await(settings.setPaperSize(printing::PrintPaperSize::mm80)); }
    bool connect()
    {
        return await(printer.connect(QStringLiteral("127.0.0.1"), fake.port(), QStringLiteral("Counter")));
    }
    // What the printer has received once it matches `expected` (or after five seconds).
    QString received(const QString &expected)
    {
        (void)QTest::qWaitFor([&] { return describeEscPos(fake.bytes()) == expected; }, 5000);
        return describeEscPos(fake.bytes());
    }
};

} // namespace korvo::test
