#pragma once

#include "core/keyboard/key_dispatcher.h"
#include "features/dashboard_shortcuts/data/shortcut_catalog.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/desktop_pos_keys.h"
#include "features/invoices/presentation/cubit/desktop_pos_quick_actions.h"
#include "features/invoices/presentation/cubit/desktop_pos_state.h"
#include "features/invoices/presentation/cubit/pos_scan_handler.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace korvo {

namespace db {
struct Product;
}
namespace printing {
class InvoiceSettingsService;
}
namespace router {
class AppRouter;
class NavigatorRoute;
} // namespace router

class CartCubit;
struct CartState;
class CheckoutSubmission;
class HeldCartsCubit;
class HeldCartRepository;
class InvoiceCreationCubit;
class InvoiceProductSelectionCubit;
class KorvoButton;
class KorvoLabel;
class KorvoModal;
class PosQuickActionsBar;
struct CheckoutPageInputs;
struct ScannedCode;
struct CheckoutResult;
struct CheckoutSubmissionInputs;

// The three state holders of one point of sale; whoever shows the screen provides them.
struct DesktopPosHolders {
    std::shared_ptr<CartCubit> cart;
    std::shared_ptr<InvoiceCreationCubit> form;
    std::shared_ptr<InvoiceProductSelectionCubit> selection;
};

// What the screen uses from the rest of the program; `fromRegistry` fills each from the
// registry, tests set their own.
struct DesktopPosEnvironment {
    KeyDispatcher *keys = nullptr;
    router::AppRouter *router = nullptr;
    printing::InvoiceSettingsService *settings = nullptr;
    HeldCartRepository *heldCarts = nullptr;
    // Permission codes; none refuses.
    std::function<bool(const QString &code)> has;
    // Whether the customer's last prices apply to a wire type ("sale").
    std::function<bool(const QString &invoiceType)> lastPriceApplies;
    // Rights and registered pages for the quick actions.
    shortcuts::ShortcutRules rules;
    // A monotonic clock for the scanner's Enter window.
    std::function<std::chrono::milliseconds()> now;
    // The save's collaborators; none: the registry's at the first save.
    std::shared_ptr<CheckoutSubmissionInputs> submission;

    static DesktopPosEnvironment fromRegistry();
};

// The desktop point of sale: one document of one invoice type, worked with the keyboard, the
// grid or search field and the checkout. It owns its own state (layout, flags, focus targets);
// the cart, form and product selection belong to whoever provides them.
class DesktopInvoiceManagementLayout : public QWidget {
    Q_OBJECT
public:
    DesktopInvoiceManagementLayout(DesktopPosInputs inputs, DesktopPosHolders holders,
        DesktopPosEnvironment environment, QWidget *parent = nullptr);
    ~DesktopInvoiceManagementLayout() override;

    const DesktopPosInputs &inputs() const { return m_state.inputs; }
    const DesktopPosScreenState &screenState() const { return m_state; }
    CartCubit &cart() const { return *m_holders.cart; }
    InvoiceCreationCubit &form() const { return *m_holders.form; }
    InvoiceProductSelectionCubit &selection() const { return *m_holders.selection; }
    QColor typeColor() const;

    // ---- the frame
    QWidget *appBar() const { return m_appBar; }
    PosQuickActionsBar *quickActionsBar() const { return m_quickBar; }
    QWidget *body() const { return m_body; }
    QWidget *barcodeField() const;
    QWidget *searchField() const;
    // The held-carts, calculator, shortcuts and drawer buttons, and the cart summary (null when absent).
    QWidget *heldCartsButton() const { return m_heldButton; }
    QWidget *drawerButton() const { return m_drawerButton; }
    QWidget *cartSummary() const { return m_cartSummary; }
    KorvoLabel *cartCountLabel() const { return m_cartCount; }

    // ---- operations the panels call
    // Whether a product may go into the cart now; else says why and opens the party selector.
    bool ensureCustomerForSale();
    // Whether the party may become `customerId`; may ask to clear the cart first.
    QCoro::Task<bool> confirmCustomerChange(std::optional<qint64> customerId);
    void showErrorMessage(
        const QString &text, const QString &actionLabel = {}, std::function<void()> action = {});
    void showSuccessMessage(const QString &text);
    void showWarningMessage(const QString &text);
    // The warehouse a product's line is taken from; none leaves it to the invoice services'
    // fallback (the last warehouse used while offered, else the first offered).
    std::optional<qint64> invoiceWarehouseFor(const db::Product &product) const;
    void addCustomAmount();
    // The quantity dialog for a product; none of the warehouse leaves it to the invoice services.
    void showQuantityDialogForProduct(const db::Product &product, bool fromScan = false,
        std::optional<qint64> preSelectedUnitId = std::nullopt,
        std::optional<qint64> preSelectedVariationId = std::nullopt);
    PosScanHandler *scans() const { return m_scans.get(); }
    void showClearCartDialog();
    void clearCategoryFilter();
    // Shows the shortcuts dialog with what this screen offers.
    void showShortcuts();
    std::set<PosShortcut> hiddenShortcuts() const;
    // Enter, the create button and Ctrl+P: one save at a time from the first press.
    void requestSave(bool print);
    void focusDiscount();
    // Raises (+1) or lowers (-1) the newest product line of the cart.
    void nudgeLastItem(int step);
    void runQuickAction(PosQuickAction action);

    // ---- flags the panels report
    void setSearchResultsOpen(bool open);
    void setCartEditing(bool editing);
    void setAddingProduct(bool adding);
    // The wedge reader at a key-down, and at the end of a complete reading.
    void noteWedgeCollecting(bool collecting);
    void noteWedgeReading();

    // ---- focus targets the panels hand over
    void setFocusTargets(QLineEdit *barcode, QWidget *search, QLineEdit *discount);
    // Opens the party selector (F4); the checkout panel sets it.
    void setPartyOpener(std::function<bool()> open);

    // The key handler; true when the key was consumed.
    bool handleKey(const KeyEvent &event);
    PosKeyScene keyScene() const;
    bool isRouteCurrent() const;
    bool heldCartsAvailable() const;
    bool canOpenDrawer() const;
    bool canAddProduct() const;

Q_SIGNALS:
    void layoutChosen(korvo::DesktopPosLayout layout);
    void savingChanged(bool saving);
    // An edit, a conversion or a branch order was saved and the screen has no router to leave by.
    void closeRequested();
    // Custom amount, add-product and similar flows the product panel runs.
    void addNewProductRequested();
    // The drawer button and Ctrl+D.
    void openDrawerRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildAppBar();
    QWidget *buildGridBody();
    QWidget *buildSearchOnlyBody();
    void chooseLayout(bool searchOnly);
    void readSettings();
    void readQuickSale();
    PosScanInputs scanInputs();
    static QHash<QString, QString> keyLabels();
    void setQuickActionBusy(bool busy);
    void renderCartSummary(const CartState &state);
    bool runShortcut(PosShortcut shortcut);
    bool shortcutRuns(PosShortcut shortcut) const;
    bool cartHasLines() const;
    void switchInvoice();
    void openHeldCarts();
    void holdCurrentCart();
    void openCalculator();
    void openDrawer();
    void leaveAfterSave();
    QCoro::Task<void> runSave(bool print);
    QCoro::Task<void> runNudges();
    CheckoutPageInputs pageInputs() const;
    void showResult(const CheckoutResult &result);
    void setSaving(bool saving);
    std::chrono::milliseconds now() const;

    DesktopPosScreenState m_state;
    DesktopPosHolders m_holders;
    DesktopPosEnvironment m_env;
    std::vector<PosQuickAction> m_quickActions;
    std::weak_ptr<router::NavigatorRoute> m_route;
    bool m_routeTaken = false;
    std::optional<std::chrono::milliseconds> m_lastScanAt;
    // The last cart state that says what the cart holds.
    CartState m_cartShown;
    int m_pendingNudge = 0;
    // The last quantity a nudge wrote, until the cart shows it.
    std::optional<std::pair<qint64, double>> m_lastNudge;
    bool m_nudging = false;

    QWidget *m_appBar = nullptr;
    PosQuickActionsBar *m_quickBar = nullptr;
    QWidget *m_body = nullptr;
    QStackedLayout *m_bodyStack = nullptr;
    QWidget *m_heldButton = nullptr;
    KorvoLabel *m_heldBadge = nullptr;
    QWidget *m_drawerButton = nullptr;
    QWidget *m_cartSummary = nullptr;
    KorvoLabel *m_cartCount = nullptr;

    QPointer<QLineEdit> m_barcode;
    QPointer<QWidget> m_search;
    QPointer<QLineEdit> m_discount;
    std::function<bool()> m_openParty;

    HeldCartsCubit *m_heldCarts = nullptr;
    QPointer<KorvoModal> m_progress;
    std::unique_ptr<PosScanHandler> m_scans;
    KeyDispatcher::Registration m_keyRegistration;
};

} // namespace korvo
