#include "FuncRefs.h"

#include "NewFileSupport.h"

#include "Dialogs.h"
#include "modUserText.h"
#include "Variant.h"

#include <QFileInfo>

namespace zylfuncrefs {

namespace {

// The local file named by "FILE.FILE_NAME" among the fields (names each followed by its value,
// as the workspace hands a dropped file); "" when they name none.
QString refsFileFromFields(const QVariant& fields) {
    if (!zyl::IsArray(fields)) return QString();
    const zyl::VbArray a = zyl::toArray(fields);
    if (a.dimensions() != 1) return QString();
    for (int i = a.lbound(); i < a.ubound(); i += 2)
        if (zyl::vbText(a.at(i)).compare(QLatin1String("FILE.FILE_NAME"), Qt::CaseInsensitive) == 0)
            return zyl::vbText(a.at(i + 1));
    return QString();
}

}  // namespace

// A new file of the selected document: the file named by the fields (a dropped file), else
// the one the user chooses; sent to the server's staging folder, then one "CreateObjAndLink"
// makes the file record and its "RELATED_FILES" link from the document, claiming the staged
// file. LastResult holds the server's reply (the new file record) or its refusal.
bool FuncRefs::createFileRefLink(const QVariant& fields) {
    using namespace zylfunclink;
    m_lastResult.clear();
    const LinkCaller caller(m_caller);
    const QString docType = caller.spaceObject();
    const QVariant docKeys = caller.rowKeys();
    const QVariant docValues = caller.rowValues();

    QString localPath = refsFileFromFields(fields);
    if (localPath.isEmpty())
        localPath = zyl::dialogs().getOpenFileName(caller.res(QStringLiteral("TTL_DOCFILE_CHOOSE_FILE")), QString(), QString());
    if (localPath.isEmpty()) return false;  // no file chosen: nothing made, nothing shown

    // A released (or changing, or obsolete) document keeps its files: the file is refused
    // before it is sent, with a message naming it and the document.
    const QString status = caller.rowValue(docType + QStringLiteral(".STATUS"));
    if (!status.isEmpty() && status != QLatin1String("UNDEFINED")) {
        const QString name = QFileInfo(localPath).fileName();
        // The status as the user reads it ("released"), never its stored code ("RELEASED").
        QString shownStatus = status;
        for (const auto& [stored, caption] : modUserText::ListValues(QStringLiteral("STATUS")))
            if (stored == status && !caption.isEmpty()) shownStatus = caption.toLower();
        m_lastResult = caller.res(QStringLiteral("MSG_DOCFILE_DOC_NOT_WIP"), name,
                                  zylfunclink::labelOf(docValues) + QStringLiteral(" (") + shownStatus + QLatin1Char(')'));
        zyl::MsgBox(m_lastResult, zyl::vb::Exclamation, caller.res(QStringLiteral("TTL_DOCFILE_FILE_NOT_ADDED")));
        return false;
    }

    StagedFile file;
    QString reason;
    if (!stageFile(caller, localPath, file, reason)) {
        m_lastResult = reason;
        return false;
    }
    const QString objects = QStringLiteral("<OBJECTS>") + newFileElement(file, QStringLiteral("CHILD_OBJECT")) +
                            objectByKeys(docType, docKeys, docValues, QStringLiteral("PARENT_OBJECT")) +
                            linkElement(QStringLiteral("RELATED_FILES"), QStringLiteral("LINK1")) +
                            QStringLiteral("</OBJECTS>");
    QString reply, refusal;
    if (!createObjAndLink(caller, objects, reply, refusal)) {
        m_lastResult = refusal;
        zyl::MsgBox(caller.res(QStringLiteral("MSG_DOCFILE_FILE_NOT_MADE"), file.name, refusal), zyl::vb::Exclamation,
                    caller.res(QStringLiteral("TTL_LINK_NOT_MADE")));
        return false;
    }
    m_lastResult = reply;
    return true;
}

}  // namespace zylfuncrefs
