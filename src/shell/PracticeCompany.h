#pragma once
#include "core/PasswordHash.h"

#include <QString>

namespace db {
class Connection;
}

namespace shell {

// The practice company: a company file made from the template and filled by code, so that a
// new user can log in and look around. Its demo user is named by the open window's hint.
namespace PracticeCompany {

// The demo user's ID and password (one character, one digit); role "Admin".
inline constexpr const char* DemoUserId = "A";
inline constexpr const char* DemoPassword = "1";
inline constexpr const char* DemoUserRole = "Admin";
inline constexpr const char* CompanyName = "Practice Company";

// Writes the company details, the demo user, heads, accounts, customers and suppliers into a
// company file fresh from the template, in one transaction. Raises db::DbError.
void fill(db::Connection& c, core::PasswordHash::Strength strength = core::PasswordHash::Strength::Interactive);

}  // namespace PracticeCompany
}  // namespace shell
