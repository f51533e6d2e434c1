/*
 * Keeps one list of editor component identifiers for the whole process, which registering,
 * unregistering and the membership test share. Creating a component does not consult that list, so
 * a caller that needs the restriction must ask isEditorComponent first.
 */
#include "modAttrsControl.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

#include <QStringList>

Q_LOGGING_CATEGORY(lcAttrs, "zyl.attrs", QtWarningMsg)

namespace modAttrsControl {

namespace {
// Built on first use and returned by reference, so changes made through it last.
QStringList& editorComponents() {
    static QStringList ids{QStringLiteral("zylwfmaxduration.Iclsmaxduration"), QStringLiteral("zylerp.iclserp"),
                           QStringLiteral("zylmodspace.clsRun")};
    return ids;
}
}  // namespace

void registerEditorComponent(const QString& progId) {
    // The test ignores case, so registering "ZYLERP.IclsErp" adds nothing beside the built-in
    // "zylerp.iclserp".
    if (!isEditorComponent(progId)) editorComponents() << progId;
}

void unregisterEditorComponent(const QString& progId) {
    // Built-in entries can be removed too; an unknown identifier changes nothing.
    editorComponents().removeIf([&](const QString& id) { return id.compare(progId, Qt::CaseInsensitive) == 0; });
}

bool isEditorComponent(const QString& progId) {
    return editorComponents().contains(progId, Qt::CaseInsensitive);
}

std::shared_ptr<QObject> myCreateObject(const QString& strClassName) {
    try {
        std::shared_ptr<QObject> object = zyl::CreateObject(strClassName);
        // A null result falls through to the same message as an exception, but only the exception
        // is logged.
        if (object) return object;
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "modAttrsControl:myCreateObject", QStringLiteral("component ") + strClassName);
    }
    zyl::MsgBox(QStringLiteral("Error in: zylAttrsControl\r\nUnable to Create Component: (strClassName=") +
                    strClassName + QLatin1Char(')'),
                zyl::vb::Critical | zyl::vb::OKOnly, QStringLiteral("ZYL Client - Error"));
    return nullptr;
}

}  // namespace modAttrsControl
