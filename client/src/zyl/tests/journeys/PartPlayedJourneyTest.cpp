// Journey support: the part another program plays is the same journey run again, also when the
// journey belongs to a fixture derived from Journey (as the command sweeps do). The part writes
// a file into the per-user tree the journey hands it; the journey reads it back once the other
// program has ended.

#include "JourneySupport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace journeys {

namespace {

class PartPlayedJourney : public Journey {
protected:
    QString partFile() const { return QDir(appDataPath()).filePath(QStringLiteral("part-played.txt")); }
};

}  // namespace

TEST_F(PartPlayedJourney, ADerivedFixturesPartIsPlayedByAnotherProgram) {
    if (role() == QLatin1String("writer")) {
        zyltest::writeFile(partFile(), journeyName().toUtf8());
        return;
    }
    step("the part of the writer, played by another program in this journey's per-user tree");
    ASSERT_FALSE(QFileInfo::exists(partFile()));
    ASSERT_TRUE(playRole(QStringLiteral("writer"), appDataPath()));
    EXPECT_EQ(QString::fromUtf8(zyltest::readFile(partFile())), journeyName() + QStringLiteral("-writer"));
}

}  // namespace journeys
