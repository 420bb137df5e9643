#pragma once

namespace korvo::di {

class ServiceRegistry;

// Each area of printing registers its own services.
namespace printing_wiring {

void registerPrinters(ServiceRegistry &registry); // settings, printers, manager, drawer
void registerTransports(ServiceRegistry &registry); // Bluetooth, BLE, USB and system printers
void registerTemplates(ServiceRegistry &registry); // invoice templates, renderer, edit aids
void registerInvoicePrinting(ServiceRegistry &registry); // invoice printing, behaviour settings
void registerLabels(ServiceRegistry &registry); // label templates, label printer, code generator

} // namespace printing_wiring
} // namespace korvo::di
