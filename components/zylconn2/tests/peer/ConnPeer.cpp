// The second program of the connection component's sharing tests: another program of the
// same user (the task list, say) that attaches to the connection the test made. It reads one
// command a line from its standard input and answers each with one line:
//   subscribe CODE            -> "true" / "false"      SubscribeToConnection(CODE)
//   connected [CODE]          -> "true" / "false"      isConnected(CODE)
//   last                      -> "true" / "false"      IsLastApp
//   details                   -> "NAME=value;..."      ConnectionDetails
//   info                      -> the ConnectInfo text
//   change CODE PROJECT NAME? -> "true" / "false"      ChangeProject(CODE, PROJECT, NAME? == "yes")
//   disconnect CODE           -> "true"                Disconnect(CODE, False)
//   boxes                     -> the texts of the message boxes shown so far, joined by "|"
//   exit
// It prints "ready" first. The per-user tree is the one APPDATA names.

#include "Connection.h"
#include "zylconn2.h"

#include "zylcomm2.h"
#include "zylhttp.h"

#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"

#include <QCoreApplication>
#include <QStringList>

#include <iostream>
#include <string>

namespace {

QString yes(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString detailsText(const QVariant& details) {
    if (!zyl::IsArray(details)) return QStringLiteral("(none)");
    const zyl::VbArray array = zyl::toArray(details);
    QStringList pairs;
    for (int i = array.lbound(2); i <= array.ubound(2); ++i)
        pairs << zyl::vbText(array.at(0, i)) + QLatin1Char('=') + zyl::vbText(array.at(1, i));
    return pairs.join(QLatin1Char(';'));
}

QString run(zylconn2::Connection& connection, const zyl::ScriptedDialogs& dialogs, const QStringList& words) {
    const QString command = words.value(0);
    const QString code = words.value(1);
    if (command == QLatin1String("subscribe")) return yes(connection.SubscribeToConnection(code));
    if (command == QLatin1String("connected")) return yes(connection.isConnected(code));
    if (command == QLatin1String("last")) return yes(connection.IsLastApp());
    if (command == QLatin1String("details")) return detailsText(connection.ConnectionDetails());
    if (command == QLatin1String("info")) return connection.ConnectInfo();
    if (command == QLatin1String("change"))
        return yes(connection.ChangeProject(code, words.value(2), words.value(3) == QLatin1String("yes")));
    if (command == QLatin1String("disconnect")) return yes(connection.Disconnect(code, false));
    if (command == QLatin1String("boxes")) {
        QStringList texts;
        for (const auto& record : dialogs.records()) texts << record.text;
        return texts.join(QLatin1Char('|'));
    }
    return QStringLiteral("unknown command ") + command;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    zyl::ScriptedDialogs dialogs;
    dialogs.install();
    registerZylConn2Component();
    registerZylComm2Component();
    registerZylHttpComponent();
    zylconn2::Connection connection;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0) == QLatin1String("exit")) break;
        QString answer;
        try {
            answer = run(connection, dialogs, words);
        } catch (...) {
            answer = QStringLiteral("error ") + zyl::currentError().description();
        }
        std::cout << answer.toStdString() << std::endl;
    }
    return 0;
}
