/*
 * Puts together the XML requests behind the task-action dialogs, runs the list dialog and reads a
 * column out of a rowset reply. Each builder writes its OBJECTS text, one of them PARAMS as well,
 * and hands it to a fresh clsRequestWrapper, whose buildrequest gives the finished request.
 * BrowseList takes such a request or a reply and returns the user's choice, while RowsetColumn
 * works on a reply alone. The functions share no state of their own, so they can be called in any
 * order.
 */
#include "modTaskDialogs.h"

#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsListDlgsWrapper.h"
#include "clsRequestWrapper.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"
#include "modTaskList.h"
#include "xml/Xml.h"

namespace modTaskDialogs {

// The field names become element names and are not encoded, so they must be valid XML names:
// "USER_NAME" gives <USERS.USER_NAME/>. The project is element text and is encoded.
QString AuthorizedUsersRequest(const QStringList& fields, const QString& project) {
    QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">");
    for (const QString& field : fields) objects += QStringLiteral("<USERS.") + field + QStringLiteral("/>");
    objects += QStringLiteral("</SELECT_FIELDS></OBJECTS>");
    const QString params = QStringLiteral("<PARAMS><minAuthorizationLevel>DESIGNER</minAuthorizationLevel><projectID>") +
                           zyl::xmlEncode(project) +
                           QStringLiteral("</projectID><addAdministrator>Yes</addAdministrator></PARAMS>");
    clsRequestWrapper request;
    request.setobjects(objects);
    request.setparams(params);
    return request.buildrequest(QStringLiteral("AuthorizedUsers"));
}

QString UserByGroupRequest(const QStringList& fields, const QString& group) {
    QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">");
    // No prefix is added here, unlike in AuthorizedUsersRequest, so the caller passes the whole
    // name, such as "USERS.USER_NAME".
    for (const QString& field : fields) objects += QLatin1Char('<') + field + QStringLiteral("></") + field + QLatin1Char('>');
    objects += QStringLiteral("</SELECT_FIELDS><IN_OBJECT ID=\"GROUPS\" TYPE=\"\"><GROUPS.GROUP_NAME>") + zyl::xmlEncode(group) +
               QStringLiteral("</GROUPS.GROUP_NAME></IN_OBJECT><LINK1 ID=\"RELATED_USERS\"></LINK1></OBJECTS>");
    clsRequestWrapper request;
    request.setobjects(objects);
    return request.buildrequest(QStringLiteral("UserByGroup"));
}

namespace {

QString orderStepsRequest(const QString& method, const QString& eoId) {
    const QString objects = QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(eoId) +
                            QStringLiteral("</EO.EO_ID></IN_OBJECT><OUT_OBJECT ID='EO_ROUTE_STEP'/></OBJECTS>");
    clsRequestWrapper request;
    request.setobjects(objects);
    return request.buildrequest(method);
}

}  // namespace

QString ResumeStepsRequest(const QString& eoId) { return orderStepsRequest(QStringLiteral("QueryResumeSteps"), eoId); }

QString RouteStepsRequest(const QString& eoId) { return orderStepsRequest(QStringLiteral("QueryRouteSteps"), eoId); }

QString ListFilePath() { return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("ZYLLIST.xml"); }

QString BrowseList(const QString& requestOrResponse, const QString& objectName, const QString& columns,
                   const QString& caption, bool setWithChecked) {
    try {
        clsListDlgsWrapper list;
        list.Init(QString(), QString());
        // The flag acts when it is true, and then it switches the option off; false leaves the
        // dialog's own setting alone.
        if (setWithChecked) list.setWithChecked(false);
        list.setCaption(caption);
        if (!list.Show(requestOrResponse, objectName, columns)) return QString();
        const QVariant selected = list.arrSelected();
        if (!zyl::IsArray(selected)) return QString();
        const zyl::VbArray a = zyl::toArray(selected);
        // The read below uses two indexes, so an array of another shape counts as nothing chosen.
        if (a.dimensions() != 2) return QString();
        return zyl::vbText(a.at(1, 0));
    } catch (const std::exception& e) {
        // The failure may have come while another pointer was showing, so the default one is put
        // back.
        ModGeneral::SetMousePointer(0);
        zyl::logSkippedStep(lcTaskList(), "modTaskDialogs:BrowseList", QString::fromUtf8(e.what()));
        return QString();
    }
}

QStringList RowsetColumn(const QString& response, const QString& attribute) {
    clsXmlWrapper doc;
    QString err;
    doc.loadXml(response, err);
    const zyl::XmlNode data = doc.selectSingleNode(QStringLiteral("//xml/rs:data"));
    if (data.isNull())
        throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set: rs:data"));
    QStringList values;
    // A data node without rows gives an empty list. An attribute that is present but empty is kept
    // as "", so the values stay in step with the rows.
    for (const zyl::XmlNode& row : data.elementChildren()) {
        const zyl::XmlNode a = row.getAttributeNode(attribute);
        if (a.isNull()) throw zyl::VbError(zyl::err::InvalidUseOfNull, QStringLiteral("Invalid use of Null: ") + attribute);
        values << a.value();
    }
    return values;
}

}  // namespace modTaskDialogs
