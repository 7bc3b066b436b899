#pragma once

// Makes a table of the reference database when it is missing: true only when it made it, false
// when it was there already or the database cannot be opened.
bool createReferenceTable(const char* table, const char* createSql);
