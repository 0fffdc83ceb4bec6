// The catalogue records of CompanyBuilder, written by the catalogue's own rule classes.
#include "CompanyBuilder.h"

#include "core/Money.h"
#include "trade/Catalogue.h"

namespace testing_support {

namespace {

core::Money money(const QString& text) { return *core::Money::parseOrZero(text); }

}  // namespace

CompanyBuilder& CompanyBuilder::unit(const QString& unit)
{
    trade::UnitStore(db_).save(unit);
    return *this;
}

CompanyBuilder& CompanyBuilder::category(const QString& code, const QString& name)
{
    trade::CategoryStore(db_).add(code, name, false);
    return *this;
}

CompanyBuilder& CompanyBuilder::item(const QString& code, const QString& name, const QString& category,
                                     const QString& purchasePrice, const QString& salePrice, const QString& openingStock,
                                     const QString& unit)
{
    trade::Item e;
    e.code = code;
    e.name = name;
    e.group = category;
    e.unit = unit;
    e.purchasePrice = money(purchasePrice);
    e.salePrice = money(salePrice);
    e.openingStock = money(openingStock);
    trade::ItemStore(db_).add(e);
    return *this;
}

}  // namespace testing_support
