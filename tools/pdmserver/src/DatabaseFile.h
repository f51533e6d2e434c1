#pragma once
// The database file a server is started on (--db): this server's own, or, with --seed, any
// file the data set is loaded into; either way one the server can write. A file that is
// not this server's database (none, an empty one, one that is no SQLite database, another
// program's) is never written without --seed, and a file the server cannot write is never
// taken: the server refuses to start with a sentence naming the file, instead of listening
// with tables written into another program's data, or answering every login with an
// internal error.
//
// This server's databases carry its application id in the SQLite header (written at every
// start); a file of an earlier server, without it, is known by its tables.

#include "Database.h"

#include <QString>

namespace pdm {

inline constexpr int kDatabaseApplicationId = 0x5A594C50;  // "ZYLP"

// Looks at the file before it is opened for writing; false with the sentence when it is not
// one to start on. `seeding`: a data set is loaded into it (any file goes, a new one too).
bool checkDatabaseFile(const QString& path, bool seeding, QString* error);
// After it is opened: writes the application id, which proves the file writable. False with
// the sentence when the file cannot be written.
bool markDatabaseFile(Database& db, const QString& path, QString* error);

}  // namespace pdm
