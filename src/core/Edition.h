#pragma once
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace core {

class AppState;

// One row of the edition table: what an edition key selects.
struct EditionRow {
    QString key;
    uint32_t themeColor;  // 0x00BBGGRR: low byte red, then green, then blue
    QString backgroundPicture;
    QString logoPicture;
    QString companyFileExt;          // appended to company file names as it stands ("ksn" has no dot)
    std::optional<QString> tagline;  // none: the tagline global stays empty
};

// The edition table in the order the start routine tests it.
const QList<EditionRow>& editionTable();
// The first row whose key equals the given key exactly (case-sensitive).
std::optional<EditionRow> findEdition(const QString& key);
// The key compiled into this build.
QString compiledEditionKey();

// The start routine's first two steps: AppTitle := key, then the edition globals from the
// first matching row. Returns false when no row matches (the globals other than AppTitle stay
// empty). Showing the start window is left to the caller.
bool applyEdition(AppState& state, const QString& key);

}  // namespace core
