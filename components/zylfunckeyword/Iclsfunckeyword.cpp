// Keywords linked to the objects of a workspace (Iclsfunckeyword.h).

#include "Iclsfunckeyword.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "ModGeneral.h"
#include "ICommWrapper.h"
#include "IRequest.h"
#include "modUserText.h"
#include "zylfunckeyword.h"

#include "clsCommWrapper2.h"
#include "IComm.h"
#include "clsUtils.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylfunckeyword {

namespace {

QVariant kwArray(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

// The result counts from 0 whatever the array's lower bound is, so callers can take the first key
// with value(0). A value that is not an array gives an empty list.
QStringList kwTexts(const QVariant& array) {
    QStringList texts;
    if (!zyl::IsArray(array))
        return texts;
    const zyl::VbArray a = zyl::toArray(array);
    for (int i = a.lbound(); i <= a.ubound(); ++i) texts << zyl::vbText(a.at(i));
    return texts;
}

// The number becomes part of the element name, and only the value is escaped: number 1 with the
// value R&D gives a CONDITION1 element holding R&amp;D. Relation and field go in as they are, so
// they must already be valid XML text.
QString kwCondition(int number, const QString& relation, const QString& field, const QString& value) {
    const QString n = QString::number(number);
    return QStringLiteral("<CONDITION") + n + QStringLiteral(" TYPE=\"SIMPLE_CONDITION\"><Relation>") + relation +
           QStringLiteral("</Relation><Link></Link><Object>KEY_GLOSS</Object><Field>") + field +
           QStringLiteral("</Field><Condition>EQU</Condition><Value>") + zyl::xmlEncode(value) + QStringLiteral("</Value></CONDITION") +
           n + QLatin1Char('>');
}

}  // namespace

// A caller that is unset or already destroyed raises a VbError here, before the pointer is used.
QVariant Iclsfunckeyword::callerValue(const char* name) const {
    if (!m_caller)
        throw zyl::VbError(zyl::err::ObjectVariableNotSet,
                           QStringLiteral("Object variable or With block variable not set (CallingClass)"),
                           QStringLiteral("zylfunckeyword.Iclsfunckeyword"));
    return zyl::GetProperty(m_caller.data(), QString::fromLatin1(name));
}

// For captions: a resource that cannot be read is logged and its key shown instead, so the chooser
// can still be built. res() lets the same error through.
QString Iclsfunckeyword::text(const QString& key) const {
    try {
        return res(key);
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcComponents(), "Iclsfunckeyword:text", key, e);
        return key;
    }
}

QString Iclsfunckeyword::res(const QString& key, const QVariantList& args) const {
    return zyl::hostResText(zyl::vbObject(zyl::PluginCaller(m_caller.data()).host()), key, args);
}

// Both parts are set on every call, empty ones as empty elements, so nothing from an earlier
// request can remain if the host hands out the same builder again. They must be set before
// buildrequest puts the request together.
QString Iclsfunckeyword::buildRequest(const QString& method, const QString& objects, const QString& params) {
    const QVariant builder = zyl::vbObject(zyl::PluginCaller(m_caller.data()).request());
    IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::toObject(builder));
    request->setparams(params.isEmpty() ? QStringLiteral("<PARAMS></PARAMS>") : params);
    request->setobjects(objects.isEmpty() ? QStringLiteral("<OBJECTS></OBJECTS>") : objects);
    return request->buildrequest(method);
}

// An empty list can mean no match, a reply that is not readable XML or a refusal; for a refusal
// the server's message has already been shown.
QStringList Iclsfunckeyword::findKeywords(const QString& pattern, const QString& keywordClass) {
    QString objects = QStringLiteral("<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><KEY_GLOSS.KEYWORD></KEY_GLOSS.KEYWORD>"
                                     "<KEY_GLOSS.KEYWORD_CLASS></KEY_GLOSS.KEYWORD_CLASS></SELECT_FIELDS>"
                                     "<QUERIEID_OBJECTS_LINKS><Object>KEY_GLOSS</Object></QUERIEID_OBJECTS_LINKS>");
    // The pattern is trimmed and put in upper case, so " pump* " is sent as PUMP*; a blank one
    // becomes *, which asks for all keywords.
    objects += kwCondition(0, QString(), QStringLiteral("KEY_GLOSS.KEYWORD"),
                           pattern.trimmed().isEmpty() ? QStringLiteral("*") : pattern.trimmed().toUpper());
    // A blank class adds no condition, so it does not narrow the search. Otherwise the second
    // condition gets the next number and is joined to the first with AND.
    if (!keywordClass.trimmed().isEmpty())
        objects += kwCondition(1, QStringLiteral("AND"), QStringLiteral("KEY_GLOSS.KEYWORD_CLASS"), keywordClass.trimmed().toUpper());
    objects += QStringLiteral("</OBJECTS>");
    // The list is named because the send writes back into it: the result code is read from
    // position 1 and the message from position 2.
    QVariantList args{buildRequest(QStringLiteral("SelkoQuery"), objects), QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::PluginCaller(m_caller.data()).comm()), args));
    const QString code = zyl::vbText(args.at(1)).toUpper();
    QStringList keywords;
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        zyl::MsgBox(zyl::vbText(args.at(2)), zyl::vb::Exclamation | zyl::vb::OKOnly);
        return keywords;
    }
    zyl::XmlDocument doc;
    if (!doc.loadXML(reply))
        return keywords;
    // The reply is a rowset: each z:row is one keyword, with its fields as attributes.
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    for (int i = 0; i < rows.length(); ++i) keywords << rows.item(i).selectSingleNode(QStringLiteral("@KEY_GLOSS.KEYWORD")).text();
    return keywords;
}

// Links each chosen keyword to each selected object. True means that at least one link was made,
// even when others were refused; false also covers a cancelled chooser and an empty choice.
bool Iclsfunckeyword::associateKeyword() {
    const QString type = zyl::vbText(callerValue("SpaceObject"));
    const zyl::Collection selection = zyl::toCollection(callerValue("collSelectedObjects"));
    // Item 1 holds the key names and the objects start at item 2, so a count below 2 means that no
    // object is selected.
    if (selection.Count() < 2)
        return false;
    QStringList keywords;
    {
        // The inner block destroys the chooser before any link is sent, so the chosen keywords are
        // copied out first.
        frmKeywordChooser chooser(this);
        chooser.setWindowTitle(res(QStringLiteral("TTL_ASSOCIATE_KEYWORD")));
        if (chooser.exec() != QDialog::Accepted)
            return false;
        keywords = chooser.chosen();
    }
    if (keywords.isEmpty())
        return false;
    const QStringList keyNames = kwTexts(selection.item(1));
    clsUtils utils;
    QStringList requests, names;
    for (int i = 2; i <= selection.Count(); ++i) {
        const QStringList values = kwTexts(selection.item(i));
        // Two objects and three keywords give six requests, object by object. names grows in step
        // with requests, because the answers are later matched to it by position.
        for (const QString& keyword : keywords) {
            const QString objects = utils.getObjectsXmlForCreateLink(
                type, QStringLiteral("KEY_GLOSS"), kwArray({keyNames.value(0)}), kwArray({values.value(0)}),
                kwArray({QStringLiteral("KEY_GLOSS.KEYWORD")}), kwArray({keyword}), QStringLiteral("RELATED_KEYWORD"), QString());
            requests << buildRequest(QStringLiteral("CreateLink"), objects);
            names << values.value(0) + QStringLiteral(" - ") + keyword;
        }
    }
    // The single requests travel as escaped text inside one carrier, so all links take one round
    // trip. Without the escaping their tags would become part of the carrier's own XML.
    const QString carrier = buildRequest(QStringLiteral("MultiMethodsRequest"), QString(),
                                         QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(requests.join(QString())) +
                                             QStringLiteral("</RequestBody></PARAMS>"));
    // The same comm object sends the carrier and is then asked for the response, so it is fetched
    // once and kept.
    const QVariant comm = zyl::vbObject(zyl::PluginCaller(m_caller.data()).comm());
    QVariantList args{carrier, QString(), QVariant()};
    zyl::setMousePointer(11);
    m_lastResult = SendRequestWith(*zyl::objectAs<IclsCommWrapper>(zyl::toObject(comm)), args);
    zyl::setMousePointer(0);
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(comm));
    QStringList refused;
    QStringList made;
    bool linked = false;
    // Without a response the collection is empty: the loop does not run, and the message of the
    // whole send is reported below.
    const zyl::Collection methods = response ? response->MethodResponses() : zyl::Collection();
    // The collection counts from 1 and names from 0, so answer 3 belongs to names[2]. value()
    // gives an empty text instead of failing if there are more answers than names.
    for (int i = 1; i <= methods.Count(); ++i) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
        if (!method)
            continue;
        const QString code = method->ResultCode().toUpper();
        if (clsCommWrapper2::IsSuccessCode(code)) {
            linked = true;
            made << names.value(i - 1);
            continue;
        }
        // Only the first message is used. One that contains S-0402 is replaced by the text for an
        // existing link; others go through UserMessage.
        const QString text = method->MessageCount() > 0 ? method->MessageText(1) : QString();
        refused << names.value(i - 1) + QStringLiteral(": ") +
                       (text.contains(QLatin1String("S-0402")) ? res(QStringLiteral("MSG_KEYWORD_ALREADY_LINKED")) : modUserText::UserMessage(text));
    }
    // No single answers came back, so the message of the carrier itself stands for all links.
    if (methods.Count() == 0)
        refused << zyl::vbText(args.at(2));
    // With mixed results only the refusals are listed, although the method still returns true.
    if (!refused.isEmpty())
        zyl::MsgBox(res(QStringLiteral("MSG_KEYWORDS_NOT_LINKED"), {refused.join(QLatin1Char('\n'))}),
                    zyl::vb::Exclamation | zyl::vb::OKOnly, res(QStringLiteral("TTL_ASSOCIATE_KEYWORD")));
    // The keywords linked are said (a refusal alone was said above): the link changes nothing
    // the user sees until a keywords tab shows it.
    else if (!made.isEmpty())
        zyl::MsgBox(res(QStringLiteral("MSG_KEYWORDS_LINKED"), {made.join(QLatin1Char('\n'))}),
                    zyl::vb::Information | zyl::vb::OKOnly, res(QStringLiteral("TTL_ASSOCIATE_KEYWORD")));
    return linked;
}

// The owner is kept as a plain pointer and used by every search, so it must outlive the window;
// associateKeyword ensures this by creating the chooser as a local object.
frmKeywordChooser::frmKeywordChooser(Iclsfunckeyword* owner) : m_owner(owner) {
    setObjectName(QStringLiteral("frmKeywordChooser"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_pattern = new QLineEdit(this);
    m_pattern->setObjectName(QStringLiteral("txtPattern"));
    m_pattern->setText(QStringLiteral("*"));
    m_class = new QLineEdit(this);
    m_class->setObjectName(QStringLiteral("txtClass"));
    form->addRow(m_owner->text(QStringLiteral("LBL_KEY_GLOSS_KEYWORD")), m_pattern);
    form->addRow(m_owner->text(QStringLiteral("LBL_KEY_GLOSS_KEYWORD_CLASS")), m_class);
    layout->addLayout(form);
    auto* find = new QPushButton(m_owner->text(QStringLiteral("BTN_FIND_KEYWORDS")), this);
    find->setObjectName(QStringLiteral("cmdSearch"));
    layout->addWidget(find);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstKeywords"));
    // Several keywords can be marked at once; chosen() returns all of them.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, &frmKeywordChooser::search);
    // Comes last because it uses the fields, the list and the message line. With * and no class it
    // fills the list with all keywords before the window appears.
    search();
}

// The line under the list says what the search found, nothing too (an empty list alone left
// the user guessing whether the search had run).
void frmKeywordChooser::search() {
    // Emptied before the search, so that a failed one does not leave old keywords to choose from.
    m_list->clear();
    m_message->clear();
    try {
        const QStringList found = m_owner->findKeywords(m_pattern->text(), m_class->text());
        m_list->addItems(found);
        m_message->setText(found.isEmpty() ? m_owner->text(QStringLiteral("MSG_SEARCH_NOTHING_FOUND"))
                                           : m_owner->res(QStringLiteral("MSG_SEARCH_FOUND"), {QString::number(found.size())}));
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowErrorBox(e, QStringLiteral("frmKeywordChooser:search"));
    }
}

// Empty when nothing is marked; associateKeyword then sends nothing.
QStringList frmKeywordChooser::chosen() const {
    QStringList keywords;
    for (QListWidgetItem* item : m_list->selectedItems()) keywords << item->text();
    return keywords;
}

}  // namespace zylfunckeyword

void registerZylFuncKeywordComponent() {
    // Each creation gives a new object with its own caller and LastResult.
    zyl::registerComponent(QStringLiteral("zylfunckeyword.Iclsfunckeyword"),
                           [] { return std::make_shared<zylfunckeyword::Iclsfunckeyword>(); });
}
