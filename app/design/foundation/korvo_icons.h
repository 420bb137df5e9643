#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace korvo {

// The line icons of the component family, drawn as vectors on a 24-unit grid so that they
// take any size and colour (no icon font is packaged).
enum class KorvoIcon {
    none,
    close,
    check,
    chevronLeft,
    chevronRight,
    chevronDown,
    arrowUp,
    arrowDown,
    unfoldMore,
    add,
    deleteOutline,
    inbox,
    errorOutline,
    info,
    warning,
    calendar,
    lock,
    lockOpen,
    backspace,
    search,
    download,
    help,
    person,
    chart,
    receipt,
    settings,
    cart,
    money,
    wifiOff,
    cloudSync,
    smartphone,
    edit,
    // attachments
    file,
    image,
    pdfFile,
    document,
    spreadsheet,
    openInNew,
    // sign-in, onboarding and devices
    arrowBack,
    arrowForward,
    visibility,
    visibilityOff,
    mail,
    send,
    rocket,
    language,
    refresh,
    verified,
    handshake,
    store,
    lockReset,
    timer,
    supportAgent,
    login,
    personAdd,
    tune,
    shield,
    atSign,
    checkCircle,
    cancel,
    linkOff,
    desktop,
    laptop,
    devices,
    // stock status and connectivity
    wifi,
    dangerous,
    schedule,
    removeShoppingCart,
    // customers and suppliers
    arrowSouthWest,
    arrowNorthEast,
    block,
    wallet,
    phone,
    location,
    storefront,
    addBusiness,
    accountBalance,
    assignmentReturn,
    moreHoriz,
    moreVert,
    notes,
    calculate,
    copy,
    remove,
    inventory,
    pauseCircle,
};

// Draws the icon centred in the rectangle at the given size.
void paintIcon(QPainter &painter, KorvoIcon icon, const QRectF &rect, double size, const QColor &color);

} // namespace korvo
