#pragma once

#include "core/theme/appearance.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/data/services/product_picker_port.h"
#include "support/artifacts.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace korvo::test {

// The picker as the cards see it: quick adds answer what the test chose.
class FakePickerPort : public ProductPickerPort {
public:
    QuickAddOutcome outcome = QuickAddOutcome::added;
    std::vector<qint64> quickAdds;
    // With `holds` set, a quick add answers only at its release.
    ManualDelay answer;

    std::optional<qint64> invoiceWarehouseId() const override { return 1; }
    QCoro::Task<std::optional<double>> customerLastPriceFor(QString, qint64, qint64, qint64) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> addToCart(AddRequest) override { co_return true; }
    std::optional<qint64> customerId() const override { return std::nullopt; }
    QCoro::Task<double> getCurrentCartQuantity(qint64, QString, qint64) override { co_return 0.0; }
    QCoro::Task<double> getAvailableStockQuantity(qint64, qint64, qint64) override { co_return 0.0; }
    QCoro::Task<QuickAddOutcome> quickAddToCart(QString, db::Product product, qint64) override
    {
        quickAdds.push_back(product.id);
        auto waiting = answer.wait(std::chrono::milliseconds(0));
        co_await std::move(waiting);
        co_return outcome;
    }
};

inline db::Product selectionProduct(qint64 id, std::optional<QString> name, double price = 12.5)
{
    db::Product p;
    p.id = id;
    p.name = std::move(name);
    p.sellingPrice = price;
    p.purchasePrice = price * 0.6;
    return p;
}

// Builds a screen in light and dark, left to right and right to left, and keeps each shot.
inline void shootLooks(TestRegistry &registry, const QString &name, QSize size,
    const std::function<QWidget *(QWidget *host)> &build)
{
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            registry.appearance().dark = dark;
            QWidget host;
            host.setLayoutDirection(direction);
            korvo_ui::setSubtreeTheme(&host, dark ? KorvoPalette::dark() : KorvoPalette::light());
            host.setAutoFillBackground(true);
            host.resize(size);
            QWidget *content = build(&host);
            content->setGeometry(host.rect());
            host.show();
            QTest::qWait(20);
            const QString file
                = QStringLiteral("%1_%2_%3.png")
                      .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                          direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            EXPECT_TRUE(saveArtifact(host.grab().toImage(), file)) << file.toStdString();
        }
    }
    registry.appearance().dark = false;
}

} // namespace korvo::test
