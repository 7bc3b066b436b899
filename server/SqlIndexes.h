#pragma once
#include <string>
#include <vector>

class SqlConnection;

// An index of a stored table: its name and the statement that makes it.
struct SqlIndex {
  std::string name;
  std::string createSql;

  // The index "<table><suffix>" on the columns, e.g. "(userId)", names quoted.
  static SqlIndex on(const std::string& table, const std::string& suffix, const std::string& columns);
};

// Makes the indexes of `table`: all of them when the table was just made, else those the file
// lacks (a table made by an older version), looked for once on the connection (see
// SqlConnection::done). A file that can never take them (read-only, damaged, not a database) fails
// the same way at every try, so it is tried once on the connection and not at every use of the
// table; any other failure (another connection held the file, a full disk, an I/O error) is tried
// again at the next call. Nothing is noted while the table is missing. Failures go to the debug log.
void makeTableIndexes(SqlConnection& db, const std::string& table, const std::vector<SqlIndex>& indexes,
                      bool tableMade);

// The same rule for a table's other schema work, run when the file lacks it: a file that can never
// take the change (read-only, damaged, not a database) is tried once on the connection (see
// SqlConnection::done), not at every use of the table; any other failure (a full disk, a file
// another connection held) is tried again at the next call, so a table the disk had no room for is
// made once there is.
// What the file has is looked for at every call (a read), so a table or column that went with its
// file is made again. Failures go to the debug log.
//
// Makes the table with `createSql` when the file lacks it; whether the table is there. `made`, when
// given, tells whether this call made it.
bool makeTable(SqlConnection& db, const std::string& table, const std::string& createSql, bool* made = nullptr);
// Adds the column `column` of SQL type `type` to the table when it lacks it; whether the table has
// the column.
bool addTableColumn(SqlConnection& db, const std::string& table, const std::string& column, const std::string& type);
