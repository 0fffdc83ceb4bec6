/*
 * Keeps the fixed edition table and looks keys up in it. applyEdition passes the found row, or
 * none, to AppState::setEdition, which records the key as the title either way.
 */
#include "core/Edition.h"

#include "core/AppState.h"

namespace core {

const QList<EditionRow>& editionTable()
{
    // Built once, on the first call. Row order matters because findEdition returns the first row
    // whose key matches.
    static const QList<EditionRow> table = {
        {QStringLiteral("KorvanaPrime"), 14649374u, QStringLiteral("01_Blue.jpg"), QStringLiteral("01_Blue_logo.jpg"),
         QStringLiteral(".kpr"), QStringLiteral("Inventory && Accounting Management Software")},
        {QStringLiteral("Korvana_Tal"), 861644u, QStringLiteral("02_Red.jpg"), QStringLiteral("02_Red_logo.jpg"),
         QStringLiteral(".ktl"), QStringLiteral("Accounting Management Software")},
        {QStringLiteral("Korvana_Mir"), 32768u, QStringLiteral("03_Green.jpg"), QStringLiteral("03_Green_logo.jpg"),
         QStringLiteral(".kmr"), QStringLiteral("Inventory Management Software")},
        {QStringLiteral("Korvana"), 7910524u, QStringLiteral("01_Black.jpg"), QStringLiteral("01_Black_logo.jpg"),
         QStringLiteral(".kpr"), QStringLiteral("Integrated Customized Software")},
        {QStringLiteral("Korvana_Sen"), 32896u, QStringLiteral("05_Wallet.jpg"), QStringLiteral("05_Wallet_logo.jpg"),
         QStringLiteral("ksn"), std::nullopt},
    };
    return table;
}

std::optional<EditionRow> findEdition(const QString& key)
{
    for (const EditionRow& row : editionTable())
        if (row.key == key) return row;
    return std::nullopt;
}

// KORVANA_EDITION_KEY must be defined when this file is compiled; its text is the key.
QString compiledEditionKey() { return QStringLiteral(KORVANA_EDITION_KEY); }

bool applyEdition(AppState& state, const QString& key)
{
    auto row = findEdition(key);
    // Called even when no row matches, so the title is still set, and any later call raises
    // core::Error.
    state.setEdition(key, row);
    return row.has_value();
}

}  // namespace core
