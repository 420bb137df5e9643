#pragma once

// Every table declaration of the schema.

#include "database/schema_list.h"
#include "database/tables/catalogue_pricing.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/logistics_branch_orders.h"
#include "database/tables/logistics_routes.h"
#include "database/tables/logistics_vans.h"
#include "database/tables/money_tables.h"
#include "database/tables/money_zakat.h"
#include "database/tables/people_access.h"
#include "database/tables/people_admin.h"
#include "database/tables/people_parties.h"
#include "database/tables/people_staff.h"
#include "database/tables/products.h"
#include "database/tables/sales_documents.h"
#include "database/tables/stock_costing.h"
#include "database/tables/stock_documents.h"
#include "database/tables/stock_ledger.h"
#include "database/tables/sync_tables.h"
#include "database/tables/users.h"
#include "database/tables/warehouses.h"
