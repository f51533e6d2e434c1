/*
 * Makes a document out of a file dropped on a workspace and, on request, links it to the selected
 * object. Both public methods end in createDocument, which reads the dropped path and the parent,
 * asks for the document's fields, stages the file and sends one request with all objects and
 * links. Staging has to come before the request, because the file element is built from the
 * StagedFile it fills. The caller's keys and values are written only after the server has accepted
 * the request.
 */
#include "FuncDocFile.h"
#include "IHostServices.h"
#include "modUserText.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "NewDocFileDialog.h"
#include "zylfuncdocfile.h"

#include "NewFileSupport.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "xml/XmlText.h"

#include <QApplication>
#include <QFileInfo>

namespace zylfuncdocfile {

using zylfunclink::LinkCaller;

namespace {

// Used both as the object type in lookups and as the prefix of bare key names.
const QString kDocType = QStringLiteral("DOC");

// The local path of the dropped file: "FILE.FILE_NAME" in the workspace's dropped values
// (field names in the first row, values in the second, one column per field).
QString docFileDroppedPath(const LinkCaller& caller) {
    const QVariant table = caller.param(QStringLiteral("DROPPED_OBJECT_VALUES"));
    if (!zyl::IsArray(table)) return QString();
    const zyl::VbArray a = zyl::toArray(table);
    // Names and values need two dimensions and at least two rows. Anything else counts as no
    // dropped file, and the empty path then ends createDocument at its file check.
    if (a.dimensions() != 2 || a.count(1) < 2) return QString();
    for (int c = a.lbound(2); c <= a.ubound(2); ++c)
        if (zyl::vbText(a.at(a.lbound(1), c)).compare(QLatin1String("FILE.FILE_NAME"), Qt::CaseInsensitive) == 0)
            return zyl::vbText(a.at(a.lbound(1) + 1, c));
    return QString();
}

// The document's key names as the object definitions give them; the two keys of a document
// when they cannot answer.
QStringList docFileKeyNames(const LinkCaller& caller) {
    QStringList names;
    // Nothing may escape from here: createDocument calls this after the server has made the
    // document, and an exception would turn that success into a failure.
    try {
        QObject* objDef = zyl::hostObjDef(caller.host());
        if (objDef) {
            const QVariant keys = zyl::objectAs<IObjectDefinitions>(objDef)->getObjectKeys(kDocType);
            if (zyl::IsArray(keys)) names = zyl::toArray(keys).toStringList();
        }
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "Iclsfuncdocfile:docFileKeyNames", QStringLiteral("the defined document keys"));
        names.clear();
    }
    // A bare DOC_KEY becomes DOC.DOC_KEY; a name that already has a dot stays as it is.
    for (QString& name : names)
        if (!name.contains(QLatin1Char('.'))) name = kDocType + QLatin1Char('.') + name;
    if (names.isEmpty()) names = QStringList{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")};
    return names;
}

// The new document's fields: the key only when the user gave one (else the server assigns it).
QString docFileChildElement(const NewDocFileDialog& dialog) {
    QString inner;
    // Only the value is escaped; the field name goes into the tags as given, so it must be a valid
    // element name.
    auto add = [&inner](const char* field, const QString& value) {
        const QString name = QString::fromLatin1(field);
        inner += QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(value) + QStringLiteral("</") + name +
                 QLatin1Char('>');
    };
    if (!dialog.docKey().isEmpty()) add("DOC.DOC_KEY", dialog.docKey());
    // The name is sent even when it is empty, while an empty key or type is left out.
    add("DOC.DOC_NAME", dialog.docName());
    if (!dialog.docType().isEmpty()) add("DOC.DOC_TYPE", dialog.docType());
    return QStringLiteral("<CHILD_OBJECT ID=\"DOC\" TYPE=\"\">") + inner + QStringLiteral("</CHILD_OBJECT>");
}

}  // namespace

QList<QPair<QString, QString>> FuncDocFile::documentTypes() {
    const QList<QPair<QString, QString>> listed = modUserText::ListValues(modUserText::ListTypeOf(QStringLiteral("DOC.DOC_TYPE")));
    // A list from the definitions replaces the four built-in types entirely; the two are not
    // merged.
    if (!listed.isEmpty()) return listed;
    return {{QStringLiteral("DRAWING"), QStringLiteral("Drawing")},
            {QStringLiteral("DATASHEET"), QStringLiteral("Data sheet")},
            {QStringLiteral("PROCEDURE"), QStringLiteral("Procedure")},
            {QStringLiteral("MANUAL"), QStringLiteral("Manual")}};
}

bool FuncDocFile::CreateLinkFileDoc(QVariant& keys, QVariant& values) { return createDocument(keys, values, false, false); }

bool FuncDocFile::CreateLinkFileDocAndLinkToObject(QVariant& keys, QVariant& values, QVariant& asChild) {
    // asChild is converted once and not written back, unlike keys and values.
    return createDocument(keys, values, true, zyl::CBool(asChild));
}

// On every return of false, keys and values still hold what the caller passed in. A cancelled
// window leaves LastResult empty; the other ways out store a reason there.
bool FuncDocFile::createDocument(QVariant& keys, QVariant& values, bool linkParent, bool asChild) {
    using namespace zylfunclink;
    // Cleared first, so that a cancelled window does not leave the result of an earlier call.
    m_lastResult.clear();
    const LinkCaller caller(m_caller);
    const QString localPath = docFileDroppedPath(caller);
    const QString fileName = QFileInfo(localPath).fileName();

    // The parent is read before any window opens: the selection may not change under it.
    QString parentType, link;
    QVariant parentKeys, parentValues;
    if (linkParent) {
        parentType = caller.spaceObject();
        parentKeys = caller.rowKeys();
        parentValues = caller.rowValues();
        // asChild is tested first: a DOC parent gives CHILD_LINKS with it and LOGICAL_LINK without
        // it, and a parent of another type without it gives REFERENCE_LINK.
        const QString kind = asChild ? QStringLiteral("CHILD_LINKS")
                             : parentType == kDocType ? QStringLiteral("LOGICAL_LINK")
                                                      : QStringLiteral("REFERENCE_LINK");
        link = caller.linkBetween(parentType, kDocType, kind);
    }

    // A file gone since the drop is named at once, before the window asks for its document.
    if (!QFileInfo(localPath).isFile()) {
        m_lastResult = QStringLiteral("The file %1 does not exist; nothing is sent.").arg(localPath);
        // A path that ends in a slash has no file name part, so the message then shows the whole
        // path.
        zyl::MsgBox(caller.res(QStringLiteral("MSG_DOCFILE_NOT_SENT"), fileName.isEmpty() ? localPath : fileName, m_lastResult),
                    zyl::vb::Exclamation, caller.res(QStringLiteral("TTL_DOCFILE_NOT_MADE")));
        return false;
    }

    // The lambda holds caller by reference, which is enough because the dialog calls it only while
    // it is being built.
    NewDocFileDialog dialog(fileName, documentTypes(), [&caller](const QString& key) { return caller.res(key); },
                            QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;

    StagedFile file;
    QString reason;
    // Staging starts only after OK, so a cancelled window sends no file.
    if (!stageFile(caller, localPath, file, reason)) {
        m_lastResult = reason;
        return false;
    }
    // The document, its file and their link come first; with a parent, that object and its own
    // link follow in the same list, so a single request carries everything.
    QString objects = docFileChildElement(dialog) + newFileElement(file, QStringLiteral("REF_OBJECT")) +
                      linkElement(QStringLiteral("RELATED_FILES"), QStringLiteral("REF_LINK"));
    if (linkParent)
        objects += objectByKeys(parentType, parentKeys, parentValues, QStringLiteral("PARENT_OBJECT")) +
                   linkElement(link, QStringLiteral("LINK1"));
    QString reply, refusal;
    if (!createObjAndLink(caller, QStringLiteral("<OBJECTS>") + objects + QStringLiteral("</OBJECTS>"), reply, refusal)) {
        m_lastResult = refusal;
        zyl::MsgBox(caller.res(QStringLiteral("MSG_DOCFILE_NOT_MADE"), file.name, refusal), zyl::vb::Exclamation,
                    caller.res(QStringLiteral("TTL_DOCFILE_NOT_MADE")));
        return false;
    }
    m_lastResult = reply;
    // One list of names fills keys and also selects the values, so the two arrays correspond by
    // position.
    const QStringList names = docFileKeyNames(caller);
    keys = zyl::vbArray(zyl::VbArray::fromStrings(names));
    values = zyl::vbArray(zyl::VbArray::fromStrings(replyValues(reply, names)));
    return true;
}

}  // namespace zylfuncdocfile

void registerZylFuncDocFileComponent() {
    // The factory makes a new object on each call, so two users do not share a LastResult.
    zyl::registerComponent(QStringLiteral("zylfuncdocfile.Iclsfuncdocfile"),
                           [] { return std::make_shared<zylfuncdocfile::FuncDocFile>(); });
}
