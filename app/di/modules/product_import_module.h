#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace product_import_module {

// The spreadsheet import engine and the import wizard's state holder.
void registerProductImport(ServiceRegistry &registry);

} // namespace product_import_module
} // namespace korvo::di
