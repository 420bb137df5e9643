#pragma once

// A shop for the picker's benchmarks: a database filled by a script in one transaction, and the
// product picker of a sale opened over it.

#include "bench_support.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "features/invoices/data/services/cart_service.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QTemporaryDir>

namespace korvo::bench {

struct PickerShop {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db
        = db::AppDatabase::forTesting(dir.filePath(QStringLiteral("pos_db.sqlite")));
    MemoryPreferenceStore store;
    printing::InvoiceSettingsService settings { store };
    CartService cart { *db, CartCollaborators {} };
    std::unique_ptr<InvoiceProductSelectionCubit> picker;

    explicit PickerShop(const QString &seedScript)
    {
        runSync(db->run([&](db::Connection &c) {
            c.transaction([&] { c.executeScript(seedScript); });
            return 0;
        }));
        ProductSelectionInputs in;
        in.database = db.get();
        in.cart = &cart;
        in.settings = &settings;
        in.store = &store;
        picker = std::make_unique<InvoiceProductSelectionCubit>(std::move(in));
        runSync([](InvoiceProductSelectionCubit &p) -> QCoro::Task<int> {
            auto loading = p.loadInitialData(QStringLiteral("sale"));
            co_await std::move(loading);
            co_return 0;
        }(*picker));
    }
};

} // namespace korvo::bench
