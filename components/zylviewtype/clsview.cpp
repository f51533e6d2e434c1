#include "clsview.h"

#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Logging.h"
#include "VbError.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"

#include <QFile>

clsview::clsview(QObject* parent) : QObject(parent) {}

void clsview::updateUserViewsList() {
    const QString source = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylviews.xml");
    const QString target = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylUserViews.xml");
    clsXmlWrapper list;
    QString errText;
    list.loadXml(QStringLiteral("<USER_VIEWS/>"), errText);
    zyl::XmlNode root = list.getRootNode();
    clsXmlWrapper views;
    if (QFile::exists(source) && views.loadFile(source, errText)) {
        const zyl::XmlNodeList nodes = views.selectNodes(QStringLiteral("/VIEWS/VIEW"));
        const int count = std::min<int>(nodes.length(), MaxViews);
        for (int i = 0; i < count; ++i) {
            const zyl::XmlNode view = nodes.item(i);
            zyl::XmlNode entry = list.createElement(QStringLiteral("VIEW"));
            entry.setAttribute(QStringLiteral("NAME"), view.getAttribute(QStringLiteral("NAME")));
            entry.setAttribute(QStringLiteral("TYPE"), view.getAttribute(QStringLiteral("TYPE")));
            root.appendChild(entry);
        }
    } else if (QFile::exists(source)) {
        zyl::logSkippedStep(zyl::lcCore(), "clsview:updateUserViewsList", QStringLiteral("the views file: ") + errText);
    }
    try {
        list.saveFile(target);
    } catch (const zyl::VbError& error) {
        throw zyl::VbError(75, QStringLiteral("Path/File access error: ") + error.description());
    }
}
