// Journey support: the role another program plays is the same journey run again, also when the
// journey belongs to a fixture derived from Journey (as the command sweeps do). The role writes
// a file into the per-user tree the journey hands it; the journey reads it back once the other
// program has ended.

#include "JourneySupport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace journeys {

namespace {

class RolePlayedJourney : public Journey {
protected:
    QString roleFile() const { return QDir(appDataPath()).filePath(QStringLiteral("role-played.txt")); }
};

}  // namespace

TEST_F(RolePlayedJourney, ADerivedFixturesRoleIsPlayedByAnotherProgram) {
    if (role() == QLatin1String("writer")) {
        zyltest::writeFile(roleFile(), journeyName().toUtf8());
        return;
    }
    step("the writer's role, played by another program in this journey's per-user tree");
    ASSERT_FALSE(QFileInfo::exists(roleFile()));
    ASSERT_TRUE(playRole(QStringLiteral("writer"), appDataPath()));
    EXPECT_EQ(QString::fromUtf8(zyltest::readFile(roleFile())), journeyName() + QStringLiteral("-writer"));
}

}  // namespace journeys
