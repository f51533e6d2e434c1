// The provider tab and the providers-list dialog through the client's request path: the
// manufacturers, suppliers and subcontractors of an item or material, the suppliers
// approved for one manufacturer part, the links the dialog creates and changes in one
// "GeneralRequest", the unlink and multi-object update carriers, a provider saved by the
// attributes dialog, and the stored attributes the link dialogs read. The data set is
// loaded again before every test.

#include "ChangeSupport.h"

#include "clsUtils.h"

#include "Variant.h"
#include "xml/Xml.h"

using namespace e2e;

namespace {

// Requests that give both keys address one revision. Those that name ITEM.ITEM_KEY alone address
// the item master, where the manufacturer and supplier links are kept.
const QStringList kProviderItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
// The provider's own key comes first, then eleven attributes of the link. Expected rows list their
// values in this same order, so moving a field here means moving a value in each of those rows.
const QStringList kSupplierLinkFields{"SUPPLIER.SUPPLIER_ID",          "ITEM_SUPPLIERS.MANUF_ID",
                                      "ITEM_SUPPLIERS.MANUF_CAT_NO",   "ITEM_SUPPLIERS.VENDOR_CAT_NO",
                                      "ITEM_SUPPLIERS.PRIORITY",       "ITEM_SUPPLIERS.DATE_EFF_FROM",
                                      "ITEM_SUPPLIERS.DATE_EFF_THRU",  "ITEM_SUPPLIERS.COMMENTS",
                                      "ITEM_SUPPLIERS.COMPLIANCE_STATUS", "ITEM_SUPPLIERS.CERTIFIED_DATE",
                                      "ITEM_SUPPLIERS.DIRECTIVE_CMNT", "ITEM_SUPPLIERS.EXEMPTION_REASON"};

// providerLink() only builds text and carrier() sends it, so a test can join several link changes
// in one request. providerList() then reads the links back to show what was really stored.
class ClientProviders : public ClientSuite {
protected:
    void SetUp() override {
        ClientSuite::SetUp();
        // This covers the start of each test. A test that needs the original data a second time,
        // after changing it, has to reload it itself.
        ASSERT_TRUE(server().control("reseed"));
    }

    // The provider tab's list: the item's (material's) first key, or both keys for the
    // subcontractors, over the link the tab names.
    static ClientReply providerList(const QString& method, const QString& type, const QStringList& keys,
                                    const QStringList& values, const QString& link, const QStringList& fields) {
        // keys and values are matched by position and must have the same length. The caller
        // decides how many keys to give: one for links on the master, two for links of a single
        // revision.
        clsUtils utils;
        return call(method, utils.getObjectsXmlForQueryLinksByKeys(type, fieldTable(fields), list(keys), list(values), link));
    }
    // Lists the suppliers of P-1110, the item that providerLink() also uses as its parent, so this
    // is the read that shows the effect of a supplier link built there.
    static ClientReply suppliersOfTheMotor(const QStringList& fields) {
        return providerList("SelkoItemSuppliersLink", "ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, "ITEM_SUPPLIERS", fields);
    }
    // One row of the providers-list dialog: a link between the item master and a provider.
    static QString providerLink(const QString& method, const QString& childType, const QString& childKey,
                                const QString& childValue, const QString& link, const NameValues& attrs) {
        clsUtils utils;
        return builtRequest(method, utils.getObjectsXmlForCreateLink("ITEM", childType, list({"ITEM.ITEM_KEY"}), list({"P-1110"}),
                                                                     list({childKey}), list({childValue}), link,
                                                                     nameValueTable(attrs)));
    }
    // The name selects the carrier, "GeneralRequest" or "MultiMethodsRequest"; the body is wrapped
    // in the same way for both and travels in the parameters, with the objects left empty.
    static ClientReply carrier(const QString& name, const QString& body) {
        clsUtils utils;
        return call(name, QString(), {utils.GetParamsXMLForMultiMethodRequest(body)});
    }
};

// One routine covers items and materials because type, keys, link and fields are all data. The
// fields of a case must belong to its link: a material's suppliers come from RELATED_SUPPLIERS, an
// item's from ITEM_SUPPLIERS.
TEST_F(ClientProviders, ProviderTabListsTheLinksWithTheirAttributes) {
    const QStringList manufacturers{"MANUFACTURERS.FIRM_ID", "MANUFACTURERS.DESCRIPTION", "ITEM_MNFS.MPN",
                                    "ITEM_MNFS.PRIORITY", "ITEM_MNFS.DATE_EFF_FROM"};
    const QStringList subcontractors{"SUB_CONTRACTOR.SUB_CONTRACTOR_ID", "SUB_CONTRACTOR.DESCRIPTION",
                                     "ITEM_SUB_CONTRACTOR.PRIORITY", "ITEM_SUB_CONTRACTOR.DATE_EFF_FROM",
                                     "ITEM_SUB_CONTRACTOR.DATE_EFF_THRU", "ITEM_SUB_CONTRACTOR.COMMENTS"};
    const QStringList materialMakers{"MANUFACTURERS.FIRM_ID", "RELATED_MNF.MPN", "RELATED_MNF.PRIORITY"};
    const QStringList materialSuppliers{"SUPPLIER.SUPPLIER_ID", "RELATED_SUPPLIERS.MANUF_ID", "RELATED_SUPPLIERS.MANUF_CAT_NO"};
    struct Case {
        const char* name;
        QString method, type;
        QStringList keys, values;
        QString link;
        QStringList fields;
        QList<QStringList> rows;
    };
    // An attribute without a value is expected as an empty string, as in the start date of M-03,
    // while an open end date arrives as the word FOREVER. The subcontractor case gives both keys,
    // since that link belongs to a revision. The comment "Lead time <4 weeks & stock" contains
    // markup characters and must survive the XML unchanged.
    const QList<Case> cases = {
        {"the manufacturers of the item master", "ItemManufacturers", "ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, "ITEM_MNFS",
         manufacturers,
         {{"M-01", "Delta Motors Ltd", "EM-2200", "1", "01/01/2024"}, {"M-03", "Nordic Drives", "ND-400", "2", ""}}},
        {"the subcontractors of one revision", "ItemManufacturers", "ITEM", kProviderItemKeys, {"P-1210", "A"},
         "ITEM_SUB_CONTRACTOR", subcontractors, {{"SC-01", "Kestrel Castings", "1", "01/01/2024", "FOREVER", "Sand casting"}}},
        {"the manufacturers of a material", "ItemManufacturers", "MATERIAL", {"MATERIAL.MATERIAL_ID"}, {"MT-1"},
         "RELATED_MNF", materialMakers, {{"M-02", "SB-10", "1"}}},
        {"the suppliers with their eleven attributes", "SelkoItemSuppliersLink", "ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"},
         "ITEM_SUPPLIERS", kSupplierLinkFields,
         {{"S-01", "M-01", "EM-2200", "PD-5521", "1", "01/01/2024", "FOREVER", "Lead time <4 weeks & stock", "Compliant",
           "03/15/2024", "", ""},
          {"S-02", "M-01", "EM-2200", "NG-88", "2", "01/01/2024", "FOREVER", "Second source", "Pending", "", "", ""}}},
        {"the suppliers of a material", "SelkoItemSuppliersLink", "MATERIAL", {"MATERIAL.MATERIAL_ID"}, {"MT-1"},
         "RELATED_SUPPLIERS", materialSuppliers, {{"S-02", "M-02", "SB-10"}}},
    };
    // Nothing here writes, so the cases can share one load of the data.
    for (const Case& c : cases)
        EXPECT_TRUE(rowsetIs(providerList(c.method, c.type, c.keys, c.values, c.link, c.fields), "OK", c.fields, c.rows))
            << c.name;
}

TEST_F(ClientProviders, ApprovedSuppliersOfAManufacturerPartArePositional) {
    // The manufacturer and its part number are missing from these columns on purpose of the
    // request: they are the condition, sent in the parameters, so each returned row already
    // belongs to that part. The expected values follow the column order.
    const QStringList itemColumns{"SUPPLIER.SUPPLIER_ID",          "ITEM_SUPPLIERS.VENDOR_CAT_NO",
                                  "ITEM_SUPPLIERS.PRIORITY",       "ITEM_SUPPLIERS.DATE_EFF_FROM",
                                  "ITEM_SUPPLIERS.DATE_EFF_THRU",  "ITEM_SUPPLIERS.COMMENTS",
                                  "ITEM_SUPPLIERS.COMPLIANCE_STATUS", "ITEM_SUPPLIERS.CERTIFIED_DATE",
                                  "ITEM_SUPPLIERS.DIRECTIVE_CMNT", "ITEM_SUPPLIERS.EXEMPTION_REASON"};
    const QStringList materialColumns{"SUPPLIER.SUPPLIER_ID", "RELATED_SUPPLIERS.VENDOR_CAT_NO", "RELATED_SUPPLIERS.PRIORITY",
                                      "RELATED_SUPPLIERS.DATE_EFF_FROM", "RELATED_SUPPLIERS.DATE_EFF_THRU",
                                      "RELATED_SUPPLIERS.COMMENTS"};
    struct Case {
        const char* name;
        QString method, type;
        QStringList keys, values, columns;
        QString manufacturer, part;
        QList<QStringList> rows;
    };
    // A part that exists but has no approved supplier is a normal answer, OK with no rows, and not
    // an error. In the material case only the supplier and the priority have values; the other
    // four columns come back empty.
    const QList<Case> cases = {
        {"both suppliers of the motor's part", "SelkoItemApprovedSuppliers", "ITEM", kProviderItemKeys, {"P-1110", "A"},
         itemColumns, "M-01", "EM-2200",
         {{"S-01", "PD-5521", "1", "01/01/2024", "FOREVER", "Lead time <4 weeks & stock", "Compliant", "03/15/2024", "", ""},
          {"S-02", "NG-88", "2", "01/01/2024", "FOREVER", "Second source", "Pending", "", "", ""}}},
        {"a manufacturer part without a supplier", "SelkoItemApprovedSuppliers", "ITEM", kProviderItemKeys, {"P-1110", "A"},
         itemColumns, "M-03", "ND-400", {}},
        {"the supplier of a material's part", "SelkoMaterialApprovedSuppliers", "MATERIAL",
         {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}, {"MT-1", "A"}, materialColumns, "M-02", "SB-10",
         {{"S-02", "", "1", "", "", ""}}},
    };
    for (const Case& c : cases) {
        clsUtils utils;
        // The parameters go out unescaped, as the provider tab writes them (these hold no markup).
        const QString params = "<PARAMS><MANUF_ID>" + c.manufacturer + "</MANUF_ID><MANUF_CAT_NO>" + c.part +
                               "</MANUF_CAT_NO></PARAMS>";
        // The objects element says which item or material is meant and which columns to return,
        // while the manufacturer part that narrows the list goes separately in params.
        const ClientReply reply =
            call(c.method, utils.getObjectsXmlByKeys(c.type, fieldTable(c.columns), list(c.keys), list(c.values), "IN_OBJECT"),
                 {params});
        EXPECT_TRUE(rowsetIs(reply, "OK", c.columns, c.rows)) << c.name;
    }
}

// The first request creates one link and changes another. The second repeats a link that already
// exists next to a valid change, to show that the rows of one request succeed or fail separately.
TEST_F(ClientProviders, ProvidersListDialogCreatesAndChangesLinksInOneGeneralRequest) {
    // The comment holds angle brackets, an ampersand and both kinds of quotation mark, so any gap
    // in the escaping shows when it is read back. PRIORITY is left out, and the later lists expect
    // it empty for S-03.
    const QString create = providerLink("CreateLinkWithoutConnection", "SUPPLIER", "SUPPLIER.SUPPLIER_ID", "S-03", "ITEM_SUPPLIERS",
                                        {{"ITEM_SUPPLIERS.MANUF_ID", "M-03"},
                                         {"ITEM_SUPPLIERS.MANUF_CAT_NO", "ND-400"},
                                         {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"},
                                         {"ITEM_SUPPLIERS.DATE_EFF_FROM", "08/01/2025"},
                                         {"ITEM_SUPPLIERS.COMMENTS", "First source of <ND-400> & co \"quoted\" 'x'"}});
    // S-02 together with M-01 and EM-2200 finds the existing link; PRIORITY is the value that
    // changes, from 2 to 3.
    const QString update = providerLink("UpdateLinkWithoutConnection", "SUPPLIER", "SUPPLIER.SUPPLIER_ID", "S-02",
                                        "ITEM_SUPPLIERS",
                                        {{"ITEM_SUPPLIERS.MANUF_ID", "M-01"},
                                         {"ITEM_SUPPLIERS.MANUF_CAT_NO", "EM-2200"},
                                         {"ITEM_SUPPLIERS.PRIORITY", "3"}});
    const ClientReply reply = carrier("GeneralRequest", create + update);
    EXPECT_EQ(methodOutcomes(reply), QList<MethodOutcome>({{"1", "OK", ""}, {"1", "OK", ""}})) << reply.xml.toStdString();
    EXPECT_EQ(envelopeCode(reply), "OK");

    const QStringList fields{"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.MANUF_ID", "ITEM_SUPPLIERS.PRIORITY",
                             "ITEM_SUPPLIERS.DATE_EFF_FROM", "ITEM_SUPPLIERS.COMMENTS"};
    // S-02 keeps its start date and comment although the update did not send them: attributes that
    // are left out of an update are not cleared.
    EXPECT_TRUE(rowsetIs(suppliersOfTheMotor(fields), "OK", fields,
                         {{"S-01", "M-01", "1", "01/01/2024", "Lead time <4 weeks & stock"},
                          {"S-02", "M-01", "3", "01/01/2024", "Second source"},
                          {"S-03", "M-03", "", "08/01/2025", "First source of <ND-400> & co \"quoted\" 'x'"}}));

    // The same link again: that row is refused, the other one of the request is done.
    const QString again = providerLink("CreateLinkWithoutConnection", "SUPPLIER", "SUPPLIER.SUPPLIER_ID", "S-01",
                                       "ITEM_SUPPLIERS",
                                       {{"ITEM_SUPPLIERS.MANUF_ID", "M-01"}, {"ITEM_SUPPLIERS.MANUF_CAT_NO", "EM-2200"}});
    // Starts from the state left by the first request, so the priority of S-02 goes from 3 to 4. A
    // result of 4 therefore proves that this second update ran.
    const QString priority = providerLink("UpdateLinkWithoutConnection", "SUPPLIER", "SUPPLIER.SUPPLIER_ID", "S-02",
                                          "ITEM_SUPPLIERS",
                                          {{"ITEM_SUPPLIERS.MANUF_ID", "M-01"},
                                           {"ITEM_SUPPLIERS.MANUF_CAT_NO", "EM-2200"},
                                           {"ITEM_SUPPLIERS.PRIORITY", "4"}});
    const ClientReply mixed = carrier("GeneralRequest", again + priority);
    // The repeated link is reported as ERROR, not FAILED, and the text names the manufacturer and
    // part that make it a duplicate. The supplier alone would not: these two values are part of
    // what identifies the link.
    EXPECT_EQ(methodOutcomes(mixed),
              QList<MethodOutcome>({{"1", "ERROR",
                                     "S-040201-LINK-EXISTS: ITEM P-1110 is already linked to SUPPLIER S-01 by "
                                     "ITEM_SUPPLIERS (M-01, EM-2200)"},
                                    {"1", "OK", ""}}))
        << mixed.xml.toStdString();
    EXPECT_EQ(envelopeCode(mixed), "WARNING");
    // S-01 still has priority 1, so the refused create did not overwrite the link it collided
    // with.
    EXPECT_TRUE(rowsetIs(suppliersOfTheMotor({"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.PRIORITY"}), "OK",
                         {"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.PRIORITY"}, {{"S-01", "1"}, {"S-02", "4"}, {"S-03", ""}}));
}

TEST_F(ClientProviders, UnlinkOfManufacturersInOneMultiMethodsRequest) {
    clsUtils utils;
    // The provider tab sends the item's key and revision; the links are kept on the master.
    auto unlink = [&](const QString& firm, const NameValues& attrs) {
        return builtRequest("DeleteLinkWithoutConnection",
                            utils.getObjectsXmlForCreateLink("ITEM", "MANUFACTURERS", list(kProviderItemKeys),
                                                             list({"P-1110", "A"}), list({"MANUFACTURERS.FIRM_ID"}),
                                                             list({firm}), "ITEM_MNFS", nameValueTable(attrs)));
    };
    const QStringList fields{"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN"};
    // Runs the query anew at each call, so the same name gives the list as it stands at that
    // moment.
    auto manufacturers = [&] {
        return providerList("ItemManufacturers", "ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, "ITEM_MNFS", fields);
    };
    const QString m01 = unlink("M-01", {{"ITEM_MNFS.MPN", "EM-2200"}, {"ITEM_MNFS.DATE_EFF_FROM", "01/01/2024"}});
    // The link to M-03 has no start date, and the empty value is sent along with the part number.
    // The unlink has to match it to a stored date that is also empty.
    const QString m03 = unlink("M-03", {{"ITEM_MNFS.MPN", "ND-400"}, {"ITEM_MNFS.DATE_EFF_FROM", ""}});
    const ClientReply both = carrier("MultiMethodsRequest", m01 + m03);
    EXPECT_EQ(methodOutcomes(both), QList<MethodOutcome>({{"1", "OK", ""}, {"1", "OK", ""}})) << both.xml.toStdString();
    EXPECT_EQ(envelopeCode(both), "OK");
    // With both links removed the query still answers OK, with an empty list.
    EXPECT_TRUE(rowsetIs(manufacturers(), "OK", fields, {}));

    // Both links are gone by now, and the second half needs them back. The text in m03 can be used
    // again as it is, because it is only a request and holds nothing from the server.
    ASSERT_TRUE(server().control("reseed"));
    // The firm is right but the part number is not. If the server matched on the firm alone, it
    // would remove the link with EM-2200, which the last check expects to be still there.
    const QString wrong = unlink("M-01", {{"ITEM_MNFS.MPN", "EM-9999"}});
    const ClientReply mixed = carrier("MultiMethodsRequest", wrong + m03);
    EXPECT_EQ(methodOutcomes(mixed),
              QList<MethodOutcome>({{"1", "FAILED",
                                     "E-030409-LINK-NOT_FOUND: no ITEM_MNFS link from ITEM P-1110 A to MANUFACTURERS "
                                     "M-01 with MPN \"EM-9999\""},
                                    {"1", "OK", ""}}));
    EXPECT_EQ(envelopeCode(mixed), "WARNING");
    EXPECT_TRUE(rowsetIs(manufacturers(), "OK", fields, {{"M-01", "EM-2200"}}));
}

TEST_F(ClientProviders, MultiObjectUpdateOfProviders) {
    clsUtils utils;
    // One "UpdateCollectionObjectsWC" per selected manufacturer, its markers filled and its
    // Request tags removed by the client.
    auto updateOf = [&](const QString& firm, const QString& description, const QString& categoryMethod) {
        const QString method = builtRequest(
            "UpdateCollectionObjectsWC",
            utils.getObjByKeysValuesAndArrayAsXml("MANUFACTURERS", list({"MANUFACTURERS.FIRM_ID"}), list({firm}),
                                                  attributeColumns({{"MANUFACTURERS.DESCRIPTION", description}}), "IN_OBJECT"));
        return utils.getCategoryMethodRequest(method, categoryMethod, list({firm}));
    };
    const QStringList fields{"MANUFACTURERS.FIRM_ID", "MANUFACTURERS.DESCRIPTION"};
    // The query is given no condition, so it returns the whole list of manufacturers. M-03, which
    // no case updates, is thereby checked to be unchanged.
    auto makers = [&] {
        return call("SelkoQuery", "<OBJECTS>" + utils.getSeletedFieldsXml(fieldTable(fields), "MANUFACTURERS", false) +
                                      utils.getQueriedObjectsXml("MANUFACTURERS", zyl::vbEmpty()) + "</OBJECTS>");
    };
    struct Case {
        const char* name;
        QString category1, category2;
        QList<MethodOutcome> outcomes;
        QString envelope;
        QList<QStringList> rows;
    };
    // In the last case the unknown category method costs M-01 its update as well: the description
    // is still "Delta Motors Ltd", not "Delta Motors AB". M-02 in the same request is saved, so
    // the loss stays within one method and the envelope says WARNING.
    const QList<Case> cases = {
        {"both saved", "", "", {{"ID=M-01", "OK", ""}, {"ID=M-02", "OK", ""}}, "OK",
         {{"M-01", "Delta Motors AB"}, {"M-02", "Silico Chemie GmbH"}, {"M-03", "Nordic Drives"}}},
        {"a category method the server runs after the update", "GetTaskCount", "", {{"ID=M-01", "OK", ""}, {"ID=M-02", "OK", ""}},
         "OK", {{"M-01", "Delta Motors AB"}, {"M-02", "Silico Chemie GmbH"}, {"M-03", "Nordic Drives"}}},
        {"a category method the server does not know", "NoSuchStepsMethod", "",
         {{"ID=M-01", "ERROR", "E-000002-REQ-UNKNOWN_METHOD: the server has no category method \"NoSuchStepsMethod\""},
          {"ID=M-02", "OK", ""}},
         "WARNING", {{"M-01", "Delta Motors Ltd"}, {"M-02", "Silico Chemie GmbH"}, {"M-03", "Nordic Drives"}}},
    };
    for (const Case& c : cases) {
        // The first two cases rename M-01, and the last one expects its original name, so the data
        // must be loaded again for each case.
        ASSERT_TRUE(server().control("reseed"));
        const ClientReply reply = carrier("MultiMethodsRequest", updateOf("M-01", "Delta Motors AB", c.category1) +
                                                                    updateOf("M-02", "Silico Chemie GmbH", c.category2));
        EXPECT_EQ(methodOutcomes(reply), c.outcomes) << c.name << "\n" << reply.xml.toStdString();
        EXPECT_EQ(envelopeCode(reply), c.envelope) << c.name;
        EXPECT_TRUE(rowsetIs(makers(), "OK", fields, c.rows)) << c.name;
    }
}

// The ampersand in the new description is followed through three forms: the raw reply, the value
// the client reads from it, and the stored text in a later query.
TEST_F(ClientProviders, AttributesDialogSavesOneProvider) {
    clsUtils utils;
    const QString objects =
        "<OBJECTS>" +
        utils.getObjectFromArrAsXml("SUPPLIER", nameValueTable({{"SUPPLIER.SUPPLIER_ID", "S-01"},
                                                                {"SUPPLIER.DESCRIPTION", "Parts Direct & Sons"}}),
                                    "IN_OBJECT") +
        "</OBJECTS>";
    const ClientReply reply = call("UpdateObj", objects);
    EXPECT_EQ(reply.resultCode, "OK") << reply.xml.toStdString();
    // This is the XML text itself, so the ampersand appears as &amp; here, whereas deResultValue
    // returns it decoded. The reply has just the two fields that the object was sent with.
    EXPECT_EQ(reply.deResult, "<DeResult><SUPPLIER><SUPPLIER.SUPPLIER_ID>S-01</SUPPLIER.SUPPLIER_ID><SUPPLIER.DESCRIPTION>"
                              "Parts Direct &amp; Sons</SUPPLIER.DESCRIPTION></SUPPLIER></DeResult>");
    // The attributes control reads the reply by "//" + each field.
    EXPECT_EQ(deResultValue(reply, "//SUPPLIER.DESCRIPTION"), "Parts Direct & Sons");
    // The description belongs to the supplier and not to the link, so the list of the motor's
    // suppliers shows the new text for S-01 while S-02 keeps its own.
    EXPECT_TRUE(rowsetIs(suppliersOfTheMotor({"SUPPLIER.SUPPLIER_ID", "SUPPLIER.DESCRIPTION"}), "OK",
                         {"SUPPLIER.SUPPLIER_ID", "SUPPLIER.DESCRIPTION"},
                         {{"S-01", "Parts Direct & Sons"}, {"S-02", "Northgate Supply"}}));
}

// A condition picks one link out of those of the item, and the reply holds only the requested
// attributes of it.
TEST_F(ClientProviders, LinkDialogsReadTheStoredAttributes) {
    clsUtils utils;
    struct Case {
        const char* name;
        QStringList values;
        QString link;
        QStringList fields;
        QString conditionField, conditionValue;
        QList<QStringList> rows;
    };
    // The condition may be on the link or on the provider: the first case selects by the part
    // number stored in the link, the second by the subcontractor's key. The first also gives
    // revision A of P-1110, although the link is kept on the master, and must find it all the
    // same.
    const QList<Case> cases = {
        {"a manufacturer link kept on the master, found from the revision", {"P-1110", "A"}, "ITEM_MNFS",
         {"ITEM_MNFS.MPN", "ITEM_MNFS.PRIORITY", "ITEM_MNFS.DATE_EFF_FROM", "ITEM_MNFS.DATE_EFF_THRU", "ITEM_MNFS.COMMENTS"},
         "ITEM_MNFS.MPN", "EM-2200", {{"EM-2200", "1", "01/01/2024", "", "Preferred source"}}},
        {"a subcontractor link of the revision", {"P-1210", "A"}, "ITEM_SUB_CONTRACTOR",
         {"ITEM_SUB_CONTRACTOR.PRIORITY", "ITEM_SUB_CONTRACTOR.DATE_EFF_FROM", "ITEM_SUB_CONTRACTOR.DATE_EFF_THRU",
          "ITEM_SUB_CONTRACTOR.COMMENTS"},
         "SUB_CONTRACTOR.SUB_CONTRACTOR_ID", "SC-01", {{"1", "01/01/2024", "FOREVER", "Sand casting"}}},
    };
    for (const Case& c : cases) {
        const ClientReply reply = call(
            "SelkoQueryLinkWithCondition",
            zyl::vbText(utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", fieldTable(c.fields), list(kProviderItemKeys),
                                                                         list(c.values), c.link, list({c.conditionField}),
                                                                         list({c.conditionValue}))));
        EXPECT_TRUE(rowsetIs(reply, "OK", c.fields, c.rows)) << c.name;
    }
}

TEST_F(ClientProviders, CarrierBodyWithAnUnescapedAmpersandIsRefused) {
    // A request text whose value went out unescaped ("R&D"), carried in a body that is
    // itself escaped correctly: the body is not XML, and nothing of it runs.
    const QString request = builtRequest("DeleteLinkWithoutConnection", QString()).replace(
        "</MethodID>", "</MethodID><OBJECTS><CHILD_OBJECT ID=\"SUPPLIER\" TYPE=\"\"><SUPPLIER.SUPPLIER_ID>R&D</SUPPLIER.SUPPLIER_ID>"
                       "</CHILD_OBJECT></OBJECTS>");
    // A well-formed unlink that goes first in the body. It is there to be noticed if it runs: S-01
    // would then be missing from the list at the end.
    const QString unlink = providerLink("DeleteLinkWithoutConnection", "SUPPLIER", "SUPPLIER.SUPPLIER_ID", "S-01",
                                        "ITEM_SUPPLIERS", {});
    const ClientReply reply = carrier("MultiMethodsRequest", unlink + request);
    // Two requests were sent but a single outcome comes back, because the body is refused as a
    // whole before it is split into methods.
    EXPECT_EQ(methodOutcomes(reply).size(), 1);
    EXPECT_EQ(envelopeCode(reply), "ERROR");
    EXPECT_EQ(reply.messageCode, "E-000001-REQ-MALFORMED") << reply.xml.toStdString();
    // Both suppliers are still linked, so the valid unlink ahead of the broken request had no
    // effect either.
    EXPECT_TRUE(rowsetIs(suppliersOfTheMotor({"SUPPLIER.SUPPLIER_ID"}), "OK", {"SUPPLIER.SUPPLIER_ID"}, {{"S-01"}, {"S-02"}}));
}

}  // namespace
