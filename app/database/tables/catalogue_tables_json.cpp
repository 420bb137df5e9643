#include "database/layer/row_json.h"
#include "database/tables/catalogue_pricing.h"
#include "database/tables/catalogue_products.h"

namespace korvo::db {

KORVO_TABLE_JSON(ProductVariation)
KORVO_TABLE_JSON(ProductBarcode)
KORVO_TABLE_JSON(Unit)
KORVO_TABLE_JSON(ProductUnit)
KORVO_TABLE_JSON(UnitConversion)
KORVO_TABLE_JSON(Category)
KORVO_TABLE_JSON(Taxe)
KORVO_TABLE_JSON(PriceLevel)
KORVO_TABLE_JSON(ProductPrice)
KORVO_TABLE_JSON(CustomerProductPrice)
KORVO_TABLE_JSON(Currency)
KORVO_TABLE_JSON(ExchangeRate)
KORVO_TABLE_JSON(Promotion)
KORVO_TABLE_JSON(ProductAddonGroup)
KORVO_TABLE_JSON(ProductAddon)
KORVO_TABLE_JSON(ProductAddonLink)

} // namespace korvo::db
