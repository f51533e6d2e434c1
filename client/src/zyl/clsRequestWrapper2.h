#pragma once
// clsRequestWrapper2: the main program's request builder, the one instance that the Host
// hands to every workspace, tab, dialog and to the task list as `objRequest`. It forwards
// the fragments of the next request to the request component "zylrequest.IclsRequest"
// (created with the wrapper) and builds, as text, the objects fragments that callers put
// into their requests: queries by keys, creations from a wizard document or a name/value
// table, links between existing objects, the request of a local alternate item and the
// two fragments of an engineering order's date change (docs/PROTOCOL.md).
//
// It implements the builder's interface (IRequest.h): callers obtain it as IclsRequest and
// call the forwarders directly. Every public member is also Q_INVOKABLE: other deliverables
// call the bodies by name, with the
// parameter names below; an omitted optional argument takes the default written here.
//
// Where a body is the text of a clsUtils builder, that builder writes it (the link bodies
// that the outside host-services component hands out too are written there once). The
// query bodies, the copies from a wizard object and the local-alternate request are this
// class's own.
//
// Values. Every value placed into the XML (key values, condition values, link attributes,
// CREATE_DATE and FILE_NAME values, object types in ID attributes, the values of the
// local-alternate request and of the date change) is escaped once. Element names (keys,
// fields, attribute names, the caller's element names) are written unchanged when they are
// XML names and refused otherwise, so no caller's value can break a request or add
// elements to it.
//
// Errors. Every builder (the private ones included) traps what fails inside it and raises
// again with the same number and the description "error in clsRequestWrapper2:" + the
// name of the outermost member called + " :" + the inner text (the description of the
// error that occurred, without the labels of the builders it passed through). A name or
// value that cannot be written as XML raises 5 (invalid argument). The forwarders trap
// nothing; getRequestWithInvokeRequest never raises.

#include "IRequest.h"

#include "clsUtils.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsRequestWrapper2 : public QObject, public IclsRequest {
    Q_OBJECT
    Q_INTERFACES(IclsRequest)
public:
    // Creates the request component; raises (429) when it cannot be created.
    explicit clsRequestWrapper2(QObject* parent = nullptr);
    ~clsRequestWrapper2() override;

    // ---- Forwarders to the request component -------------------------------
    Q_INVOKABLE bool setuserparams(const QString& strXml) override;
    Q_INVOKABLE bool setparams(const QString& strXml) override;
    Q_INVOKABLE bool setobjects(const QString& strXml) override;
    Q_INVOKABLE void setrequestfile(const QString& strRequestFilePath) override;
    Q_INVOKABLE QString buildrequest(const QString& strRequestName) override;
    Q_INVOKABLE void InitResFile(const QString& strResFilePath) override;

    // ---- Creation bodies -----------------------------------------------------
    // `<OBJECTS>{CHILD_OBJECT from the wizard}{PARENT_OBJECT from the wizard}<LINK1  ID="{strLink}">{attrs} </LINK1></OBJECTS>`.
    Q_INVOKABLE QString getObjectsXmlForCreateObjAndChild(const QString& WizardData, const QString& strParentObject,
                                                          const QString& strChildObject, const QString& strLink,
                                                          const QVariant& arrLinkAttrs = QString());
    // `<{strObjectKey} ID="{strObject}">{fields of the wizard's IN_OBJECT}</{strObjectKey}>`; "" when
    // the text does not load or holds no such object.
    Q_INVOKABLE QString getObjectFromWizardDataAsXml(const QString& strWizardData, const QString& strObject,
                                                     const QString& strObjectKey);

    // ---- Query bodies ----------------------------------------------------------
    // `<OBJECTS>{SELECT_FIELDS}{QUERIEID_OBJECTS_LINKS}{CONDITION0..n}</OBJECTS>`: one "EQU"
    // condition per key, joined by "AND", each with the link and the object.
    Q_INVOKABLE QString getObjectsXmlForQueryByKeys(const QString& strObject, const QVariant& arrRequiredFields,
                                                    const QVariant& arrKeys, const QVariant& arrValues,
                                                    const QString& strLink = QString(),
                                                    bool bIncludeVirtualFields = false);
    // The same with the caller's operators (arrConditions, one per key), never virtual fields.
    Q_INVOKABLE QString getObjectsXmlForQueryByKeysAndConditions(const QString& strObject,
                                                                 const QVariant& arrRequiredFields,
                                                                 const QVariant& arrKeys, const QVariant& arrValues,
                                                                 const QVariant& arrConditions,
                                                                 const QString& strLink = QString());
    // `<SELECT_FIELDS ID="" TYPE="SELECT_FIELDS">{<field></field>...}</SELECT_FIELDS>`; "ALL"
    // (exactly) for every field the metadata component lists.
    Q_INVOKABLE QString getSeletedFieldsXml(const QVariant& arrRequiredFields, const QString& strObject,
                                            bool bIncludeVirtualFields = false);

    Q_INVOKABLE QString getObjectsXmlForCreateRefObjAndChild(const QString& strRefObject,
                                                             const QVariant& arrRefObjValues,
                                                             const QString& WizardData,
                                                             const QString& strParentObject,
                                                             const QString& strChildObject, const QString& strLink,
                                                             const QVariant& arrLinkAttrs = QString(),
                                                             bool bolChildLink = false);
    // `<OBJECTS>{ATTACH_OBJECT from the table}{PARENT_OBJECT by keys}</OBJECTS>`.
    Q_INVOKABLE QString getObjectsXmlForCreateAttachObj(const QString& strParentObject,
                                                        const QVariant& arrParentKeys,
                                                        const QVariant& arrParentValues,
                                                        const QString& strAttachObject, const QVariant& arrData);
    // The invoke text placed right before the first "</Request>", "%METHOD_ID%" in it replaced
    // by the request's first method number. Never raises.
    Q_INVOKABLE QString getRequestWithInvokeRequest(const QString& strRequestXml, const QString& strInvokeRequest);
    // `<{strObjectKey} ID="{strObject}" TYPE="">{keys}</{strObjectKey}>`.
    Q_INVOKABLE QString getObjByKeysAsXml(const QString& strObject, const QVariant& arrKeys, const QVariant& arrValues,
                                          const QString& strObjectKey = QStringLiteral("IN_OBJECT"));
    Q_INVOKABLE QString getObjectFromArrayAsXml(const QVariant& arrData, const QString& strObject,
                                                const QString& strObjectKey);

    // ---- Bodies copied from a wizard object --------------------------------------
    // objWizardData: a DOM document or node (zyl::XmlDocument / zyl::XmlNode values), or an
    // object whose selectSingleNode gives such a node. Nothing fails (91).
    Q_INVOKABLE QString getObjectsXmlForCreateChildItem(const QVariant& objWizardData, const QString& strobjectType,
                                                        const QVariant& arrParentKeys,
                                                        const QVariant& arrParentValues, bool bolWithSendTo = false);
    Q_INVOKABLE QString getObjectsXmlForCreateItemMaterial(const QVariant& objWizardData,
                                                           const QString& strParentType, const QString& strChildType,
                                                           const QVariant& arrParentKeys,
                                                           const QVariant& arrParentValues);
    // Empty (not "") when the wizard has no RELATED_MATERIAL link.
    Q_INVOKABLE QVariant getObjectsXmlForLinkItemMaterial(const QVariant& objWizardData,
                                                          const QString& strParentObject,
                                                          const QString& strLinkedType, const QVariant& arrParentKeys,
                                                          const QVariant& arrParentValues,
                                                          const QVariant& arrChildKeys,
                                                          const QVariant& arrChildValues, const QString& strLinkType);
    Q_INVOKABLE QString getObjectsXmlForCopyChildItem(const QVariant& objWizardData, const QString& strobjectType,
                                                      const QVariant& arrKeys, const QVariant& arrParentValues,
                                                      const QVariant& arrSourceValues, bool bolWithSendTo = false);
    Q_INVOKABLE QString getObjectsXmlForCreateLink(const QVariant& objWizardData, const QString& strParentObject,
                                                   const QString& strChildObject, const QVariant& arrParentKeys,
                                                   const QVariant& arrParentValues, const QVariant& arrChildKeys,
                                                   const QVariant& arrChildValues, const QString& strLink,
                                                   bool bolWithSendTo = false);

    // ---- Link bodies ---------------------------------------------------------------
    Q_INVOKABLE QString getObjectsXmlForCreateLink2(const QString& strParentObject, const QString& strChildObject,
                                                    const QVariant& arrParentKeys, const QVariant& arrParentValues,
                                                    const QVariant& arrChildKeys, const QVariant& arrChildValues,
                                                    const QString& strLink, const QVariant& arrLinkAttrs = QString());
    Q_INVOKABLE QString getObjectsXmlForCreateLinkAvl(const QString& strParentObject, const QString& strChildObject,
                                                      const QVariant& arrParentKeys, const QVariant& arrParentValues,
                                                      const QVariant& arrChildKeys, const QVariant& arrChildValues,
                                                      const QString& strLink,
                                                      const QVariant& arrLinkAttrs = QString());
    // The engineering order's objects; strParams receives its "<PARAMS>" fragment.
    Q_INVOKABLE QString getChangeEffectiveDateEORequest(const QString& strEo_ID, const QString& strRoute_ID,
                                                        const QString& strOldDate, const QString& strNewDate,
                                                        QString& strParams);
    // Keys, then one element per row of the name/value table arrValuesToUpdate that is not
    // already written (clsUtils::getObjByKeysValuesToUpdateAsXml).
    Q_INVOKABLE QString getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                        const QVariant& arrValues, const QVariant& arrValuesToUpdate,
                                                        const QString& strObjectKey = QStringLiteral("IN_OBJECT"));
    Q_INVOKABLE QString getObjectsXmlByKeys(const QString& strObject, const QVariant& arrRequiredFields,
                                            const QVariant& arrKeys, const QVariant& arrValues,
                                            const QString& strObjectKey = QStringLiteral("IN_OBJECT"));
    Q_INVOKABLE QString getObjectsXmlForCreateRefLink(const QString& strParentObject, const QString& strChildObject,
                                                      const QVariant& arrParentKeys, const QVariant& arrParentValues,
                                                      const QVariant& arrChildKeys, const QVariant& arrChildValues,
                                                      const QString& strLink,
                                                      const QVariant& arrLinkAttrs = QString());
    // The whole request linking ("LINK") or unlinking ("UNLINK", "DELETE") a local alternate
    // item, in any letter case; any other action raises.
    Q_INVOKABLE QString getLinkLocalAlternateRequest(const QString& strobjectType, const QVariant& arrParentKeys,
                                                     const QVariant& arrParentValues,
                                                     const QVariant& strChildItemKey, const QVariant& strFindNumber,
                                                     const QString& strAlternateItemKey, const QString& strAction);

private:
    // `<QUERIEID_OBJECTS_LINKS><Object>{object}</Object>{<Link>..</Link> per link not ""}</QUERIEID_OBJECTS_LINKS>`.
    QString getQueriedObjectsXml(const QString& strObject, const QVariant& link);
    // `<CONDITION{i} TYPE="SIMPLE_CONDITION|CATEGORY_CONDITION">` with Relation, Link, Object,
    // Field, Condition, [Category], Value, for i from 0 to the upper bound of fields.
    QString getConditionsXml(const QString& strObject, const QVariant& fields, const QVariant& values,
                             const QVariant& links, const QVariant& operators, const QVariant& relations,
                             const QVariant& categories = QVariant());
    QString getKeysXml(const QVariant& arrKeys, const QVariant& arrValues);

    // Runs body under the error convention; only the outermost member of a call labels.
    template <typename Body>
    auto labelled(const char* member, Body&& body) -> decltype(body());
    [[noreturn]] static void raiseLabelled(const char* member);

    std::shared_ptr<IclsRequest> m_request;
    clsUtils m_utils;
    int m_depth = 0;
};
