#pragma once
// The about and technical-support component "zylsplash.IclsAboutHalvix".
//   ShowAbout(disclaimerFile): the about box: the program's title and version, then the text
//     of the disclaimer file (at most 64 KiB of it; a missing file shows the box without it).
//   ShowTech(): the technical-support box: the program's version, the server and port of the
//     client configuration ("ClientConfig.xml") and the versions of the connection.
// Both boxes go through the dialogs service (information icon, OK) and return when it is closed.

#include "ISplash.h"

#include <QObject>
#include <QString>

class clsAbout : public QObject, public IAbout {
    Q_OBJECT
    Q_INTERFACES(IAbout)
public:
    static QString progId() { return QStringLiteral("zylsplash.IclsAboutHalvix"); }
    // The version of the client ("6.2.1", the version it gives the connection component).
    static QString clientVersion() { return QStringLiteral("6.2.1"); }

    explicit clsAbout(QObject* parent = nullptr);

    Q_INVOKABLE void ShowAbout(const QString& strDisclaimerFile) override;
    Q_INVOKABLE void ShowTech() override;

    // The texts of the two boxes (what they show).
    static QString aboutText(const QString& strDisclaimerFile);
    static QString techText();
};
