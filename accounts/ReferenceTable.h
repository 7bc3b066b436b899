#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/SqlValue.h"
#include "sys/JsonFwd.h"

class SqlConnection;

// Makes a table of the user-info database when it is missing: true only when it made it, false
// when it was there already or the database cannot be opened.
bool createReferenceTable(const char* table, const char* createSql);
// The same on a given connection.
bool createTableIn(SqlConnection& db, const char* table, const char* createSql);

// One row of a query, every column read as text under its name (NULL reads as "").
using TextRow = std::map<std::string, std::string>;
// The rows of a query with its "?" arguments; none when the statement fails.
std::vector<TextRow> queryTextRows(SqlConnection& db, const std::string& sql, const SqlArgs& args = {});
// Whether a "SELECT COUNT(*) ..." with its "?" arguments counts any row; nothing when the statement
// fails, which a caller about to insert on the answer must not take for "no".
std::optional<bool> referenceRowExists(SqlConnection& db, const std::string& sql, const SqlArgs& args);
// The same in the user-info database; nothing when it cannot be opened either.
std::optional<bool> userInfoRowExists(const std::string& sql, const SqlArgs& args);
// The last row a query with one "?" argument finds in the user-info database; nothing when none
// does or the database cannot be opened.
std::optional<TextRow> lastUserInfoRow(const std::string& sql, const std::string& value);
// A column of a row, "" when the row has none of that name.
std::string columnText(const TextRow& row, const char* column);
// Runs `work` in one transaction; a failing statement rolls the whole of it back.
void inTransaction(SqlConnection& db, const std::function<void()>& work);
// The main loop, later: completions of the reference reads always arrive there.
void runOnMainLater(std::function<void()> work);
// A reply value as text: a text as it is, anything else in its "%@" form.
std::string jsonText(const sys::Json& value);
