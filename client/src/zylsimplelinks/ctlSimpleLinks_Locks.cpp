// ctlSimpleLinks: locking and unlocking the current row's file on the server ("LockTree",
// written by hand and sent synchronously through the tab's Comm).
#include "ctlSimpleLinks.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "ICommWrapper.h"

#include "clsLockInformation.h"
#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"
#include "IEditedFiles.h"

#include <QDate>

// Names and values escaped once: the server reads the method as XML, and a key value holding
// "&" or "<" written as it stands would break it or change what the server reads.
QString ctlSimpleLinks::buildLockTreeMethod(const QString& strObject, const QVariant& arrNames, const QVariant& arrValues,
                                            const QString& strAction) const {
    const zyl::VbArray names = zyl::toArray(arrNames);
    const zyl::VbArray values = zyl::toArray(arrValues);
    QString xml = QStringLiteral("<Method><Name>LockTree</Name><_ACTION>") + zyl::xmlEncode(strAction) +
                  QStringLiteral("</_ACTION><OBJECT>") + zyl::xmlEncode(strObject) + QStringLiteral("</OBJECT>");
    for (int i = 0; i <= names.ubound(); ++i) {
        const QString name = zyl::vbText(names.at(i));
        xml += QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(zyl::vbText(values.at(i))) +
               QStringLiteral("</") + name + QLatin1Char('>');
    }
    return xml + QStringLiteral("<DATE>") + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) +
           QStringLiteral("</DATE><LEVELS>1</LEVELS></Method>");
}

// Sends the lock method of the current row and judges the answer; raises the program's own
// error with the text to show when the server refused. A result code the tab does not know
// is reported with that code (an empty box would tell the user nothing).
void ctlSimpleLinks::sendLockTree(const QString& action) {
    QVariant names, values;
    QString format, fileName;
    getSelectedFileFormat(names, values, format, fileName);
    zyl::VbArray lockNames = zyl::toArray(names);
    if (lockNames.count() >= 1) lockNames.set(lockNames.lbound(), QStringLiteral("KEY"));
    if (lockNames.count() >= 2) lockNames.set(lockNames.lbound() + 1, QStringLiteral("REVISION"));
    QString request = buildLockTreeMethod(QStringLiteral("DATASET"), zyl::vbArray(lockNames), values, action);
    wrapRequest(request);
    QVariantList args{request, QString(), QVariant()};
    SendRequestWith(*zyl::objectAs<IclsCommWrapper>(Comm()), args);
    const QString code = zyl::vbText(args.at(1)).toUpper();
    const QVariant messages = args.at(2);
    if (clsCommWrapper2::IsSuccessCode(code)) return;
    QString text;
    if (code == QLatin1String("FAILED")) {
        if (zyl::IsArray(messages)) {
            const zyl::VbArray list = zyl::toArray(messages);
            text = QStringLiteral("ERROR = [") + zyl::vbText(list.at(0, 0)) + QStringLiteral("]") + zyl::vbText(list.at(1, 0));
        } else {
            text = QStringLiteral("ERROR = [") + zyl::vbText(messages) + QStringLiteral("]");
        }
    } else if (code == QLatin1String("ERROR")) {
        text = QStringLiteral("ERROR = [") + zyl::vbText(messages) + QStringLiteral("]");
    } else {
        text = QStringLiteral("The server answered \"") + zyl::vbText(args.at(1)) + QStringLiteral("\".");
    }
    zyl::vbRaise(zyl::err::UserError, text, QStringLiteral("ctlSimpleLinks.LockTree"));
}

void ctlSimpleLinks::LockFile() {
    try {
        zyl::setMousePointer(11);
        sendLockTree(QStringLiteral("LOCK"));
        Refresh(false);
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:LockFile"));
    }
}

// The file leaves the host's edited files only after the server accepted the unlock: a
// refused unlock leaves the file checked out here, as it still is on the server. The edited
// files are keyed by the file's identifier ("FILE.FILE_ID"), as the check-out adds it.
void ctlSimpleLinks::UnlockFile() {
    try {
        zyl::setMousePointer(11);
        if (zyl::Trim(zyl::hostWorkDirForEdit(requiredHost())).isEmpty())
            zyl::vbRaise(zyl::err::UserError, resString(QStringLiteral("MSG_EDIT_FOLDER_NOT_SET")),
                         QStringLiteral("ctlSimpleLinks.UnlockFile"));
        const QString fileId = currentCell(QStringLiteral("FILE.FILE_ID"));
        const bool held = isEditedFile(fileId);
        if (held) {
            const int answer = zyl::MsgBox(resString(QStringLiteral("MSG_QUA_UNLOCK_FILE")),
                                           zyl::vb::YesNo | zyl::vb::Exclamation, resString(QStringLiteral("LBL_ZYL_TITLE")));
            if (answer != zyl::vb::Yes) {
                zyl::setMousePointer(0);
                return;
            }
        }
        sendLockTree(QStringLiteral("UNLOCK"));
        if (held) zyl::editedFilesOf(zyl::vbObject(zyl::hostEditedFiles(requiredHost()))).Remove(fileId);
        Refresh(false);
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlockFile"));
    }
}

void ctlSimpleLinks::DisplayLockInfo() {
    try {
        clsLockInformation information;
        information.setCallingClass(this);
        information.setTabName(m_xmlSection.isNull() ? QString() : m_xmlSection.baseName());
        information.DisplayLockInfo();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:DisplayLockInfo"));
    }
}
