#pragma once

#include "core/sync/pull/member_pull.h"

// The member pulls, one function per list; each is added under its key in member_pulls.cpp.
namespace korvo::sync::members {

MemberPull categories();
MemberPull units();
MemberPull taxes();
MemberPull warehouses();
MemberPull priceLevels();
MemberPull cashVaults();
MemberPull customerTypes();
MemberPull expenseCategories();
MemberPull suppliers();
MemberPull customers();
MemberPull notifications();
MemberPull users();
MemberPull roles();
MemberPull employees();
MemberPull employeeAdvances();
MemberPull employeeSalaryPayments();
MemberPull employeeAttendance();
// Catalogue pulls.
MemberPull customerProductPrices();
MemberPull cheques();
MemberPull costLayers();
MemberPull costVariances();
MemberPull products();
MemberPull productVariations();

MemberPull invoices();
MemberPull receipts();
MemberPull expenses();
MemberPull shifts();
MemberPull stockTransfers();
MemberPull stocktakes();
MemberPull inventoryClosing();
MemberPull cashVaultAdjustments();
MemberPull cashVaultTransfers();
MemberPull zakatPeriods();
MemberPull zakatAdjustments();
MemberPull zakatPayments();

} // namespace korvo::sync::members
