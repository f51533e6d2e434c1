/*
 * Finds the file that belongs to an object on the server, then views, edits, marks up or opens it,
 * or sends an edited copy back. The public methods pass their keys, values and type to run(),
 * which finds the file rows, lets the user choose when there are several, and then downloads or
 * completes the edit. Requests leave through send(), which needs the communication wrapper to be
 * set and raises an error otherwise. The row of the file last handled stays in m_lastFile, from
 * which GetAttributeValue answers. Errors raised on the way end in run() as a message and a result
 * of False.
 */
#include "clsFile2.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "ICommWrapper.h"
#include "zylfile2.h"

#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "modEnvironment.h"
#include "modFileTransfer.h"
#include "modUserText.h"

#include "IListForm.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QDate>
#include <QFileInfo>
#include <QUrl>

// The factory makes a new clsFile2 for each object asked for, so the last file of one is not seen
// by another.
void registerZylFile2Component() {
    zyl::registerComponent(QStringLiteral("zylfile2.iclsfile"),
                           [] { return std::static_pointer_cast<QObject>(std::make_shared<zylfile2::clsFile2>()); });
}

namespace zylfile2 {

namespace {

// A value that is no array gives an empty list, which run() takes as "no keys" and answers with
// False. The loop goes from the array's own lower to its upper bound, since an array need not
// start at 0.
QStringList file2Texts(const QVariant& v) {
    if (!zyl::IsArray(v))
        return {};
    const zyl::VbArray a = zyl::toArray(v);
    QStringList out;
    for (int i = a.lbound(); i <= a.ubound(); ++i)
        out << zyl::vbText(a.at(i));
    return out;
}

// The text of the first message of a reply's messages (an array of code and text, or a text).
QString file2MessageText(const QVariant& messages) {
    if (zyl::IsArray(messages)) {
        const zyl::VbArray list = zyl::toArray(messages);
        // The first dimension holds code and text, the second the messages. With both lower bounds
        // 0 and the upper bound of the first 1, the element read is (1, 0), the text of the first
        // message; when the first dimension has only one entry, that entry is taken instead.
        if (list.dimensions() == 2)
            return zyl::vbText(list.at(list.lbound(1) + 1 <= list.ubound(1) ? list.lbound(1) + 1 : list.lbound(1),
                                       list.lbound(2)));
        // A flat array gives its first element. The test for an empty array comes first because
        // there is no element at the lower bound to read.
        return list.isEmptyArray() ? QString() : zyl::vbText(list.at(list.lbound()));
    }
    return zyl::vbText(messages);
}

}  // namespace

// These fields are asked of the server for each file row, written into the rows of the choice
// list, and looked for in the reply to "CompleteFileEdit". A field added here therefore takes part
// in all three.
QStringList clsFile2::fileFields() {
    return {QStringLiteral("FILE.FILE_ID"),       QStringLiteral("FILE.REVISION"), QStringLiteral("FILE.FILE_NAME"),
            QStringLiteral("FILE.FILE_URL_PATH"), QStringLiteral("FILE.LOCK_FLAG"), QStringLiteral("FILE.LOCKED_BY")};
}

// Gives an empty text when there is no host, no shared resources, no such key or an error while
// reading, so a caller brings its own fallback text.
QString clsFile2::res(const QString& key) const {
    try {
        const QVariant shared = m_host ? zyl::vbObject(zyl::hostSharedRes(m_host.data())) : QVariant();
        if (zyl::toObject(shared)) {
            const QString text = zyl::resText(shared, key);
            if (!text.isEmpty())
                return text;
        }
    } catch (const zyl::VbError&) {
    }
    return QString();
}

// Titled with the program's name (the dialogs service's title of a box without one of its own).
void clsFile2::message(const QString& text) const { zyl::MsgBox(text, zyl::vb::Exclamation); }

QString clsFile2::send(const QString& method, const QString& objects, const QString& params, QString& code,
                       QString& messageText) {
    // The error raised here reaches the user through the catch in run().
    if (!m_comm)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("No communication wrapper"), QStringLiteral("zylfile2"));
    QString request;
    // For "LockTree" the objects argument is already a complete request and params is not used;
    // other methods have their request put together by the builder.
    if (method == QLatin1String("LockTree")) {
        request = objects;  // the whole request, written by the caller
    } else {
        clsRequestWrapper builder;
        builder.setobjects(objects);
        if (!params.isEmpty())
            builder.setparams(params);
        request = builder.buildrequest(method);
    }
    // The list is passed to be changed: after the call, entry 1 holds the return code and entry 2
    // the messages. Both must be read from args after SendRequestWith, not before.
    QVariantList args{request, QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args));
    // The code is put in upper case before the callers test it with IsSuccessCode.
    code = zyl::vbText(args.at(1)).toUpper();
    messageText = file2MessageText(args.at(2));
    return reply;
}

// Asks "SelkoQueryLinks" for the objects linked to one object and gives a map per row, from field
// name to value. The object is named by its type and by keys and values paired by position; a key
// without a value is sent with an empty one. A refusal by the server is raised as an error, while
// an empty list means that no row was read.
QList<QMap<QString, QString>> clsFile2::linkedRows(const QString& type, const QStringList& keys,
                                                   const QStringList& values, const QString& link,
                                                   const QStringList& fields, QString& rowsetXml) {
    QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">");
    for (const QString& f : fields)
        objects += QLatin1Char('<') + f + QStringLiteral("/>");
    objects += QStringLiteral("</SELECT_FIELDS><IN_OBJECT ID=\"") + zyl::xmlEncode(type) + QStringLiteral("\" TYPE=\"\">");
    for (int i = 0; i < keys.size(); ++i) {
        // The key becomes an element name, where encoding cannot help as it does for a value: a
        // name with a space, for instance, would break the request. So it is checked and refused
        // before it is written.
        if (!zyl::isXmlName(keys.at(i)))
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("\"%1\" is no field name").arg(keys.at(i)));
        objects += QLatin1Char('<') + keys.at(i) + QLatin1Char('>') + zyl::xmlEncode(values.value(i)) +
                   QStringLiteral("</") + keys.at(i) + QLatin1Char('>');
    }
    objects += QStringLiteral("</IN_OBJECT><LINK1 ID=\"") + zyl::xmlEncode(link) + QStringLiteral("\"></LINK1></OBJECTS>");
    QString code, text;
    rowsetXml = send(QStringLiteral("SelkoQueryLinks"), objects, QString(), code, text);
    // The server's own text is preferred, and the general sentence serves only when the reply
    // brought none.
    if (!clsCommWrapper2::IsSuccessCode(code))
        zyl::vbRaise(zyl::err::UserError, text.isEmpty() ? QStringLiteral("The server refused the request.") : text,
                     QStringLiteral("zylfile2"));
    QList<QMap<QString, QString>> rows;
    zyl::XmlDocument doc;
    if (!doc.loadXML(rowsetXml))
        return rows;
    // The reply is a rowset in which each row is a z:row element and its fields are attributes. A
    // field that is absent from a row is absent from the map, and value() then gives an empty
    // text.
    const zyl::XmlNodeList nodes = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    for (int i = 0; i < nodes.length(); ++i) {
        QMap<QString, QString> row;
        const zyl::XmlNamedNodeMap attributes = nodes.item(i).attributes();
        for (int a = 0; a < attributes.length(); ++a)
            row.insert(attributes.item(a).nodeName(), attributes.item(a).nodeValue());
        rows << row;
    }
    return rows;
}

// Finds the files by type: a document's directly, a file's by way of the documents that hold it,
// and those of another type through its related documents. The result may be empty, which run()
// tells the user.
QList<QMap<QString, QString>> clsFile2::filesOf(const QString& type, const QStringList& keys,
                                                const QStringList& values) {
    QString rowset;
    if (type == QLatin1String("DOC"))
        return linkedRows(type, keys, values, QStringLiteral("RELATED_FILES"), fileFields(), rowset);
    if (type == QLatin1String("FILE")) {
        // The documents that hold the file, then that file among their files.
        const QStringList docFields{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")};
        QList<QMap<QString, QString>> found;
        // The same link name is followed in both directions: from the file to its documents, then
        // from each document to its files. The search ends at the first row whose FILE.FILE_ID
        // equals the one given, so at most one file comes back.
        for (const auto& doc : linkedRows(type, keys, values, QStringLiteral("RELATED_FILES"), docFields, rowset)) {
            for (const auto& file : linkedRows(QStringLiteral("DOC"), docFields, {doc.value(docFields[0]), doc.value(docFields[1])},
                                               QStringLiteral("RELATED_FILES"), fileFields(), rowset))
                if (keys.indexOf(QStringLiteral("FILE.FILE_ID")) >= 0 &&
                    file.value(QStringLiteral("FILE.FILE_ID")) == values.value(keys.indexOf(QStringLiteral("FILE.FILE_ID"))))
                    return {file};
        }
        return found;
    }
    // Another type: the files of its related documents.
    const QStringList docFields{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")};
    // One query finds the documents and one more is sent for each of them, so three documents cost
    // four requests. A file held by two of these documents is in the list twice.
    QList<QMap<QString, QString>> files;
    for (const auto& doc : linkedRows(type, keys, values, QStringLiteral("RELATED_DOC"), docFields, rowset))
        files << linkedRows(QStringLiteral("DOC"), docFields, {doc.value(docFields[0]), doc.value(docFields[1])},
                            QStringLiteral("RELATED_FILES"), fileFields(), rowset);
    return files;
}

// Locks the file for the session's user; a refusal shows the server's text (naming the holder).
bool clsFile2::lock(const QMap<QString, QString>& file) {
    // The builder is used here only for the ConnectInfo block that it writes; the rest of its
    // request is dropped, and the block is set into a request of the form "LockTree" needs.
    clsRequestWrapper builder;
    const QString built = builder.buildrequest(QStringLiteral("LockTree"));
    const qsizetype from = built.indexOf(QLatin1String("<ConnectInfo>"));
    const qsizetype to = built.indexOf(QLatin1String("</ConnectInfo>"));
    // The closing tag is 14 characters long and must be part of the cut: with from 9 and to 40,
    // the 45 characters from 9 to 53 are taken. When either tag is not found, the request goes out
    // without the block.
    const QString connectInfo =
        (from >= 0 && to > from) ? built.mid(from, to + qsizetype(qstrlen("</ConnectInfo>")) - from) : QString();
    // Names the file by id and revision, with today's date in the form MM/dd/yyyy and one level.
    const QString request =
        QStringLiteral("<Request>") + connectInfo + QStringLiteral("<Method><Name>LockTree</Name><_ACTION>LOCK</_ACTION>") +
        QStringLiteral("<OBJECT>FILE</OBJECT><KEY>") + zyl::xmlEncode(file.value(QStringLiteral("FILE.FILE_ID"))) +
        QStringLiteral("</KEY><REVISION>") + zyl::xmlEncode(file.value(QStringLiteral("FILE.REVISION"))) +
        QStringLiteral("</REVISION><DATE>") + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) +
        QStringLiteral("</DATE><LEVELS>1</LEVELS></Method></Request>");
    QString code, text;
    // The reply itself is not needed: the return code decides, and the text serves for the
    // message.
    send(QStringLiteral("LockTree"), request, QString(), code, text);
    if (clsCommWrapper2::IsSuccessCode(code))
        return true;
    message(text.isEmpty() ? QStringLiteral("The file %1 could not be locked.").arg(file.value(QStringLiteral("FILE.FILE_NAME")))
                           : text);
    return false;
}

// The folder of the host's preference, or the default that modFileTransfer chooses, also when
// there is no host. It ends with "/" whatever the preference looked like, because further parts
// are joined straight onto it.
QString clsFile2::editFolder() const {
    const QString preferred = m_host ? zyl::hostWorkDirForEdit(m_host.data()) : QString();
    QString folder = modFileTransfer::editFolderOrDefault(preferred);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Taking a file out and sending it back both get the place from here, so the copy is found again
// in a later run without being recorded anywhere. An empty result means that the id or revision
// cannot form a place, and callers must test for it before joining a name.
QString clsFile2::editCopyFolder(const QMap<QString, QString>& file) const {
    return modFileTransfer::editPlace(editFolder(), file.value(QStringLiteral("FILE.FILE_ID")),
                                      file.value(QStringLiteral("FILE.REVISION")));
}

// Gives the documents in work through which the file may be changed. When there are none it has
// already told the user, so a caller just stops. The query goes by id and revision, so only
// documents that hold this very revision count.
QList<QMap<QString, QString>> clsFile2::documentsInWork(const QMap<QString, QString>& file, const QString& type,
                                                        const QStringList& keys, const QStringList& values) {
    const QStringList docFields{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION"), QStringLiteral("DOC.STATUS")};
    QString rowset;
    const QList<QMap<QString, QString>> holders =
        linkedRows(QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION")},
                   {file.value(QStringLiteral("FILE.FILE_ID")), file.value(QStringLiteral("FILE.REVISION"))},
                   QStringLiteral("RELATED_FILES"), docFields, rowset);
    // A document named by the caller is the one the file is edited through.
    const QString namedKey = type == QLatin1String("DOC") ? values.value(keys.indexOf(QStringLiteral("DOC.DOC_KEY"))) : QString();
    // For a type other than "DOC", or a key that is not among the keys, these stay empty and
    // restrict nothing: value(-1) of a list gives an empty text.
    const QString namedRevision =
        type == QLatin1String("DOC") ? values.value(keys.indexOf(QStringLiteral("DOC.REVISION"))) : QString();
    // Every holder the caller's document allows goes into named, and those with the status
    // "UNDEFINED", which means in work, also into inWork. If D-1 A is released and D-1 B in work,
    // naming D-1 without a revision puts both into named and only B into inWork.
    QList<QMap<QString, QString>> inWork, named;
    for (const auto& doc : holders) {
        if (!namedKey.isEmpty() && (doc.value(docFields[0]) != namedKey ||
                                    (!namedRevision.isEmpty() && doc.value(docFields[1]) != namedRevision)))
            continue;
        named << doc;
        if (doc.value(docFields[2]) == QLatin1String("UNDEFINED")) inWork << doc;
    }
    // The message lists the documents in named, so the user sees which one stands in the way and
    // its status, in small letters as it is inside a sentence.
    if (inWork.isEmpty()) {
        QStringList described;
        for (const auto& doc : named)
            described << QStringLiteral("%1 %2 (%3)").arg(doc.value(docFields[0]), doc.value(docFields[1]),
                                                          modUserText::ValueCaption(docFields[2], doc.value(docFields[2])).toLower());
        message(QStringLiteral("The file %1 is changed only through a document in work, and its document %2 is not in work. "
                               "Check the document out and edit the file of its new revision.")
                    .arg(file.value(QStringLiteral("FILE.FILE_NAME")),
                         described.isEmpty() ? QStringLiteral("(none)") : described.join(QStringLiteral(", "))));
    }
    return inWork;
}

// The copy taken out for editing, sent back as the file's new content through the document.
bool clsFile2::completeEdit(const QMap<QString, QString>& file, const QMap<QString, QString>& document) {
    const QString name = file.value(QStringLiteral("FILE.FILE_NAME"));
    // The copy of this file, from its own place: never that of another file of the same name.
    const QString folder = editCopyFolder(file);
    // Must be built just as run() builds the path for an edit, from the same place and the same
    // stored name, or the edited copy would not be found.
    const QString local = folder + name;
    const QFileInfo info(local);
    // The name comes from the server's row and is joined to a path, so it has to be a plain file
    // name. A missing or unreadable copy is told before anything is sent.
    if (folder.isEmpty() || !modFileTransfer::isPlainFileName(name) || !info.isFile() || !info.isReadable()) {
        message(QStringLiteral("The copy of %1 taken out for editing is not in %2: take the file out again, or unlock it to "
                               "give it back unchanged.")
                    .arg(name, folder.isEmpty() ? editFolder() : folder));
        return false;
    }
    QString error;
    // The content is staged first, and the request then carries only the path that stage() gave.
    // An empty path means failure, with the reason in error.
    const QString staged = modFileTransfer::stage(local, error);
    if (staged.isEmpty()) {
        message(QStringLiteral("The file %1 was not sent to the server: %2").arg(name, error));
        return false;
    }
    // The file is named by its old id and revision, with the staged path as its new content; the
    // parent object is the document in work through which the change is made.
    const QString objects =
        QStringLiteral("<OBJECTS><IN_OBJECT ID=\"FILE\" TYPE=\"\"><FILE.FILE_ID>") +
        zyl::xmlEncode(file.value(QStringLiteral("FILE.FILE_ID"))) + QStringLiteral("</FILE.FILE_ID><FILE.REVISION>") +
        zyl::xmlEncode(file.value(QStringLiteral("FILE.REVISION"))) + QStringLiteral("</FILE.REVISION><FILE.FILE_URL_PATH>") +
        zyl::xmlEncode(staged) + QStringLiteral("</FILE.FILE_URL_PATH></IN_OBJECT><PARENT_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>") +
        zyl::xmlEncode(document.value(QStringLiteral("DOC.DOC_KEY"))) + QStringLiteral("</DOC.DOC_KEY><DOC.REVISION>") +
        zyl::xmlEncode(document.value(QStringLiteral("DOC.REVISION"))) +
        QStringLiteral("</DOC.REVISION></PARENT_OBJECT></OBJECTS>");
    QString code, text;
    const QString reply = send(QStringLiteral("CompleteFileEdit"), objects, QString(), code, text);
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        message(text.isEmpty() ? QStringLiteral("The server did not take the changed file %1.").arg(name)
                               : QStringLiteral("The server did not take the changed file %1: %2").arg(name, text));
        return false;
    }
    // The file as it is now: its new revision.
    m_lastFile = file;
    zyl::XmlDocument doc;
    // Starts from the old row and replaces just the fields that the reply contains, so a reply
    // with only a new revision leaves the name and the id as they were.
    if (doc.loadXML(reply))
        for (const QString& field : fileFields()) {
            const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//") + field);
            if (!node.isNull()) m_lastFile.insert(field, node.text());
        }
    // Sent last, so that a receiver asking GetAttributeValue already gets the new values. The name
    // and path are those of the local copy that was sent.
    emit ProgEvent(QStringLiteral("COMPLETE_EDIT"), m_lastFile.value(QStringLiteral("FILE.FILE_ID")), name, local);
    return true;
}

// The shared course of the public methods. It answers False without a message when the keys or the
// type are empty or the user leaves the list without choosing; refusals and errors are told in a
// message.
bool clsFile2::run(Purpose purpose, const QVariant& keysValue, const QVariant& valuesValue, const QVariant& typeValue) {
    // Cleared before anything else, so that an early return does not leave the attributes of an
    // earlier file to be read.
    m_lastFile.clear();
    try {
        const QStringList keys = file2Texts(keysValue);
        const QStringList values = file2Texts(valuesValue);
        const QString type = zyl::vbText(typeValue);
        if (keys.isEmpty() || type.isEmpty())
            return false;
        const QList<QMap<QString, QString>> files = filesOf(type, keys, values);
        if (files.isEmpty()) {
            // The object as a sentence names it ("item P-1100 B"), never its stored type.
            message(QStringLiteral("No file is attached to %1.").arg(modUserText::ObjectText(type, values)));
            return false;
        }
        QMap<QString, QString> file = files.first();
        if (files.size() > 1) {
            // The user chooses one file from a list of the files.
            QString rowset = QStringLiteral("<DeResult><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
                                            "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
                                            "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">"
                                            "<rs:data>");
            for (const auto& f : files) {
                rowset += QStringLiteral("<z:row");
                for (const QString& field : fileFields())
                    rowset += QLatin1Char(' ') + field + QStringLiteral("=\"") + zyl::xmlEncode(f.value(field)) + QLatin1Char('"');
                rowset += QStringLiteral("/>");
            }
            rowset += QStringLiteral("</rs:data></xml></DeResult>");
            std::shared_ptr<clsListForm> list =
                zyl::createObjectAs<clsListForm>(QStringLiteral("zyllistdlgs.clsListForm"));
            list->setCaption(res(QStringLiteral("LBL_SELECT_FILE")).isEmpty() ? QStringLiteral("Files")
                                                                               : res(QStringLiteral("LBL_SELECT_FILE")));
            // The columns are asked for in the order id, revision, name, and the selection is read
            // by position below, so the two must change together.
            if (!list->Show(rowset, QStringLiteral("FILE"),
                            QStringLiteral("FILE.FILE_ID,FILE.REVISION,FILE.FILE_NAME"), zyl::vbMissing()))
                return false;
            const QVariant chosen = list->arrSelected();
            if (!zyl::IsArray(chosen))
                return false;
            const zyl::VbArray table = zyl::toArray(chosen);
            // The chosen row is the one after the lower bound of the first dimension. With bounds
            // starting at 0, the id is at (1, 0) and the revision at (1, 1).
            const QString id = zyl::vbText(table.at(table.lbound(1) + 1, table.lbound(2)));
            const QString revision = zyl::vbText(table.at(table.lbound(1) + 1, table.lbound(2) + 1));
            bool found = false;
            // The selection gives only id and revision, while the steps below need the whole row
            // with its URL path. Both are compared because two revisions of one file can be
            // listed; of equal rows the first is taken.
            for (const auto& f : files)
                if (!found && f.value(QStringLiteral("FILE.FILE_ID")) == id &&
                    f.value(QStringLiteral("FILE.REVISION")) == revision) {
                    file = f;
                    found = true;
                }
            if (!found)
                return false;
        }
        const QString name = file.value(QStringLiteral("FILE.FILE_NAME"));
        const QString path = file.value(QStringLiteral("FILE.FILE_URL_PATH"));
        // Leaves before the download below, as here the local copy is the source. When several
        // documents are in work, the change goes through the first.
        if (purpose == Purpose::CompleteEdit) {
            const QList<QMap<QString, QString>> documents = documentsInWork(file, type, keys, values);
            return !documents.isEmpty() && completeEdit(file, documents.first());
        }
        // Viewing, marking up and opening use the shared view folder and a copy that is not
        // writable; only an edit changes these three values.
        QString folder = modFileTransfer::viewFolder();
        bool writable = false;
        bool keepCopy = false;
        if (purpose == Purpose::Edit) {
            // Refused before anything is locked: a file of a released document is not changed.
            if (documentsInWork(file, type, keys, values).isEmpty())
                return false;
            // Each file keeps its copy in a place of its own (its id and revision), so two
            // files of one name never share one.
            folder = editCopyFolder(file);
            if (folder.isEmpty()) {
                message(QStringLiteral("The file %1 is not taken out: its id or revision is no plain name.").arg(name));
                return false;
            }
            // The lock comes after the checks that can refuse the edit, so that a refused file is
            // not left locked, and before the download, so that no writable copy is handed out
            // without it.
            if (!lock(file))
                return false;
            writable = true;
            // A copy in that place was taken out before, in this run or an earlier one: the
            // content of a file revision never changes, so the copy is that content or the
            // user's changes of it, and it is kept, never fetched over.
            keepCopy = modFileTransfer::isPlainFileName(name) && QFileInfo(folder + name).isFile();
        }
        QString error;
        // For a kept copy nothing is fetched and the path is simply put together; fetching would
        // replace the user's unsaved-to-server changes. An empty path means that the download
        // failed, with the reason in error.
        const QString local = keepCopy ? folder + name : modFileTransfer::download(path, folder, name, writable, error);
        if (local.isEmpty()) {
            message(error);
            return false;
        }
        // Set before the events, so that a receiver can already ask for the file's attributes.
        m_lastFile = file;
        const QString id = file.value(QStringLiteral("FILE.FILE_ID"));
        // Apart from the browser case, the file is not opened here: the event tells the receiver
        // its id, name and local path, and its first argument says what is wanted.
        switch (purpose) {
        case Purpose::View:
            emit ProgEvent(QStringLiteral("VIEW"), id, name, local);
            break;
        case Purpose::Redline:
            emit ProgEvent(QStringLiteral("VIEW_REDLINE_MARKUP"), id, name, local);
            break;
        case Purpose::Markup:
            emit ProgEvent(QStringLiteral("REDLINE_MARKUP"), id, name, local);
            break;
        // This purpose has already returned above; the case is there so that the switch names it.
        case Purpose::CompleteEdit:
            break;
        case Purpose::Edit:
            emit ProgEvent(QStringLiteral("EDIT"), id, name, local);
            break;
        case Purpose::Browser: {
            QString why;
            // The document is about to be handed to the desktop to open, so its kind is checked
            // first, and a refusal gives the user the reason from why.
            if (!modFileTransfer::isOpenableDocument(local, &why)) {
                message(QStringLiteral("%1 is not opened: %2.").arg(name, why));
                return false;
            }
            zyl::dialogs().openDocument(QUrl::fromLocalFile(local));
            break;
        }
        }
        return true;
    } catch (const zyl::VbError& e) {
        // Catches what send(), linkedRows() and the helpers raise as VbError, so callers of the
        // public methods get False instead of that exception.
        message(e.description());
        return false;
    }
}

// Only the keys, the values and the type count; the unnamed arguments are accepted and ignored,
// here and in the methods below.
bool clsFile2::ViewFileDlg(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type,
                           const QVariant&, const QVariant&) {
    return run(Purpose::View, keys, values, type);
}

bool clsFile2::RedlineFileDlg(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type,
                              const QVariant&, const QVariant&) {
    return run(Purpose::Redline, keys, values, type);
}

bool clsFile2::EditFileDlg(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type,
                           const QVariant&, const QVariant&) {
    return run(Purpose::Edit, keys, values, type);
}

// Does the same as ViewFileDlg, down to the "VIEW" event.
bool clsFile2::ViewFileInJvueDlg(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type,
                                 const QVariant&, const QVariant&) {
    return run(Purpose::View, keys, values, type);
}

bool clsFile2::Edit(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type) {
    return run(Purpose::Edit, keys, values, type);
}

bool clsFile2::ViewInBrowser(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type) {
    return run(Purpose::Browser, keys, values, type);
}

bool clsFile2::ViewWithRedline(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type,
                               const QVariant&, const QVariant&) {
    return run(Purpose::Redline, keys, values, type);
}

// Opens no browser itself: it sends the "REDLINE_MARKUP" event, whereas the two redline viewing
// methods send "VIEW_REDLINE_MARKUP".
bool clsFile2::RedlineInBrowser(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type,
                                const QVariant&, const QVariant&) {
    return run(Purpose::Markup, keys, values, type);
}

bool clsFile2::CompleteEdit(const QVariant& keys, const QVariant& values, const QVariant&, const QVariant& type) {
    return run(Purpose::CompleteEdit, keys, values, type);
}

// Takes the qualified name, such as "FILE.FILE_NAME". The text is empty for an unknown name and as
// long as no file has been handled.
QString clsFile2::GetAttributeValue(const QString& name) const {
    return m_lastFile.value(name);
}

}  // namespace zylfile2
