#include "features/invoices/presentation/widgets/customer_picker/customer_picker_sheet.h"

#include "core/barcode/scanned_code.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/callback_answer.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_content.h"
#include "features/invoices/presentation/widgets/scanner/barcode_scanner_sheet.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace korvo {

namespace {
namespace customer_picker_sheet_cpp {

// Only the phone builds have the camera scanner; the desktop offers no scan button.
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
constexpr bool kCameraScan = true;
#else
constexpr bool kCameraScan = false;
#endif

// The camera scanner over the anchor's window: the reading's text, or none when it closed
// without one.
QCoro::Task<std::optional<QString>> scanCode(QPointer<QWidget> anchor)
{
    if (!anchor) {
        co_return std::nullopt;
    }
    auto answer = std::make_shared<CallbackAnswer>();
    auto code = std::make_shared<std::optional<QString>>();
    KorvoModal *modal = BarcodeScannerSheet::show(anchor, [answer, code](const ScannedCode &scanned) {
        *code = scanned.text;
        answer->give(true);
    });
    if (!modal) {
        co_return std::nullopt;
    }
    // The scanner closes itself before it reports, so a reading wins over this.
    QObject::connect(modal, &QObject::destroyed, [answer] { answer->give(false); });
    co_await AwaitCallbackAnswer { answer };
    co_return *code;
}

// The sheet's card: its frame with a grab bar, then the content.
class PickerSheetFrame : public QWidget {
public:
    PickerSheetFrame(CustomerPickerContent *content, bool sheet)
        : m_sheet(sheet)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, sheet ? 28 : 22, 20, 16);
        column->addWidget(content);
    }
    QSize sizeHint() const override { return m_sheet ? QSize(640, 720) : QSize(520, 680); }
    // Its size is set from outside: the sheet's by the window, the dialog's fixed.
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_sheet) {
            paintSheetFrame(p, rect());
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(p, QRectF(rect()), 28, KorvoColors::bg());
    }

private:
    bool m_sheet;
};

// Runs `onDone` once with what the modal ended with, whichever way it ended.
KorvoModal *openPicker(QWidget *anchor, CustomerPickerContent::Options options, bool sheet, bool dismissible,
    CustomerPicked onDone)
{
    auto chosen = std::make_shared<std::optional<db::Customer>>();
    auto done = std::make_shared<CustomerPicked>(std::move(onDone));
    const auto finishWith = [done, chosen] {
        if (*done) {
            const CustomerPicked callback = std::exchange(*done, {});
            callback(*chosen);
        }
    };
    auto modalSlot = std::make_shared<QPointer<KorvoModal>>();
    options.onPicked = [chosen, modalSlot](const db::Customer &customer) {
        if (*modalSlot) {
            *chosen = customer;
            (*modalSlot)->finish(1);
        }
    };
    options.onClose = [modalSlot] {
        if (*modalSlot) {
            (*modalSlot)->finish(std::nullopt);
        }
    };
    auto *content = CustomerPickerContent::fromRegistry(std::move(options), di::sl());
    auto *frame = new PickerSheetFrame(content, sheet);
    if (!sheet) {
        frame->setFixedSize(520, 680);
    }
    KorvoModal *modal = KorvoModal::open(anchor, frame, dismissible);
    if (!modal) {
        delete frame;
        finishWith();
        return nullptr;
    }
    *modalSlot = modal;
    QObject::connect(modal, &KorvoModal::finished, modal, [finishWith](std::optional<int>) { finishWith(); });
    QObject::connect(modal, &QObject::destroyed, [finishWith] { finishWith(); });
    if (sheet) {
        keepAtBottom(modal, frame, [](QWidget *layer, QWidget *card) {
            const int w = std::min(layer->width(), 720);
            const int h = int(layer->height() * 0.92);
            card->setGeometry((layer->width() - w) / 2, layer->height() - h, w, h);
        });
    }
    return modal;
}

QCoro::Task<std::optional<db::Customer>> awaitPicker(std::function<KorvoModal *(CustomerPicked)> open)
{
    auto answer = std::make_shared<CallbackAnswer>();
    auto chosen = std::make_shared<std::optional<db::Customer>>();
    open([answer, chosen](std::optional<db::Customer> customer) {
        *chosen = std::move(customer);
        answer->give(chosen->has_value());
    });
    co_await AwaitCallbackAnswer { answer };
    co_return *chosen;
}

} // namespace customer_picker_sheet_cpp
} // namespace

KorvoModal *openCustomerPickerSheet(
    QWidget *anchor, CustomerPickerSheetOptions options, CustomerPicked onDone)
{
    CustomerPickerContent::Options content;
    content.title = std::move(options.title);
    content.subtitle = std::move(options.subtitle);
    content.allowAdd = options.allowAdd;
    if (customer_picker_sheet_cpp::kCameraScan) {
        content.onScan
            = [anchor = QPointer<QWidget>(anchor)] { return customer_picker_sheet_cpp::scanCode(anchor); };
    }
    return customer_picker_sheet_cpp::openPicker(
        anchor, std::move(content), true, options.dismissible, std::move(onDone));
}

KorvoModal *openCustomerPickerDialog(
    QWidget *anchor, std::optional<QString> title, std::optional<QString> subtitle, CustomerPicked onDone)
{
    CustomerPickerContent::Options content;
    content.title = std::move(title);
    content.subtitle = std::move(subtitle);
    content.allowAdd = false;
    return customer_picker_sheet_cpp::openPicker(anchor, std::move(content), false, true, std::move(onDone));
}

QCoro::Task<std::optional<db::Customer>> showCustomerPickerSheet(
    QWidget *context, CustomerPickerSheetOptions options)
{
    auto opening = customer_picker_sheet_cpp::awaitPicker(
        [context, options = std::move(options)](CustomerPicked done) mutable {
            return openCustomerPickerSheet(context, std::move(options), std::move(done));
        });
    co_return co_await std::move(opening);
}

QCoro::Task<std::optional<db::Customer>> showCustomerPickerDialog(
    QWidget *context, std::optional<QString> title, std::optional<QString> subtitle)
{
    auto opening = customer_picker_sheet_cpp::awaitPicker(
        [context, title = std::move(title), subtitle = std::move(subtitle)](CustomerPicked done) mutable {
            return openCustomerPickerDialog(context, std::move(title), std::move(subtitle), std::move(done));
        });
    co_return co_await std::move(opening);
}

} // namespace korvo
