#pragma once
// Shared pieces of the task-list tests: the shared host logged in as ben, a recorder of an
// engine's progress codes and messages, a recording relay between the engine and the test
// server (every request kept byte for byte, every reply the server's own or one the test
// plans), and the task-list settings file of the per-user tree.

#include "LibraryHost.h"
#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class clsTaskList;

namespace tasklisttest {

// The host of the whole test program: the sample server, ben logged in to P100.
zyltest::LibraryHost& host();

// Every progress code and message an engine raises, in order.
class ProgressLog : public QObject {
    Q_OBJECT
public:
    explicit ProgressLog(clsTaskList* engine);
    QList<qint32> codes;
    QStringList messages;
    void clear() {
        codes.clear();
        messages.clear();
    }
};

// A relay on loopback in front of the host's server: the engine's communication defaults
// point at it while it lives. Each request is recorded and passed on to the server, unless
// the test planned a reply for the method (the reply body given whole).
class RequestRelay {
public:
    RequestRelay();
    ~RequestRelay();
    // The METHOD names of the requests so far ("QueryToDoList", ...).
    QStringList methods() const;
    // The bodies of the requests so far.
    QList<QByteArray> bodies() const;
    // The fragment "<OBJECTS>...</OBJECTS>" (or PARAMS) of request i, as sent.
    QByteArray fragment(int i, const char* element) const;
    void clear();
    // The next request of that method is answered with this reply instead of the server's.
    void planReply(const QString& method, const QByteArray& reply);

private:
    zyltest::LoopbackHttpServer m_server;
    mutable QMutex m_mutex;
    QList<QPair<QString, QByteArray>> m_planned;
};

// The task-list settings file of the per-user tree; the shipped file is put back when the
// object goes.
class SettingsFileScope {
public:
    SettingsFileScope();
    ~SettingsFileScope();
    void write(const QByteArray& text);
    void remove();
    static QByteArray withIntervals(const QString& refresh, const QString& markRead, const QString& wordWrap = "0");

private:
    QByteArray m_saved;
    QString m_path;
};

// A TASK element with all 41 attributes; `changes` replaces values ("" name: none),
// `missing` leaves one attribute out.
QByteArray taskElement(const QList<QPair<QString, QString>>& changes = {}, const QString& missing = QString());
// A whole reply of one method response holding DeResult.
QByteArray replyWith(const QString& method, const QByteArray& deResult, const QString& resultCode = "OK",
                     const QByteArray& messages = QByteArray());

// Puts the sample data back on the host's server.
void reseed();

}  // namespace tasklisttest
