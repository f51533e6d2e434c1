// The database's log (WAL) is copied back into its file after the writer has let go of the
// write lock, never inside a commit: a commit that other writers wait for only appends to the
// log, and tells whether its log is due for a copy.

#include "Database.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

using pdm::Database;

namespace {

// The database's page size in bytes.
qint64 pageSize(Database& db) {
    pdm::Statement st = db.prepare("PRAGMA page_size");
    return st.step() ? st.integer(0) : 0;
}

// Appends rows of nearly a page in one transaction: about one page of the log each.
void appendPages(Database& db, int pages) {
    db.beginImmediate();
    db.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
                          "INSERT INTO \"T\" (\"X\") SELECT zeroblob(?) FROM n"),
           {qint64(pages), pageSize(db) - 100});
    db.commit();
}

}  // namespace

TEST(DatabaseLog, TheLogIsCopiedBackAfterTheCommitNotInIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log.sqlite"));
    Database db(path);
    db.exec(QStringLiteral("CREATE TABLE \"T\" (\"X\" BLOB)"));
    const qint64 row = pageSize(db) - 100;
    ASSERT_GT(row, 0);

    struct Case {
        const char* what;
        int pages;
        bool due;  // its writer claims the copy
    };
    const Case cases[] = {
        {"a log below the size: left for later", Database::kCheckpointPages / 4, false},
        {"a log past the size: due, and copied by the claimant", Database::kCheckpointPages + 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 fileBefore = QFileInfo(path).size();
        appendPages(db, c.pages);
        EXPECT_LT(QFileInfo(path).size(), fileBefore + row * c.pages / 2) << "the commit only wrote the log";
        EXPECT_EQ(db.checkpointDue(), c.due);
        if (c.due) db.checkpoint();
        if (c.due)
            EXPECT_GT(QFileInfo(path).size(), fileBefore + row * c.pages / 2) << "the pages are in the file";
        else
            EXPECT_EQ(QFileInfo(path).size(), fileBefore) << "nothing copied yet";
    }
}
