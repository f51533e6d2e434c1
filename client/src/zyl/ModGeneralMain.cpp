/*
 * Ticks menu entries, supplies pictures, sets the pointer and drawing lock of the main window, and
 * handles small file and XML look-ups. The functions keep no state of their own: those that act on
 * the main window ask modGlobals for it at each call and allow for its absence.
 */
#include "ModGeneralMain.h"

#include "FrmMain.h"
#include "MainFrame.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "ICommandBars.h"

#include "Logging.h"
#include "VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPixmap>

namespace ModGeneral {

void SetToolsChecked(QObject* bars, const QString& key, qint16& state) {
    auto* control = qobject_cast<IActiveToolBars*>(bars);
    if (!control) throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
    // Bars and tools are numbered from 1, so both loops run up to and including Count().
    IActiveTools* menus = control->toolBar(1)->barTools();
    for (int position = 1; position <= menus->Count(); ++position) {
        IActiveTool* menu = menus->tool(position);
        if (menu->Type() != cbars::TypeMenu) continue;
        IActiveTools* entries = menu->menuTools();
        for (int entry = 1; entry <= entries->Count(); ++entry) {
            IActiveTool* tool = entries->tool(entry);
            if (tool->ID() == key) tool->setState(state);
        }
    }
}

}  // namespace ModGeneral

// ---- General routines of the program ---------------------------------------------------

namespace ModGeneral {

QPixmap ShownPicture(clsSharedRes& res, const QString& key, const char* place) {
    try {
        return res.ipicResBitmap(key).value<QPixmap>();
    } catch (const zyl::VbError& error) {
        // Only this error number is absorbed; the bare throw passes any other VbError on
        // unchanged.
        if (error.number() != zyl::err::InvalidPicture) throw;
        zyl::logSkippedStep(zyl::lcCore(), place, QStringLiteral("the picture ") + key, error);
        return QPixmap();
    }
}

QString GetResFilePath() { return modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"); }

void SetMainWindowPointer(const QVariant& pointer) {
    // The cast also yields null when no main window exists; the pointer is then set directly, with
    // every non-zero number turned into 11, so 5 gives 11.
    if (auto* window = qobject_cast<FrmMain*>(modGlobals::MainWindow())) window->ChangeMouse(pointer);
    else SetMousePointer(pointer.toInt() == 0 ? 0 : 11);
}

void LockWindow(qint64& hWnd) {
    Q_UNUSED(hWnd);
    if (QWidget* window = modGlobals::MainWindow()) LockWindowUpdates(window);
}

void UnlockWindow() { UnlockWindowUpdates(); }

bool DeleteFiles(const QString& strPattern) {
    const QFileInfo pattern(strPattern);
    QString filter = pattern.fileName();
    // "*.*" matches every file, also those without a dot, as the pattern does on Windows.
    if (filter == QLatin1String("*.*")) filter = QStringLiteral("*");
    const QDir folder(pattern.path());
    bool ok = true;
    // The list is complete before the first removal, and a failed removal does not end the loop,
    // so the remaining files are still tried.
    for (const QFileInfo& file : folder.entryInfoList({filter}, QDir::Files | QDir::Hidden | QDir::System))
        if (!QFile::remove(file.absoluteFilePath())) ok = false;
    return ok;
}

QString GetFileExtension(const QString& strFile) {
    const qsizetype dot = strFile.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "gz".
    return dot < 0 ? strFile : strFile.mid(dot + 1);
}

QString GetNodeText(const clsXmlWrapper& xml, const QString& xpath) {
    const zyl::XmlNode node = xml.selectSingleNode(xpath);
    return node.isNull() ? QString() : node.text();
}

}  // namespace ModGeneral
