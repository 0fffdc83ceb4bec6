// The vouchers of CompanyBuilder, written by the voucher store.
#include "CompanyBuilder.h"

#include "core/DateText.h"
#include "vouchers/VoucherKinds.h"
#include "vouchers/VoucherStore.h"

namespace testing_support {

CompanyBuilder& CompanyBuilder::voucher(const QString& kindClass, const QString& date, const QString& debit,
                                        const QString& credit, const QString& amount, const VoucherRow& row)
{
    vouchers::VoucherEntry e;
    // The stored "yymmdd" text becomes the voucher date, and the issue date copies it, so a cheque
    // is issued on the voucher's own date.
    e.date = core::DateText::fromStored(date);
    e.debitCode = debit;
    e.creditCode = credit;
    e.projectCode = row.project;
    e.amountText = amount;
    e.chequeNo = row.chequeNo;
    e.description = row.description;
    e.cheque = row.cheque;
    e.issueDate = e.date;
    // The result of kindByClass is dereferenced, so the class name must name a known voucher kind;
    // the store gives the voucher its number.
    vouchers::VoucherStore(db_, row.user, false).store(*vouchers::kindByClass(kindClass), e);
    return *this;
}

}  // namespace testing_support
