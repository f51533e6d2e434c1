/*
 * Records calls to the dialog, find and workflow components as text and static values that a test
 * reads afterwards. Code under test creates a fake by identifier, sets its properties and then
 * calls Showdialog or Show, which copies those properties into the static records. The records are
 * static because each creation makes a new object that the test has no pointer to. They are shared
 * by all instances, so a ChangeFakesScope must exist before the code under test runs, and two
 * scopes must not overlap.
 */
#include "FakeChangeComponents.h"

#include "Automation.h"
#include "Variant.h"

namespace simplelinkstest {

// The sections add up over calls, while the caller and the buffer are overwritten and describe the
// last call alone.
QVariant FakeDialogHost::Showdialog(const QString& strSection) {
    sections << strSection;
    callingClass = m_calling;
    lastBuffer = m_buffer;
    bufferItems = m_buffer.items();
    return answer;
}

// With caption "Find", a grid named "fg" and bTree true, this records "Find|fg|True". The two
// unnamed arguments are not recorded.
void FakeFind::Show(QObject* grid, bool bTree, const QString&, bool) {
    shows << m_caption + QLatin1Char('|') + (grid ? grid->objectName() : QStringLiteral("<no grid>")) + QLatin1Char('|') +
                 (bTree ? QStringLiteral("True") : QStringLiteral("False"));
}

void FakeWfAttached::Show(const QVariant& objectType, const QVariant& keyNames, const QVariant& keyValues,
                          const QVariant& eoId, const QVariant& routeId, const QVariant& mode) {
    calls << QStringList{QStringLiteral("Show"), zyl::vbText(objectType), changesJoined(keyNames), changesJoined(keyValues),
                         zyl::vbText(eoId), zyl::vbText(routeId), zyl::vbText(mode)}
                 .join(QLatin1Char('|'));
}

// Only the number of selected rows is recorded, not their contents.
bool FakeWfAttached::EoDetachObjFromSingleStep(const QVariant& objectType, const QVariant& keyNames, const QVariant& selected,
                                               const QVariant& parentKeys, const QVariant& parentValues) {
    const zyl::Collection rows = zyl::toCollection(selected);
    calls << QStringList{QStringLiteral("Detach"), zyl::vbText(objectType), changesJoined(keyNames),
                         QString::number(rows.Count()), changesJoined(parentKeys), changesJoined(parentValues)}
                 .join(QLatin1Char('|'));
    return detachAnswer;
}

void FakeWfAttached::CloseMe() { calls << QStringLiteral("CloseMe"); }

// Resets come before registration, so results of an earlier scope can't leak into this one.
// Passing false leaves the workflow component unregistered by this scope.
ChangeFakesScope::ChangeFakesScope(bool withWfAttached) {
    FakeDialogHost::sections.clear();
    FakeDialogHost::callingClass = nullptr;
    FakeDialogHost::bufferItems.clear();
    FakeDialogHost::lastBuffer = zyl::Collection();
    FakeDialogHost::answer = true;
    FakeFind::shows.clear();
    FakeWfAttached::calls.clear();
    FakeWfAttached::detachAnswer = true;
    zyl::registerComponent(QStringLiteral("zyldialog.Iclsdialog"), [] { return std::make_shared<FakeDialogHost>(); });
    zyl::registerComponent(QStringLiteral("zylFind.IclsFind"), [] { return std::make_shared<FakeFind>(); });
    if (withWfAttached)
        zyl::registerComponent(QStringLiteral("zylwfattached.Iclswfattached"), [] { return std::make_shared<FakeWfAttached>(); });
}

ChangeFakesScope::~ChangeFakesScope() {
    zyl::unregisterComponent(QStringLiteral("zyldialog.Iclsdialog"));
    zyl::unregisterComponent(QStringLiteral("zylFind.IclsFind"));
    zyl::unregisterComponent(QStringLiteral("zylwfattached.Iclswfattached"));
}

// Runs over the array's own bounds, both included, so a lower bound other than 0 works. An array
// of "A" and "B" gives "A|B", and one with no elements gives an empty text.
QString changesJoined(const QVariant& values) {
    if (!zyl::IsArray(values)) return QStringLiteral("<not an array>");
    const zyl::VbArray list = zyl::toArray(values);
    QStringList texts;
    for (int i = list.lbound(); i <= list.ubound(); ++i) texts << zyl::vbText(list.at(i));
    return texts.join(QLatin1Char('|'));
}

}  // namespace simplelinkstest
