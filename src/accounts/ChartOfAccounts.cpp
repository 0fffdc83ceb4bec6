/*
 * Reads and writes the chart-of-accounts table, whose rows are heads (at the head level) and
 * accounts filed under a head through nParCode, using named parameters bound by the connection c_.
 * New head and account codes come from scanning the stored codes upward. Typed codes, names, texts
 * and amounts are validated before any write. Each write runs in an immediate transaction that
 * first compares the version the caller loaded (requireLoaded), so a row changed meanwhile is
 * refused. Saving a head copies its type and status to all its accounts, adding an account
 * requires that its head still match the entry's type and status, and deleting an account is
 * refused while journal, sale or purchase rows name it.
 */
#include "accounts/ChartOfAccounts.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace accounts {
namespace {

// The table name as text, built once for splicing into every statement below.
const QString Chart = QString::fromLatin1(db::tables::ChartOfAccount);

// The ordering appended to list queries, given the code and name columns for db::orderBy to choose
// between by the SortOrder.
QString orderBy(SortOrder order) { return db::orderBy(order, QStringLiteral("tCustcode"), QStringLiteral("tName")); }

// Empty texts are stored as placeholders: head rows get "N/A"; account rows get "-", which is also
// what find shows for a null column, so a blank box and a missing value read back the same.
QString orNA(const QString& text) { return text.isEmpty() ? QStringLiteral("N/A") : text; }
QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// The row conditions of heads, accounts and active rows; the connection binds the value sets.
const QString IsHead = QStringLiteral("nLevel = %1").arg(QLatin1String(db::param::HeadLevel));
const QString IsAccount = QStringLiteral("nLevel = %1").arg(QLatin1String(db::param::AccountLevel));
const QString IsActive = QStringLiteral("tActive = %1").arg(QLatin1String(db::param::ActiveRow));

// The columns of a list row, in the order readList reads them.
const QString ListColumns = QStringLiteral("tCustcode, tName, tActive");

// Lists of a thousand rows and more: the columns are read by position, not looked up by name
// for every value.
QList<ListRow> readList(db::Query q)
{
    // Positions 0, 1 and 2 are tCustcode, tName and tActive as ListColumns lists them; reordering
    // ListColumns changes which ListRow field receives which column.
    QList<ListRow> rows;
    while (q.next()) rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    return rows;
}

// The party-head exclusion, with its values bound.
QString notPartyHead(db::Binds& binds)
{
    // One named placeholder per party head is added to the caller's binds, giving "tCustcode NOT
    // IN (:ph0, :ph1, :ph2, :ph3)" for the four heads; the query must be run with those same
    // binds.
    QStringList marks;
    for (int i = 0; i < partyHeads().size(); ++i) {
        const QString mark = QStringLiteral(":ph%1").arg(i);
        marks << mark;
        binds.append({mark, partyHeads()[i]});
    }
    return QStringLiteral("tCustcode NOT IN (%1)").arg(marks.join(u", "));
}

}  // namespace

// Returns a new list of the four account classes on each call.
QStringList accountTypes()
{
    return {AccountType::Assets, AccountType::Liabilities, AccountType::Expenses, AccountType::Revenue};
}

// Built on first call and shared by reference: the single-letter codes of the four party heads.
const QStringList& partyHeads()
{
    static const QStringList heads{QStringLiteral("C"), QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("E")};
    return heads;
}

bool isPartyHead(const QString& code) { return partyHeads().contains(code); }

// Any code that sorts at or before "007" counts as built-in: "003" and "00" do, while "008", "01"
// and "C" do not, and a code that starts with a character below '0', such as '-', also counts.
bool isBuiltInHead(const QString& code)
{
    // QString compares UTF-16 code units: character codes, a prefix being the smaller.
    return QString::compare(code, QStringLiteral("007"), Qt::CaseSensitive) <= 0;
}

// The filter's condition is spliced in as SQL text inside parentheses, so an OR in it stays within
// its own clause and cannot undo the head test; the name column comes before the code column.
QString headListSql(const HeadFilter& filter)
{
    return QStringLiteral("SELECT tName, tCustcode FROM %1 WHERE %2 AND (%3) ORDER BY tCustcode ASC")
        .arg(Chart, IsHead, filter.condition);
}

// The checks run in order and the first one that fails raises: an empty code, then a comma, quote
// or whitespace anywhere in it, then a length over MaxCodeLength. So "A 1" is refused for its
// space even if it is also too long.
void checkTypedCode(const QString& code)
{
    if (code.isEmpty()) throw core::Error(QString::fromLatin1(Msg::CodeEmpty));
    static const QRegularExpression bad(QStringLiteral("[,'\"\\s]"));
    if (bad.match(code).hasMatch()) throw core::Error(QString::fromLatin1(Msg::CodeBadCharacter));
    if (code.size() > MaxCodeLength) throw core::Error(QString::fromLatin1(Msg::CodeTooLong));
}

// A text too large for Money is refused with Money's own message before parsing is tried; any
// other text that parseOrZero rejects raises the caller's message.
core::Money readAmount(const QString& text, const QString& message)
{
    if (core::Money::isTooLarge(text)) throw core::Error(QString::fromLatin1(core::Money::TooLargeMessage));
    const auto value = core::Money::parseOrZero(text);
    if (!value) throw core::Error(message);
    return *value;
}

// Matches a row of any level, head or account; the code generators use it so that a drawn code
// matches no stored row at all.
bool ChartOfAccounts::exists(const QString& code)
{
    return c_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE tCustcode = :code").arg(Chart), {{QStringLiteral(":code"), code}});
}

std::optional<ChartRow> ChartOfAccounts::find(const QString& code)
{
    // Every stored column: the row's version is read with it.
    db::Query q = c_.query(QStringLiteral("SELECT * FROM %1 WHERE tCustcode = :code").arg(Chart), {{QStringLiteral(":code"), code}});
    if (!q.next()) return std::nullopt;
    ChartRow r;
    // The digest covers the whole row as read and is handed back as the loaded version when the
    // row is saved or deleted.
    r.version = db::rowDigest(q);
    r.code = q.text(QStringLiteral("tCustcode"));
    r.name = q.text(QStringLiteral("tName"));
    r.type = q.text(QStringLiteral("tType"));
    r.parent = q.text(QStringLiteral("nParCode"));
    // A missing address, phone or contact reads as "-", as the account windows show it.
    const auto guarded = [&q](const char* column) {
        const QVariant v = q.value(QString::fromLatin1(column));
        return v.isNull() ? QStringLiteral("-") : v.toString();
    };
    r.address = guarded("tAddress");
    r.tel = guarded("tTel");
    r.email = guarded("tEmail");
    r.opening = q.money(QStringLiteral("nOpnBal"));
    r.balance = q.money(QStringLiteral("nBalance"));
    r.budget = q.money(QStringLiteral("FixedMBudjet"));
    r.discount = q.money(QStringLiteral("nDisPer"));
    r.status = q.integer(QStringLiteral("tStatus"));
    r.active = q.integer(QStringLiteral("tActive"));
    r.level = q.integer(QStringLiteral("nLevel"));
    r.custType = q.integer(QStringLiteral("nCustType"));
    // Only a stored 1 marks a built-in row; any other value reads as false.
    r.builtIn = q.integer(QStringLiteral("nBuiltIn")) == 1;
    return r;
}

QString ChartOfAccounts::nextHeadCode()
{
    // The highest two-digit head plus one, the built-in heads "001".."007" counting by their
    // value (so the first new head is "08"). Heads of any other shape (three digits from a data
    // transfer, letters) are ignored: they never stop the generator while two-digit codes are free.
    db::Binds binds;
    // notPartyHead fills binds while the statement is built, so those binds belong to this query
    // only.
    const QString sql = QStringLiteral("SELECT tCustcode FROM %1 WHERE %2 AND %3").arg(Chart, IsHead, notPartyHead(binds));
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    static const QRegularExpression builtInDigits(QStringLiteral("^00[0-9]$"));
    int highest = 0;
    db::Query q = c_.query(sql, binds);
    while (q.next()) {
        const QString code = q.text(QStringLiteral("tCustcode"));
        // "12" counts as 12 and "005" counts as 5; "008" counts for neither test, because it has
        // three digits and sorts after "007".
        const bool counts = twoDigits.match(code).hasMatch() || (isBuiltInHead(code) && builtInDigits.match(code).hasMatch());
        if (counts) highest = std::max(highest, code.toInt());
    }
    // Candidates run from highest+1 up to 99 and each is checked against every row. With
    // "001".."007" and "12" stored, highest is 12 and the result is the first free code from "13"
    // on. Codes below the highest are not tried.
    for (int n = highest + 1; n <= 99; ++n) {
        const QString code = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!exists(code)) return code;
    }
    throw core::Error(QString::fromLatin1(Msg::NoHeadCodeLeft));
}

int ChartOfAccounts::highestSerial(const QString& prefix)
{
    // A range seek on the key, read from the top: in text order the first code of the exact
    // length made of four digits after the prefix holds the highest serial.
    db::Query q = c_.query(
        QStringLiteral("SELECT tCustcode FROM %1 WHERE tCustcode >= :lo AND tCustcode <= :hi "
                       "ORDER BY tCustcode DESC")
            .arg(Chart),
        {{QStringLiteral(":lo"), prefix + QStringLiteral("0000")}, {QStringLiteral(":hi"), prefix + QStringLiteral("9999")}});
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    while (q.next()) {
        const QString code = q.text(QStringLiteral("tCustcode"));
        // The text range also admits longer codes: "1200005" sorts between "120000" and "129999",
        // so the length test drops it. A code of the right length with a non-digit inside, such as
        // "1201A0", fails the four-digit test and the search goes on down.
        if (code.size() != prefix.size() + 4) continue;
        const QString serial = code.mid(prefix.size());
        if (fourDigits.match(serial).hasMatch()) return serial.toInt();
    }
    // No code of the form prefix plus four digits exists.
    return 0;
}

QString ChartOfAccounts::nextAccountCode(const QString& head, CodeShape shape)
{
    if (head.isEmpty()) throw core::Error(QString::fromLatin1(Msg::NoHead));
    int highest = highestSerial(head);
    // General accounts also count serials written after a dash. For head "12" with only "12-0001"
    // stored, the plain prefix gives 0 and "12-" gives 1, so highest is 1.
    if (shape == CodeShape::General) highest = std::max(highest, highestSerial(head + QLatin1Char('-')));
    for (int n = highest + 1; n <= 9999; ++n) {
        const QString serial = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        // Only serial 1 of a general account takes the dash: head "12" yields "12-0001", then
        // "120002", "120003"; a party head "C" yields "C0001", "C0002".
        const QString code = (shape == CodeShape::General && n == 1) ? head + QLatin1Char('-') + serial : head + serial;
        if (!exists(code)) return code;
    }
    // Every serial up to 9999 is taken for this head.
    throw core::Error(QString::fromLatin1(Msg::NoAccountCodeLeft).arg(head));
}

// Lists active heads only and leaves out the four party heads; the binds filled by notPartyHead go
// with this query.
QList<ListRow> ChartOfAccounts::activeHeads(SortOrder order)
{
    db::Binds binds;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 AND %5")
                            .arg(ListColumns, Chart, IsActive, IsHead, notPartyHead(binds)) +
                        orderBy(order);
    return readList(c_.query(sql, binds));
}

// Every account filed under the head, active or inactive; unlike activeHeads there is no active
// filter.
QList<ListRow> ChartOfAccounts::accountsOf(const QString& head, SortOrder order)
{
    return readList(c_.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE nParCode = :head AND %3").arg(ListColumns, Chart, IsAccount) + orderBy(order),
        {{QStringLiteral(":head"), head}}));
}

// Looks the code up at any level, not only heads; no row gives nullopt.
std::optional<QPair<QString, int>> ChartOfAccounts::headTypeAndStatus(const QString& head)
{
    db::Query q = c_.query(QStringLiteral("SELECT tType, tStatus FROM %1 WHERE tCustcode = :code").arg(Chart),
                           {{QStringLiteral(":code"), head}});
    if (!q.next()) return std::nullopt;
    return QPair<QString, int>(q.text(QStringLiteral("tType")), q.integer(QStringLiteral("tStatus")));
}

// Returns the code actually stored, which differs from e.code when that code was taken and
// redrawTakenCode allowed a new one. The test and the redraw run inside the same transaction as
// the insert.
QString ChartOfAccounts::addHead(const HeadEntry& e, bool redrawTakenCode)
{
    if (isBuiltInHead(e.code) || isPartyHead(e.code)) throw core::Error(QStringLiteral("You cannot edit this Built-in Account"));
    core::checkNameText(e.name, QStringLiteral("Account Name"));
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    QString code = e.code;
    if (exists(code)) {
        if (!redrawTakenCode) throw core::Error(QString::fromLatin1(Msg::CodeExists).arg(code));
        code = nextHeadCode();
    }
    // A new head is its own parent, has an upper-cased name, "N/A" texts, zero amounts, the
    // transaction status, and is active at the head level.
    c_.insert(db::tables::ChartOfAccount, {
                                              {QStringLiteral("tCustcode"), code},
                                              {QStringLiteral("tName"), e.name.toUpper()},
                                              {QStringLiteral("nParCode"), code},
                                              {QStringLiteral("tType"), e.type},
                                              {QStringLiteral("tAddress"), QStringLiteral("N/A")},
                                              {QStringLiteral("nOpnBal"), core::Money().toVariant()},
                                              {QStringLiteral("nBalance"), core::Money().toVariant()},
                                              {QStringLiteral("tTel"), QStringLiteral("N/A")},
                                              {QStringLiteral("tEmail"), QStringLiteral("N/A")},
                                              {QStringLiteral("tStatus"), Status::Transaction},
                                              {QStringLiteral("FixedMBudjet"), core::Money().toVariant()},
                                              {QStringLiteral("tActive"), ActiveRow},
                                              {QStringLiteral("nLevel"), HeadLevel},
                                          });
    t.commit();
    return code;
}

void ChartOfAccounts::saveHead(const HeadEntry& e)
{
    if (isBuiltInHead(e.code) || isPartyHead(e.code)) throw core::Error(QStringLiteral("You cannot edit this Built-in Account"));
    core::checkNameText(e.name, QStringLiteral("Account Name"));
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    // The version check comes before the update inside the transaction, so a head changed
    // meanwhile is refused before anything is written.
    requireLoaded(e.code, e.version);
    const int changed =
        c_.exec(QStringLiteral("UPDATE %1 SET tName = :name, nParCode = :code, tType = :type, tAddress = :address, "
                               "nOpnBal = :opening, tTel = :tel, tEmail = :email, tStatus = :status, "
                               "FixedMBudjet = :budget, tActive = :active, %2 "
                               "WHERE tCustcode = :code AND %2")
                    .arg(Chart, IsHead),
                {{QStringLiteral(":name"), e.name.toUpper()},
                 {QStringLiteral(":code"), e.code},
                 {QStringLiteral(":type"), e.type},
                 {QStringLiteral(":address"), orNA(e.address)},
                 {QStringLiteral(":opening"), e.opening.toVariant()},
                 {QStringLiteral(":tel"), orNA(e.tel)},
                 {QStringLiteral(":email"), orNA(e.email)},
                 {QStringLiteral(":status"), e.status},
                 {QStringLiteral(":budget"), e.budget.toVariant()},
                 {QStringLiteral(":active"), e.active}});
    // The WHERE clause also requires the head level, so a missing code or one that is no longer a
    // head row changes nothing and is reported as gone.
    if (changed == 0) throw core::Error(QString::fromLatin1(Msg::RowGone).arg(e.code));
    // Runs before the commit, so the head and its accounts take the new type and status together.
    applyHeadToAccounts(e);
    t.commit();
}

// Keeps every account's tType and tStatus equal to its head's, which requireHeadAsListed expects
// when accounts are added.
void ChartOfAccounts::applyHeadToAccounts(const HeadEntry& e)
{
    // Every account of the head takes its class and status, inactive accounts included.
    c_.exec(QStringLiteral("UPDATE %1 SET tType = :type, tStatus = :status WHERE nParCode = :code AND %2").arg(Chart, IsAccount),
            {{QStringLiteral(":type"), e.type}, {QStringLiteral(":status"), e.status}, {QStringLiteral(":code"), e.code}});
}

bool ChartOfAccounts::headHasAccounts(const QString& code)
{
    // Inactive accounts count too, so a head with only inactive accounts cannot be deleted.
    return c_.exists(QStringLiteral("SELECT 1 FROM %1 WHERE nParCode = :code AND %2").arg(Chart, IsAccount),
                     {{QStringLiteral(":code"), code}});
}

void ChartOfAccounts::requireLoaded(const QString& code, const std::optional<QByteArray>& loaded)
{
    // With no loaded version the write goes ahead unchecked; with one, db::requireRowVersion
    // compares it against the row keyed by tCustcode inside the caller's transaction, before the
    // caller's write.
    if (loaded) db::requireRowVersion(c_, {db::tables::ChartOfAccount, {{QStringLiteral("tCustcode"), code}}}, *loaded);
}

ChartOfAccounts::HeadDelete ChartOfAccounts::deleteHead(const QString& code, const std::optional<QByteArray>& loaded)
{
    // Built-in and party heads are refused before any transaction is opened.
    if (isBuiltInHead(code) || isPartyHead(code)) return HeadDelete::BuiltIn;
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    requireLoaded(code, loaded);
    if (headHasAccounts(code)) return HeadDelete::HasAccounts;
    const int gone = c_.exec(QStringLiteral("DELETE FROM %1 WHERE tCustcode = :code AND %2").arg(Chart, IsHead),
                             {{QStringLiteral(":code"), code}});
    t.commit();
    // Gone when the code was not a head row at delete time, such as a code that now names an
    // account.
    return gone == 0 ? HeadDelete::Gone : HeadDelete::Deleted;
}

// The rule decides the balance: Zero writes 0, Opening copies the opening amount, and any other
// rule leaves nBalance out of the columns. Empty address, phone and contact are stored as "-".
// nCustType comes from the rule and nEmp is always 0.
db::Row ChartOfAccounts::accountColumns(const AccountEntry& e, const AccountWriteRule& rule) const
{
    db::Row row{
        {QStringLiteral("tName"), rule.upperCaseName ? e.name.toUpper() : e.name},
        {QStringLiteral("tType"), e.type},
        {QStringLiteral("nParCode"), e.parent},
        {QStringLiteral("tAddress"), orDash(e.address)},
        {QStringLiteral("nOpnBal"), e.opening.toVariant()},
    };
    if (rule.balance == BalanceRule::Zero) row.append({QStringLiteral("nBalance"), core::Money().toVariant()});
    if (rule.balance == BalanceRule::Opening) row.append({QStringLiteral("nBalance"), e.opening.toVariant()});
    row.append({
        {QStringLiteral("tTel"), orDash(e.tel)},
        {QStringLiteral("tEmail"), orDash(e.email)},
        {QStringLiteral("tStatus"), e.status},
        {QStringLiteral("FixedMBudjet"), e.budget.toVariant()},
        {QStringLiteral("tActive"), e.active},
        {QStringLiteral("nLevel"), AccountLevel},
        {QStringLiteral("nDisPer"), e.discount.toVariant()},
        {QStringLiteral("nCustType"), rule.custType},
        {QStringLiteral("nEmp"), 0},
    });
    return row;
}

QString ChartOfAccounts::addAccount(const AccountEntry& e, const AccountWriteRule& rule, bool redrawTakenCode)
{
    // Code, parent and class checks run before the transaction opens, so malformed input never
    // takes the write lock.
    checkTypedCode(e.code);
    if (e.parent.isEmpty()) throw core::Error(QString::fromLatin1(Msg::NoHead));
    checkPartyClass(e, rule);
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    requireHeadAsListed(e);
    QString code = e.code;
    if (exists(code)) {
        if (!redrawTakenCode) throw core::Error(QString::fromLatin1(Msg::CodeExists).arg(code));
        // A general account redraws in the dashed general shape and a party account in the plain
        // party shape.
        code = nextAccountCode(e.parent, rule.custType == CustType::General ? CodeShape::General : CodeShape::Party);
    }
    db::Row row{{QStringLiteral("tCustcode"), code}};
    row.append(accountColumns(e, rule));
    c_.insert(db::tables::ChartOfAccount, row);
    t.commit();
    return code;
}

void ChartOfAccounts::requireHeadAsListed(const AccountEntry& e)
{
    // An account filed under a head another user removed meanwhile would be listed by no window;
    // one that keeps a class or status its head no longer has would be counted apart from its head.
    if (!c_.exists(
            QStringLiteral("SELECT 1 FROM %1 WHERE tCustcode = :head AND %2 AND tType = :type AND tStatus = :status")
                .arg(Chart, IsHead),
            {{QStringLiteral(":head"), e.parent}, {QStringLiteral(":type"), e.type}, {QStringLiteral(":status"), e.status}}))
        throw core::StaleRow(QString::fromLatin1(db::RowChangedMeanwhile));
}

// General under party head "C" makes both sides true, and a party account under head "12" makes
// both sides false; either case is refused.
void ChartOfAccounts::checkPartyClass(const AccountEntry& e, const AccountWriteRule& rule) const
{
    // A general account under a party head would carry party class 0 and vanish from the memo
    // windows' party lists; a party account always sits under a party head.
    if ((rule.custType == CustType::General) == isPartyHead(e.parent))
        throw core::Error(QString::fromLatin1(Msg::PartyAccountsElsewhere));
    // The texts typed, each named by its box's caption in the account windows; the name is one
    // that lists show beside others, and a party's contact person names someone to a reader as a
    // name does. A general account's contact person is a box its window never shows: it need only
    // be whole. The address is free text.
    const bool general = rule.custType == CustType::General;
    core::checkNameText(e.name, general ? QStringLiteral("Account Name") : QStringLiteral("Account"));
    if (general)
        core::checkWholeText(e.email, QStringLiteral("Contact Person"));
    else
        core::checkNameText(e.email, QStringLiteral("Contact Person"));
    core::checkWholeTexts({{QStringLiteral("Address"), e.address}, {QStringLiteral("Phone / Mobile"), e.tel}});
}

void ChartOfAccounts::saveAccount(const AccountEntry& e, const AccountWriteRule& rule)
{
    checkPartyClass(e, rule);
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    requireLoaded(e.code, e.version);
    // The row is matched by code, account level and parent together, so an account moved to
    // another head or turned into a head updates nothing.
    const int changed = c_.update(
        db::tables::ChartOfAccount,
        {{QStringLiteral("tCustcode"), e.code}, {QStringLiteral("nLevel"), AccountLevel}, {QStringLiteral("nParCode"), e.parent}},
        accountColumns(e, rule));
    if (changed == 0) {
        // Zero rows changed, yet the code still exists: the row is no longer an account of this
        // head.
        if (exists(e.code)) throw core::Error(QString::fromLatin1(Msg::NotOwnKind).arg(e.code));
        throw core::Error(QString::fromLatin1(Msg::RowGone).arg(e.code));
    }
    t.commit();
}

bool ChartOfAccounts::usedByDocuments(const QString& code, const DeleteChecks& checks)
{
    // The single :code bind serves every test, since each select names the same placeholder.
    const db::Binds binds{{QStringLiteral(":code"), code}};
    const QString journal = QString::fromLatin1(db::tables::Journal);
    const QString sale = QString::fromLatin1(db::tables::SaleMst);
    const QString purchase = QString::fromLatin1(db::tables::PurchaseMst);
    // Each test is an index seek; one statement answers all of them.
    QStringList tests{
        QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE TrnAccount = :code)").arg(journal),
        QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE CtrlAccount = :code)").arg(journal),
        QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE tAccCode = :code)").arg(sale),
        QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE tAccCode = :code)").arg(purchase),
    };
    if (checks.memoParty) {
        tests << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE tCustcode = :code)").arg(sale)
              << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE tCustcode = :code)").arg(purchase);
    }
    QStringList selects;
    // Each select returns a row only when its test holds, so the union has a row exactly when any
    // test holds. With memoParty set there are six selects; without it there are four.
    for (const QString& test : tests) selects << QStringLiteral("SELECT 1 AS used WHERE ") + test;
    return c_.exists(selects.join(QStringLiteral(" UNION ALL ")), binds);
}

ChartOfAccounts::AccountDelete ChartOfAccounts::checkAccountDelete(const QString& code, const QString& head,
                                                                   const DeleteChecks& checks)
{
    // Deleted here means only that nothing stands in the way; this method deletes nothing.
    const std::optional<ChartRow> row = find(code);
    // A missing row, a head row or an account of another head all count as gone.
    if (!row || row->level != AccountLevel || row->parent != head) return AccountDelete::Gone;
    if (row->builtIn) return AccountDelete::BuiltIn;
    if (usedByDocuments(code, checks)) return AccountDelete::InUse;
    return AccountDelete::Deleted;
}

ChartOfAccounts::AccountDelete ChartOfAccounts::deleteAccount(const QString& code, const QString& head,
                                                              const DeleteChecks& checks, const std::optional<QByteArray>& loaded)
{
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    // The version check, the refusal checks and the delete share one transaction, so nothing can
    // change between the checks and the delete.
    requireLoaded(code, loaded);
    if (const AccountDelete refused = checkAccountDelete(code, head, checks); refused != AccountDelete::Deleted) return refused;
    // The delete repeats the account-level and not-built-in conditions that checkAccountDelete has
    // already tested.
    c_.exec(QStringLiteral("DELETE FROM %1 WHERE tCustcode = :code AND %2 AND nBuiltIn = 0").arg(Chart, IsAccount),
            {{QStringLiteral(":code"), code}});
    t.commit();
    return AccountDelete::Deleted;
}

QString ChartOfAccounts::codeMode()
{
    return c_.scalar(QStringLiteral("SELECT CodeACC FROM %1").arg(QString::fromLatin1(db::tables::ComInfo))).toString();
}

// The comparison ignores case, so "auto" and "Auto" also mean generated codes; any other text
// means codes are typed.
bool ChartOfAccounts::generatedCodes() { return codeMode().toUpper() == QStringLiteral("AUTO"); }

}  // namespace accounts
