/*
 * Fetches an object's file through the file component and opens the copy with the desktop's
 * program. Edit and View both end in run, which sorts the arguments, calls the file component's
 * dialog and then looks at m_fetchedFile. That member is filled by onProgEvent while the dialog
 * call is running, so the signal must be connected before the call and the members cleared before
 * that. An edited file is also entered in the host's list of edited files.
 */
#include "clsFuncToolkit.h"
#include "IHostedComponent.h"
#include "IHostServices.h"
#include "zylfunctoolkit.h"

#include "modFileTransfer.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "IEditedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

void registerZylFuncToolkitComponent() {
    zyl::registerComponent(QStringLiteral("zylfunctoolkit.iclsfunctoolkit"), [] {
        return std::static_pointer_cast<QObject>(std::make_shared<zylfunctoolkit::clsFuncToolkit>());
    });
}

namespace zylfunctoolkit {

bool clsFuncToolkit::Edit(const QVariant& first, const QVariant& second, const QVariant& third) {
    return run(true, first, second, third);
}

bool clsFuncToolkit::View(const QVariant& first, const QVariant& second, const QVariant& third) {
    return run(false, first, second, third);
}

// Keeps the path and id from a "VIEW" or "EDIT" report and ignores other actions. If several
// arrive during one call, the last one counts.
void clsFuncToolkit::onProgEvent(const QString& strAction, const QString& strFileId, const QString&,
                                 const QString& strPath) {
    if (strAction == QLatin1String("VIEW") || strAction == QLatin1String("EDIT")) {
        m_fetchedFile = strPath;
        m_fetchedId = strFileId;
    }
}

bool clsFuncToolkit::run(bool edit, const QVariant& first, const QVariant& second, const QVariant& third) {
    // Cleared first, because run takes a filled m_fetchedFile as proof that this call fetched
    // something.
    m_lastOpened.clear();
    m_fetchedFile.clear();
    m_fetchedId.clear();
    // The type is the argument that is a text; the arrays come in their order.
    QString type;
    QList<QVariant> arrays;
    for (const QVariant& v : {first, second, third}) {
        if (zyl::IsArray(v))
            arrays << v;
        else
            type = zyl::vbText(v);
    }
    // Two arrays among three arguments leave exactly one for the type, so this test covers a
    // missing array, a third array and an empty type alike.
    if (arrays.size() != 2 || type.isEmpty())
        zyl::vbRaise(zyl::err::InvalidProcedureCall,
                     QStringLiteral("Invalid procedure call or argument (the kit takes key names, key values and a type)"),
                     QStringLiteral("zylfunctoolkit"));
    // The originating application travels with the keys; it is not a key of the object.
    const zyl::VbArray names = zyl::toArray(arrays.at(0));
    const zyl::VbArray values = zyl::toArray(arrays.at(1));
    QVariantList keyNames, keyValues;
    for (int i = names.lbound(); i <= names.ubound(); ++i) {
        const QString name = zyl::vbText(names.at(i));
        if (name.endsWith(QLatin1String(".ORIGINATING_APP")))
            continue;
        keyNames << name;
        // Values are paired with names by their distance from the lower bound, not by equal index:
        // names 0 to 2 and values 1 to 3 pair index 2 with index 3. Skipped names still advance i,
        // which keeps the later pairs aligned. A name without a value gets an empty string.
        const int j = values.lbound() + (i - names.lbound());
        keyValues << (j <= values.ubound() ? values.at(j) : QVariant(QString()));
    }
    std::shared_ptr<QObject> file = zyl::CreateObject(QStringLiteral("zylfile2.iclsfile"));
    QObject* caller = m_calling.data();
    // Without a calling object the file component is used without Host and Comm being handed over.
    if (caller) {
        zyl::handHostAndComm(file.get(), zyl::PluginCaller(caller).host(),
                             zyl::toObject(zyl::GetProperty(caller, QStringLiteral("Comm"))));
    }
    connect(file.get(), SIGNAL(ProgEvent(QString, QString, QString, QString)), this,
            SLOT(onProgEvent(QString, QString, QString, QString)));
    // The route depends on the type alone: "DOC" goes by "FILE", other types by "DOC".
    const QString route = type == QLatin1String("DOC") ? QStringLiteral("FILE") : QStringLiteral("DOC");
    zyl::CallByName(file.get(), edit ? QStringLiteral("EditFileDlg") : QStringLiteral("ViewFileDlg"),
                    QVariantList{zyl::vbArray(zyl::VbArray::fromList(keyNames)),
                                 zyl::vbArray(zyl::VbArray::fromList(keyValues)), 0, type, route, QStringLiteral("BP")});
    // Ends the reports here, so that a later event of the file component cannot change the members
    // behind the checks below.
    disconnect(file.get(), nullptr, this, nullptr);
    if (m_fetchedFile.isEmpty())
        return false;
    // The file is entered as edited before it is known whether it can be opened, because it has
    // been taken out either way. Exists is asked first so that the same id is not added twice.
    if (edit && caller) {
        const QVariant edited = zyl::vbObject(zyl::hostEditedFiles(zyl::PluginCaller(caller).host()));
        if (zyl::toObject(edited)) {
            IEditedFiles& files = zyl::editedFilesOf(edited);
            if (!files.Exists(m_fetchedId)) files.Add(m_fetchedId);
        }
    }
    QString why;
    // A refused kind of file is not handed to the desktop; the message gives its name and the
    // reason from the check.
    if (!modFileTransfer::isOpenableDocument(m_fetchedFile, &why)) {
        zyl::MsgBox(QStringLiteral("%1 is not opened: %2.").arg(QFileInfo(m_fetchedFile).fileName(), why),
                    zyl::vb::Exclamation);
        return false;
    }
    m_lastOpened = m_fetchedFile;
    if (zyl::dialogs().openDocument(QUrl::fromLocalFile(m_fetchedFile))) return true;
    // The desktop has no program for the file: the user is told where the copy is.
    zyl::MsgBox(QStringLiteral("No program of the desktop opens %1. The copy%2 is %3.")
                    .arg(QFileInfo(m_fetchedFile).fileName(), edit ? QStringLiteral(" taken out for editing") : QString(),
                         QDir::toNativeSeparators(m_fetchedFile)),
                zyl::vb::Exclamation);
    return false;
}

}  // namespace zylfunctoolkit
