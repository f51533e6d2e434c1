#include "modGeneral.h"

#include "clsConnection.h"

#include "clsResWrapper.h"

#include "Logging.h"
#include "Variant.h"

namespace zylprint {

Q_LOGGING_CATEGORY(lcPrint, "zyl.print", QtWarningMsg)

namespace modGeneral {

QString GetProjectHeaderText() {
    try {
        clsResWrapper res;
        clsConnection connection;
        QString project;
        const QVariant pairs = connection.GetConnectData();
        if (zyl::IsArray(pairs)) {
            const zyl::VbArray array = zyl::toArray(pairs);
            for (int i = array.lbound(2); i <= array.ubound(2); ++i)
                if (zyl::vbText(array.at(0, i)) == QLatin1String("PROJECT_NAME")) {
                    project = zyl::vbText(array.at(1, i));
                    break;
                }
        }
        if (zyl::Trim(project).isEmpty()) project = res.strResString(QStringLiteral("LBL_ALL_PROJECTS"));
        // Deviation: a blank after the colon ("Project: Pump line"), as the page header reads
        // everywhere else; without it the caption and the name ran into one word.
        return QStringLiteral("  ") + res.strResString(QStringLiteral("LBL_PROJECT")) + QStringLiteral(": ") + project;
    } catch (...) {
        zyl::logSkippedStep(lcPrint(), "modGeneral:GetProjectHeaderText", QStringLiteral("the project line"));
        return QString();
    }
}

}  // namespace modGeneral
}  // namespace zylprint
