// ctlWorkspace: whether a drop on the main pane would be accepted. The main pane asks on
// every drag-over event; the answer only allows or forbids the drop effect. The check makes
// no server request and reads no file but the one dragged.

#include "ctlWorkspace.h"
#include "IHostServices.h"

#include "cKeysValues.h"
#include "ctlMainPane.h"

#include "IAuthorization.h"
#include "ModGeneral.h"
#include "clsCbarsWrapper.h"
#include "clsClipboard.h"
#include "clsXmlWrapper.h"
#include "modOleDragDrop.h"

#include "Clipboard.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexDataObject.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNodeList.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace zylsp {

namespace {

enum class DropAuthCall { Pair, Object, General };

struct DropRule {
    const char* target;
    const char* dragged;
    DropAuthCall call;
    const char* action;
    const char* projectAction;
};

// The pairs a drop may link: target type, dragged type, the authorization call and its
// action, and the action of the project rule.
const DropRule kDropRules[] = {
    {"DOC", "DOC", DropAuthCall::Object, "LINK_TO_CHILD", "LINK_TO_CHILD"},
    {"DOC", "ITEM", DropAuthCall::Pair, "LINK_ITEM_TO_OBJ", "LINK_TO_ITEM"},
    {"DOC", "FORMULA", DropAuthCall::Pair, "LINK_TO_FORMULA", "LINK_TO_FORMULA"},
    {"DOC", "MATERIAL", DropAuthCall::Pair, "LINK_TO_MATERIAL", "LINK_TO_MATERIAL"},
    {"DOC", "FOLDER", DropAuthCall::Pair, "LINK_TO_ITEM", "LINK_TO_ITEM"},
    {"ITEM", "DOC", DropAuthCall::Pair, "LINK_ITEM_TO_OBJ", "LINK_ITEM_TO_OBJ"},
    {"ITEM", "MATERIAL", DropAuthCall::Pair, "LINK_TO_MATERIAL", "LINK_TO_MATERIAL"},
    {"ITEM", "ITEM", DropAuthCall::Object, "LINK_TO_CHILD", "LINK_TO_CHILD"},
    {"ITEM", "FOLDER", DropAuthCall::Pair, "LINK_ITEM_TO_OBJ", "LINK_ITEM_TO_OBJ"},
    {"ITEM", "MANUFACTURERS", DropAuthCall::Pair, "LINK_SOURCE_MANUFACTURER", "LINK_SOURCE_MANUFACTURER"},
    {"ITEM", "SUPPLIER", DropAuthCall::Pair, "LINK_SOURCE_SUPPLIER", "LINK_SOURCE_SUPPLIER"},
    {"ITEM", "SUB_CONTRACTOR", DropAuthCall::Pair, "LINK_SOURCE_SUB_CONTRACTOR", "LINK_SOURCE_SUB_CONTRACTOR"},
    {"ITEM", "CUSTOMER", DropAuthCall::Pair, "LINK_SOURCE_CUSTOMER", "LINK_SOURCE_CUSTOMER"},
    {"EO", "EO", DropAuthCall::General, "LINK_TO_CHILD", "LINK_TO_CHILD"},
    {"EO", "ITEM", DropAuthCall::General, "LINK_ITEM_TO_EO", "LINK_ITEM_TO_EO"},
    {"EO", "FORMULA", DropAuthCall::General, "LINK_ITEM_TO_EO", "LINK_ITEM_TO_EO"},
    {"EO", "MATERIAL", DropAuthCall::General, "LINK_ITEM_TO_EO", "LINK_ITEM_TO_EO"},
    {"EO", "DOC", DropAuthCall::General, "LINK_DOC_TO_EO", "LINK_DOC_TO_EO"},
    {"FOLDER", "FOLDER", DropAuthCall::Object, "LINK_TO_CHILD", "LINK_TO_CHILD"},
    {"FOLDER", "ITEM", DropAuthCall::Pair, "LINK_TO_ITEM", "LINK_TO_ITEM"},
    {"FOLDER", "FORMULA", DropAuthCall::Pair, "LINK_TO_FORMULA", "LINK_TO_FORMULA"},
    {"FOLDER", "MATERIAL", DropAuthCall::Pair, "LINK_TO_MATERIAL", "LINK_TO_MATERIAL"},
    {"FOLDER", "DOC", DropAuthCall::Pair, "LINK_SOURCE_DOC", "LINK_TO_DOC"},
    {"FORMULA", "DOC", DropAuthCall::Pair, "LINK_TO_DOC", "LINK_TO_DOC"},
    {"FORMULA", "MATERIAL", DropAuthCall::Pair, "LINK_TO_MATERIAL", "LINK_TO_MATERIAL"},
    {"FORMULA", "FORMULA", DropAuthCall::Object, "LINK_TO_CHILD", "LINK_TO_CHILD"},
    {"FORMULA", "FOLDER", DropAuthCall::Pair, "LINK_TO_DOC", "LINK_TO_DOC"},
    {"FORMULA", "MANUFACTURERS", DropAuthCall::Pair, "LINK_SOURCE_MANUFACTURER", "LINK_SOURCE_MANUFACTURER"},
    {"FORMULA", "SUPPLIER", DropAuthCall::Pair, "LINK_SOURCE_SUPPLIER", "LINK_SOURCE_SUPPLIER"},
    {"FORMULA", "SUB_CONTRACTOR", DropAuthCall::Pair, "LINK_SOURCE_SUB_CONTRACTOR", "LINK_SOURCE_SUB_CONTRACTOR"},
    {"FORMULA", "CUSTOMER", DropAuthCall::Pair, "LINK_SOURCE_CUSTOMER", "LINK_SOURCE_CUSTOMER"},
    {"MATERIAL", "DOC", DropAuthCall::Pair, "LINK_TO_DOC", "LINK_TO_DOC"},
    {"MATERIAL", "FOLDER", DropAuthCall::Pair, "LINK_TO_DOC", "LINK_TO_DOC"},
    {"MATERIAL", "MANUFACTURERS", DropAuthCall::Pair, "LINK_SOURCE_MANUFACTURER", "LINK_SOURCE_MANUFACTURER"},
    {"MATERIAL", "SUPPLIER", DropAuthCall::Pair, "LINK_SOURCE_SUPPLIER", "LINK_SOURCE_SUPPLIER"},
};

const DropRule* dropRuleFor(const QString& target, const QString& dragged) {
    for (const DropRule& rule : kDropRules)
        if (target == QLatin1String(rule.target) && dragged == QLatin1String(rule.dragged)) return &rule;
    return nullptr;
}

const QMimeData* dropCheckMimeOf(QObject* data) {
    if (auto* flex = qobject_cast<zyl::FlexDataObject*>(data)) return flex->mimeData();
    return qobject_cast<QMimeData*>(data);
}

const zyl::FlexGridModel* dropCheckGridOf(QObject* tree) {
    if (auto* grid = qobject_cast<zyl::FlexGrid*>(tree)) return grid->model();
    return qobject_cast<zyl::FlexGridModel*>(tree);
}

// The local files of a drag's file list.
QStringList dropCheckFilesOf(const QMimeData* mime) {
    QStringList files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

}  // namespace

// Deviations, both to keep a drop from linking what the user did not drag or may not link:
// - The payload is read from the drag's own data, never from the clipboard: data that
//   carries neither the object payload nor a file list (unrelated text, say) is refused,
//   whatever objects the clipboard holds from an earlier copy.
// - Several dragged objects are checked like one (the first object for the row rules), and
//   the pair table, the authorization call and the project rule apply to every dragged
//   type; a current project is still required for them, as before.
bool ctlWorkspace::DroppedDataIsValid(QObject* Data, QObject* TreeExplorer, qint32 iRow) {
    try {
        const QMimeData* mime = dropCheckMimeOf(Data);
        const zyl::FlexGridModel* grid = dropCheckGridOf(TreeExplorer);
        if (!mime || !grid) return false;
        const QString target = SpaceObject();
        const bool projectSet = !ProjectID().trimmed().isEmpty();
        const bool attachedSpace = m_strSpaceType.contains(QLatin1String("ATTACHED"));
        const int rows = grid->Rows();

        // 1-3: what is dragged.
        quint16 format = 0;
        const bool known = modOleDragDrop::GetDraggedFormat(mime, format);
        const bool files = known && format == quint16(zyl::cf::FileList);
        QString payload;
        QString draggedType;
        QString draggedStatus;
        bool multi = false;
        if (!files) {
            if (!zyl::Clipboard::hasFormat(mime, zyl::Clipboard::registerFormat(QStringLiteral("ZYL_CLIPBOARD"))))
                return false;
            clsClipboard clipboard;
            QString formatName;
            if (!clipboard.GetClipboardFormat(formatName, mime)) return false;
            multi = formatName.contains(QLatin1String("_MULTI"));
            if (multi && !attachedSpace && !projectSet) return false;
            clipboard.GetClipboardObjects(payload, formatName, mime);
            clipboard.ParseFormatName(QString(), formatName, draggedType, draggedStatus);
        }

        if (!files && !payload.isEmpty()) {
            // 5: text after the last element is dropped.
            while (!payload.endsWith(QLatin1Char('>')) && payload.size() > 1) payload.chop(1);
            // 6: the first object, and the types of all of them.
            clsXmlWrapper doc;
            QString errText;
            if (!doc.loadXml(QStringLiteral("<x>") + payload + QStringLiteral("</x>"), errText)) return false;
            const zyl::XmlNodeList objects = doc.selectNodes(QStringLiteral("/x/ZYL_PDM_OBJECT"));
            if (objects.length() == 0) return false;
            QVariant keyNames, keyNames2, keyValues, fieldNames, fieldValues;
            modOleDragDrop::GetObjectWithFieldsFromXML(objects.item(0).xml(), keyNames, keyNames2, keyValues,
                                                       fieldNames, fieldValues, draggedType);
            if (!zyl::IsArray(keyNames) || !zyl::IsArray(keyValues)) return false;
            QStringList draggedTypes{draggedType};
            if (multi) {
                for (int i = 1; i < objects.length(); ++i) {
                    const zyl::XmlNode type = objects.item(i).selectSingleNode(QStringLiteral("OBJECT_TYPE"));
                    if (type.isNull()) return false;
                    const QString t = type.attributes().item(0).text();
                    if (!draggedTypes.contains(t)) draggedTypes << t;
                }
            }

            // 7-10: where the pointer is.
            if (m_strMainType == QLatin1String("STRUCTURE") && rows > 1 && iRow <= 0) return false;
            if (iRow <= 0 && draggedType != target) return false;
            if (iRow <= 0 && rows <= 1 && draggedType == target) return true;
            if (draggedType == QLatin1String("EO") && target != QLatin1String("EO")) return false;

            // 11: an object is not dropped on itself.
            const QVariant targetKeys = getKeysForObject(target);
            const QVariant rowValues = getValuesFromTree(targetKeys);
            if (zyl::IsArray(keyValues) && zyl::IsArray(rowValues) && draggedType == target) {
                const zyl::VbArray a = zyl::toArray(rowValues);
                const zyl::VbArray b = zyl::toArray(keyValues);
                if (zyl::vbText(a.at(a.lbound())) == zyl::vbText(b.at(b.lbound()))) return false;
            }

            // Deviation: an object (a partner excepted) is not linked from a row whose
            // revision is not in work: the server refuses it after the link dialog, so the
            // drop is refused over that row.
            if (iRow >= 1 && partnerToolFor(draggedType).isEmpty() && !rowTakesNoNewLinks().isEmpty()) return false;

            // 12-18: the target row's state.
            QString lookup;
            QString targetStatus;
            if (iRow >= 1)
                targetStatus = m_mainPane->getValueFromMainTreeByKey(target + QStringLiteral(".STATUS"), lookup);
            QString response;
            if (attachedSpace)
                response = m_mainPane->getValueFromMainTreeByKey(target + QStringLiteral(".RESPONSE"), lookup);
            if (attachedSpace && iRow == -1) return false;
            if (iRow <= 0 && keysValuesList()->IsExist(keyNames, keyValues)) return false;
            if (m_strMainType == QLatin1String("COLLECTION") && rows > 1 && iRow <= 0) return !attachedSpace;
            if (zyl::IsArray(fieldValues)) {
                const zyl::VbArray names = zyl::toArray(fieldNames);
                const zyl::VbArray values = zyl::toArray(fieldValues);
                for (int i = names.lbound(); i <= names.ubound(); ++i)
                    if (zyl::vbText(names.at(i)) == target + QStringLiteral(".STATUS"))
                        draggedStatus = zyl::vbText(values.at(i));
            }
            if (attachedSpace && !response.isEmpty()) return false;

            // 19: the project restriction of the command bars.
            auto* cbars = static_cast<clsCbarsWrapper*>(cbarsWrapper());
            cbars->setNoneProject(!projectSet);
            cbars->setDisableNoneProject(m_strDisableNoneProject);

            // 20: the pair table and the user's rights, for every dragged type.
            auto* auth = qobject_cast<IAuthorization*>(zyl::hostAuth(requiredHost()));
            if (!auth) return false;
            const QString userType = UserType();
            for (const QString& type : draggedTypes) {
                const DropRule* rule = dropRuleFor(target, type);
                if (!rule) return false;
                const QString action = QLatin1String(rule->action);
                bool allowed = false;
                switch (rule->call) {
                case DropAuthCall::Pair:
                    allowed = auth->IAuthorization_IAuthorizeByPairOfObjects(userType, action, target, targetStatus,
                                                                             draggedStatus, lookup);
                    break;
                case DropAuthCall::Object:
                    allowed = auth->IAuthorization_IAuthorizeByObject(userType, action, target, lookup, targetStatus);
                    break;
                case DropAuthCall::General:
                    allowed = auth->IAuthorization_Authorize(userType, action, lookup, target, targetStatus,
                                                             zyl::vbMissing(), zyl::vbMissing(), zyl::vbMissing(),
                                                             zyl::vbMissing(), zyl::vbMissing());
                    break;
                }
                if (!allowed || !cbars->AuthorizeByProject(QLatin1String(rule->projectAction))) return false;
            }
            return true;
        }

        // F1-F11: files dragged (or an object drag without objects).
        if (!projectSet) return false;
        QString lookup;
        QString response;
        if (attachedSpace)
            response = m_mainPane->getValueFromMainTreeByKey(target + QStringLiteral(".RESPONSE"), lookup);
        if (attachedSpace && !response.isEmpty()) return false;
        if (target != QLatin1String("DOC") && grid->Row() < 1) return false;
        if (target == QLatin1String("EO")) return false;
        if (rows > 1 && iRow == 0) return false;
        if (!zyl::Clipboard::hasFormat(mime, zyl::cf::FileList)) return false;
        const QStringList dropped = dropCheckFilesOf(mime);
        if (dropped.size() != 1) return false;
        if (!QFileInfo(dropped.first()).isFile()) return false;
        if (rows > 1 && iRow <= 0 && m_strMainType == QLatin1String("STRUCTURE")) return false;
        if (rows > 1 && iRow >= 1) {
            const QString targetStatus =
                m_mainPane->getValueFromMainTreeByKey(target + QStringLiteral(".STATUS"), lookup);
            auto* auth = qobject_cast<IAuthorization*>(zyl::hostAuth(requiredHost()));
            if (!auth) return false;
            auto* cbars = static_cast<clsCbarsWrapper*>(cbarsWrapper());
            return auth->IAuthorization_IAuthorizeByObject(UserType(), QStringLiteral("LINK_TO_DATASET"), target, lookup,
                                                           targetStatus) &&
                   cbars->AuthorizeByProject(QStringLiteral("LINK_TO_DATASET"));
        }
        return true;
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        return false;
    }
}

}  // namespace zylsp
