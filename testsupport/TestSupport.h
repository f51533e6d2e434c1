#pragma once
// Helpers for tests: the scripted dialogs, temporary folders, fixture paths.

#include "Dialogs.h"

#include <QByteArray>
#include <QString>

namespace zyltest {

// The scripted dialogs service installed for the whole test run.
zyl::ScriptedDialogs& scriptedDialogs();

// Clears the recorded dialogs and planned answers when entered and left.
class ScriptedDialogsScope {
public:
    ScriptedDialogsScope();
    ~ScriptedDialogsScope();
};

// Reads a whole file (empty when missing) and writes one (creating folders).
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace zyltest
