#pragma once
// Loads a data set into the database and the file store. The data set is one XML file:
// one element per row, named after its type (attributes are fields, dates as
// "MM/DD/YYYY"); "LINK" elements with ID, FROM and TO ("TYPE|KEY|KEY"); "FILES DIR"
// (a folder copied into the file store) and "DOWNLOADS DIR" (a folder whose files
// become the download files). Folders are relative to the data set file.

#include <QDate>
#include <QString>

#include <stdexcept>

namespace pdm {

class Database;
class Schema;

class SeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SeedLoader {
public:
    // Removes every row of every table.
    static void clear(Database& db, const Schema& schema);
    // Loads the data set (in one transaction); throws SeedError with the place and reason.
    static void load(Database& db, const Schema& schema, const QString& seedPath, const QString& fileRoot,
                     const QDate& today);
    // Makes the files of a folder the download files, in place of every stored one (in one
    // transaction); the rest of the data stays. Throws SeedError when the folder cannot be read.
    static void replaceDownloads(Database& db, const QString& folder);

private:
    // The size of each file record that gives none, from its vault file.
    static void fillFileSizes(Database& db, const QString& fileRoot);
};

}  // namespace pdm
