#pragma once
// The communication wrapper a host hands its workspaces, tabs and dialogs (the core library's
// clsCommWrapper2 and the wrappers derived from it): sends a finished request document and
// hands back the reply's text, its result code and its first message (docs/PROTOCOL.md,
// "Reply document"). shared/core/clsCommWrapper2.h describes the rules.
//
// The member is also Q_INVOKABLE on the implementing classes (scripts reach it by name).

#include "Variant.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtPlugin>

class IclsCommWrapper {
public:
    virtual ~IclsCommWrapper() = default;

    // Sends the request and returns the reply's XML text; strResultCode becomes the reply's
    // result code (upper case) and arrMessages the text of its first message (Empty when
    // there is none). Never raises: a failure answers "" with the code "Failed".
    // strServerName is accepted and not read.
    virtual QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                const QVariant& strServerName = QVariant()) = 0;
};

// A send whose values a caller keeps in one list, in the member's order: (request, result
// code, messages[, server name]). The code and the messages are written back into the list
// (which grows to three values when shorter), as by-reference arguments are.
inline QString SendRequestWith(IclsCommWrapper& comm, QVariantList& args) {
    while (args.size() < 3) args.append(QVariant());
    QString code = zyl::vbText(args.at(1));
    QVariant messages = args.at(2);
    const QVariant server = args.size() > 3 ? args.at(3) : QVariant();
    struct WriteBack {
        QVariantList& args;
        QString& code;
        QVariant& messages;
        ~WriteBack() {
            args[1] = code;
            args[2] = messages;
        }
    } writeBack{args, code, messages};
    return comm.SendRequest(zyl::vbText(args.at(0)), code, messages, server);
}

#define IclsCommWrapper_iid "org.zyl.core.IclsCommWrapper/1.0"
Q_DECLARE_INTERFACE(IclsCommWrapper, IclsCommWrapper_iid)
