#pragma once
// Helpers for tests: the scripted dialogs, temporary folders, fixture paths, the per-user
// folder tree in a temporary folder, the log, and modal dialogs shown for real.

#include "Dialogs.h"
#include "VbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <ostream>
#include <vector>

class QDialog;

// How GoogleTest prints texts and lists of texts in its failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(", ").toStdString() << ']'; }

namespace zyltest {

// The number of the VbError the action raises, 0 when it raises none.
qint32 errorOf(const std::function<void()>& action);

// The VbError the action raises; number 0 and "no error" when it raises none.
zyl::VbError raisedError(const std::function<void()>& action);

// Runs body on `threads` threads at once: each waits until all have started, so that their
// bodies overlap as far as the machine allows; returns when all have ended.
void runAtOnce(int threads, const std::function<void()>& body);

// A text from UTF-8 source text.
inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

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

// Sets environment variables for the life of the object, then puts each one back as it was
// (its old value, or unset).
class EnvironmentScope {
public:
    EnvironmentScope() = default;
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    ~EnvironmentScope();

    void set(const char* name, const QString& value);
    void unset(const char* name);
    // Puts every variable back now (the scope then holds nothing more to restore).
    void restore();

private:
    void save(const char* name);
    struct Saved {
        QByteArray name;
        bool wasSet = false;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

// The per-user folder tree of a test: APPDATA names `appData` (and ALLUSERSPROFILE names
// `allUsers` when it is given) for the life of the object. `resetCache` (the core library's
// modEnvironment::ResetCache, which this library does not link) runs after each change, so
// the per-user root the program caches follows the test's folder and is forgotten after it:
//   QTemporaryDir m_dir;
//   zyltest::AppDataScope m_appData{m_dir.path(), modEnvironment::ResetCache};
class AppDataScope {
public:
    AppDataScope(const QString& appData, std::function<void()> resetCache, const QString& allUsers = QString());
    AppDataScope(const AppDataScope&) = delete;
    AppDataScope& operator=(const AppDataScope&) = delete;
    ~AppDataScope();

    // Points APPDATA (or another variable) elsewhere, or removes it, while the scope lasts.
    void set(const char* name, const QString& value);
    void unset(const char* name);

private:
    EnvironmentScope m_environment;
    std::function<void()> m_resetCache;
};

// Records every message the program logs while the object lives, each as
// "category: text" ("zyl.core: modTimer:TimerCallback: skipped ..."), and passes nothing on.
// The previous handler is back when the object goes.
class LogCapture {
public:
    LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture();

    QStringList lines() const;
    // The lines that contain `text`.
    QStringList linesWith(const QString& text) const;
};

// Runs `act` on the application's modal dialog as soon as one is shown, then, when `act`
// left it open, closes it with `close` (the dialog's reject by default), so a failed
// assertion inside `act` never leaves the test waiting. Polls every 5 ms for at most five
// seconds; when no dialog shows in that time nothing runs. Call it before the call that
// shows the dialog. With `whenEnabled` a dialog shown disabled (the dialog host loading its
// page, the user's clicks not taken yet) is waited for until it is enabled: acting on it
// earlier would run inside its loading and hold it up.
void whenModalShown(std::function<void(QDialog*)> act, std::function<void(QDialog*)> close = {},
                    bool whenEnabled = false);
// Ends the handlers of whenModalShown that are still waiting, so one left by a test that
// failed before its dialog showed never acts on a later test's dialog (the test main calls it
// when each test ends).
void endModalHandlers();

}  // namespace zyltest
