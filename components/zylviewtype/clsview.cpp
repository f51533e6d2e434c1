/*
 * Looks up view definitions in the downloaded views file and answers questions about them. Load
 * copies one VIEW element into m_view and notes its UI definition file; the object, criteria and
 * folder queries read that copy, and getViewXml reads that file, so their answers hold for the
 * view loaded last. isViewValid and Display take a view name instead and leave the loaded view
 * alone. Separately, updateUserViewsList writes a short list of the views to the settings folder,
 * from which getuserviews makes its table.
 */
#include "clsview.h"

#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "FileVersion.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Lies in the download folder, while the user's list below lies in the settings folder.
const QString kViewsFile = QStringLiteral("zylviews.xml");
const QString kUserViewsFile = QStringLiteral("zylUserViews.xml");
const QString kDefaultUiDef = QStringLiteral("ui_def.xml");

// The element children of `parent` named `name`, in document order (no XPath: the names
// compared come from outside and may hold any character).
QList<zyl::XmlNode> viewChildren(const zyl::XmlNode& parent, const QString& name) {
    QList<zyl::XmlNode> found;
    // A null parent gives an empty list, so callers can search below a node that was not found
    // without testing it first.
    if (parent.isNull())
        return found;
    for (const zyl::XmlNode& child : parent.elementChildren())
        if (child.nodeName() == name)
            found << child;
    return found;
}

// Answers the first match in document order, so the first of two children with the same attribute
// value wins. Without an attribute name the first child of that name is taken. No match, or a null
// parent, gives a null node.
zyl::XmlNode viewChild(const zyl::XmlNode& parent, const QString& name, const QString& attribute = QString(),
                       const QString& value = QString()) {
    for (const zyl::XmlNode& child : viewChildren(parent, name))
        if (attribute.isEmpty() || child.getAttribute(attribute) == value)
            return child;
    return zyl::XmlNode();
}

// Turns rows of text into a two-dimensional array with both indexes from 0: two rows of three
// columns give the bounds 0 to 1 and 0 to 2. Without rows the answer is an empty QVariant and no
// array, since the upper bound would be -1.
QVariant viewTable(const QList<QStringList>& rows, int columns) {
    if (rows.isEmpty())
        return QVariant();
    zyl::VbArray table = zyl::VbArray::make2(0, rows.size() - 1, 0, columns - 1);
    // A row shorter than the column count is filled up with empty texts, because value() answers a
    // default beyond the end.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            table.set(r, c, rows.at(r).value(c));
    return zyl::vbArray(table);
}

}  // namespace

clsview::clsview(QObject* parent) : QObject(parent) {}

clsview::~clsview() = default;

// Rewrites the user's list from the views file. The target is written even when the source is
// missing or does not load, and then holds no views, so the old list does not survive.
void clsview::updateUserViewsList() {
    const QString source = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + kViewsFile;
    const QString target = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + kUserViewsFile;
    clsXmlWrapper list;
    QString errText;
    list.loadXml(QStringLiteral("<USER_VIEWS/>"), errText);
    zyl::XmlNode root = list.getRootNode();
    clsXmlWrapper views;
    if (QFile::exists(source) && views.loadFile(source, errText)) {
        const zyl::XmlNodeList nodes = views.selectNodes(QStringLiteral("/VIEWS/VIEW"));
        // Views beyond MaxViews are left out, counted in document order.
        const int count = std::min<int>(nodes.length(), MaxViews);
        for (int i = 0; i < count; ++i) {
            const zyl::XmlNode view = nodes.item(i);
            zyl::XmlNode entry = list.createElement(QStringLiteral("VIEW"));
            entry.setAttribute(QStringLiteral("NAME"), view.getAttribute(QStringLiteral("NAME")));
            entry.setAttribute(QStringLiteral("TYPE"), view.getAttribute(QStringLiteral("TYPE")));
            entry.setAttribute(QStringLiteral("LABEL"), view.getAttribute(QStringLiteral("LABEL")));
            root.appendChild(entry);
        }
    } else if (QFile::exists(source)) {
        zyl::logSkippedStep(zyl::lcCore(), "clsview:updateUserViewsList", QStringLiteral("the views file: ") + errText);
    }
    try {
        list.saveFile(target);
    } catch (const zyl::VbError& error) {
        // A failed save reaches the caller as error 75 whatever its number was; the first
        // description is kept in the text.
        throw zyl::VbError(75, QStringLiteral("Path/File access error: ") + error.description());
    }
}

// Answers true only for a document whose root is VIEWS. A missing file is an ordinary false, a
// file that does not parse is logged as well. Callers must not use the document after false.
bool clsview::loadViews(zyl::XmlDocument& doc) const {
    const QString source = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + kViewsFile;
    if (!QFile::exists(source))
        return false;
    if (!doc.loadShared(source)) {
        zyl::logSkippedStep(zyl::lcCore(), "clsview:Load", QStringLiteral("the views file: ") + doc.parseError());
        return false;
    }
    return doc.documentElement().nodeName() == QLatin1String("VIEWS");
}

// The UI definition file a view names: a plain file name of the download folder. A name
// that would leave that folder (a path, "..") is refused: the views file comes from the
// server, and it must not make the client read any file of the machine.
QString clsview::uiDefFileOf(const QString& attribute) {
    const QString name = attribute.trimmed();
    // A blank attribute means the default file, so an empty answer stands for a refused name
    // alone; getViewXml and isViewValid test for it.
    if (name.isEmpty())
        return kDefaultUiDef;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return QString();
    return name;
}

// Resets everything first, so a failed call does not leave the former view in place: afterwards no
// view is loaded and the default UI definition applies. An empty type asks for just that state and
// succeeds.
bool clsview::Load(const QString& viewType) {
    m_viewId.clear();
    m_uiDefFile = kDefaultUiDef;
    m_view.reset();
    if (viewType.isEmpty())
        return true;
    zyl::XmlDocument views;
    if (!loadViews(views))
        return false;
    const zyl::XmlNode view = viewChild(views.documentElement(), QStringLiteral("VIEW"), QStringLiteral("NAME"), viewType);
    if (view.isNull())
        return false;
    // The element is written out and parsed into a document of its own, where VIEW is the root.
    // The queries can then start at documentElement(), and the copy outlives the local document.
    m_view = std::make_unique<zyl::XmlDocument>();
    if (!m_view->loadXML(view.xml())) {
        m_view.reset();
        return false;
    }
    m_viewId = viewType;
    // A refused name leaves m_uiDefFile empty while Load still succeeds; getViewXml then raises an
    // error.
    m_uiDefFile = uiDefFileOf(view.getAttribute(QStringLiteral("UI_DEF")));
    return true;
}

// The text is kept for the process by file and version: a workspace window asks for it when its
// bars are built and again when its tree is first loaded, each window anew, and each time the
// 118 KB file was parsed and written out again. A file changed or replaced since is read again;
// a file that cannot be read or parsed is refused at every asking, as before.
QString clsview::getViewXml() {
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + m_uiDefFile;
    QFile file(path);
    // Opening comes before the look-up of the kept text, so a file that can no longer be read is
    // refused even if its text was kept.
    if (m_uiDefFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("The UI definition of the view cannot be read: ") + path);
    // Static, so all instances share the kept texts.
    static zyl::KeptByVersion<QString> kept(16);
    // The version is taken before the file is parsed. If the file is replaced in between, the new
    // text is kept under the old version, and the next call finds another version and reads again.
    // Without a version the text is read each time and not kept.
    const std::optional<zyl::FileVersion> version = zyl::fileVersion(path);
    if (version)
        if (std::optional<QString> text = kept.find(path, *version))
            return *text;
    zyl::XmlDocument doc;
    if (!doc.loadShared(path))
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("The UI definition of the view is no XML: ") + path);
    // Holds the root element alone; an XML declaration or a comment outside it is not part of the
    // answer.
    const QString text = doc.documentElement().xml();
    if (version)
        kept.keep(path, *version, text);
    return text;
}

// Answers rows of name and label from the list that updateUserViewsList wrote, or an empty
// QVariant when the file is missing, does not load or lists no view.
QVariant clsview::getuserviews() {
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + kUserViewsFile;
    zyl::XmlDocument list;
    if (!QFile::exists(path) || !list.load(path))
        return QVariant();
    QList<QStringList> rows;
    for (const zyl::XmlNode& view : viewChildren(list.documentElement(), QStringLiteral("VIEW"))) {
        // The limit is applied here again, so it holds whatever the file contains.
        if (rows.size() >= MaxViews)
            break;
        const QString name = view.getAttribute(QStringLiteral("NAME"));
        const QString label = view.getAttribute(QStringLiteral("LABEL"));
        // A view without a label is shown under its name.
        rows << QStringList{name, label.isEmpty() ? name : label};
    }
    return viewTable(rows, 2);
}

// Asks for more than Load does: the UI definition file must also exist and be readable, though its
// content is not parsed. An empty type is valid without any file.
bool clsview::isViewValid(const QString& viewType) {
    if (viewType.isEmpty())
        return true;
    zyl::XmlDocument views;
    if (!loadViews(views))
        return false;
    const zyl::XmlNode view = viewChild(views.documentElement(), QStringLiteral("VIEW"), QStringLiteral("NAME"), viewType);
    if (view.isNull())
        return false;
    const QString uiDef = uiDefFileOf(view.getAttribute(QStringLiteral("UI_DEF")));
    if (uiDef.isEmpty())
        return false;
    const QFileInfo file(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + uiDef);
    return file.isFile() && file.isReadable();
}

// Without a loaded view, or with one that lists no OBJECT, every type is allowed. As soon as one
// is listed the list is exclusive: a view with only the type "A" refuses "B", and also "a", since
// case counts.
bool clsview::isObjectValid(const QString& objectType) {
    if (!m_view)
        return true;
    const zyl::XmlNode view = m_view->documentElement();
    const QList<zyl::XmlNode> objects = viewChildren(view, QStringLiteral("OBJECT"));
    if (objects.isEmpty())
        return true;
    for (const zyl::XmlNode& object : objects)
        if (object.getAttribute(QStringLiteral("TYPE")) == objectType)
            return true;
    return false;
}

// Collects the details as plain text before the window is built, so later changes to the views
// file do not reach an open window. An unknown view, or no usable views file, opens nothing.
void clsview::Display(const QString& viewId) {
    zyl::XmlDocument views;
    if (!loadViews(views))
        return;
    const zyl::XmlNode view = viewChild(views.documentElement(), QStringLiteral("VIEW"), QStringLiteral("NAME"), viewId);
    if (view.isNull())
        return;
    const QString label = view.getAttribute(QStringLiteral("LABEL"));
    QString details;
    const zyl::XmlNode description = viewChild(view, QStringLiteral("DESCRIPTION"));
    if (!description.isNull())
        details += description.text().trimmed() + QStringLiteral("\n\n");
    details += QStringLiteral("UI definition: ") + uiDefFileOf(view.getAttribute(QStringLiteral("UI_DEF"))) +
               QStringLiteral("\n");
    const QList<zyl::XmlNode> objects = viewChildren(view, QStringLiteral("OBJECT"));
    if (objects.isEmpty())
        details += QStringLiteral("Object types: all\n");
    for (const zyl::XmlNode& object : objects) {
        details += QStringLiteral("\n") + object.getAttribute(QStringLiteral("TYPE")) + QStringLiteral("\n");
        const zyl::XmlNode criteria = viewChild(object, QStringLiteral("CRITERIA"));
        if (!criteria.isNull() && !criteria.text().isEmpty())
            details += QStringLiteral("  Criteria: ") + criteria.text() + QStringLiteral("\n");
        for (const zyl::XmlNode& link : viewChildren(object, QStringLiteral("LINK_CRITERIA")))
            details += QStringLiteral("  ") + link.getAttribute(QStringLiteral("LINK")) + QStringLiteral(": ") + link.text() +
                       QStringLiteral("\n");
        for (const zyl::XmlNode& folder : viewChildren(object, QStringLiteral("FOLDER")))
            details += QStringLiteral("  Folder: ") + folder.getAttribute(QStringLiteral("LABEL")) + QStringLiteral(" (") +
                       folder.getAttribute(QStringLiteral("OBJECT_TYPE")) + QStringLiteral(")\n");
    }

    // A window of its own, not modal: it lives until the user closes it.
    auto* window = new QDialog;
    window->setObjectName(QStringLiteral("frmViewType"));
    // Closing frees the window with its child widgets; no member keeps a pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(label.isEmpty() ? viewId : label);
    auto* layout = new QVBoxLayout(window);
    auto* title = new QLabel(window);
    title->setObjectName(QStringLiteral("lblView"));
    // The conditional covers the whole concatenation: label "Stock" and id "S1" give "Stock (S1)",
    // and an empty label gives "S1" without brackets.
    title->setText(label.isEmpty() ? viewId : label + QStringLiteral(" (") + viewId + QStringLiteral(")"));
    // Keeps a label that looks like markup from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("txtDetails"));
    text->setReadOnly(true);
    text->setPlainText(details);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    // The Close button has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    layout->addWidget(buttons);
    window->resize(420, 320);
    window->show();
}

QString clsview::getObjectCriteria(const QString& objectType) {
    if (!m_view)
        return QString();
    const zyl::XmlNode object =
        viewChild(m_view->documentElement(), QStringLiteral("OBJECT"), QStringLiteral("TYPE"), objectType);
    // An object type the view does not list gives a null node here, and the answer is then the
    // empty text, as for an object without criteria.
    const zyl::XmlNode criteria = viewChild(object, QStringLiteral("CRITERIA"));
    return criteria.isNull() ? QString() : criteria.text();
}

// Answers the criteria of one link kind, ready to be appended to another condition: the text "X=1"
// with the joiner "AND" gives " AND X=1", with a leading blank.
QString clsview::getLinkedObjectCriteria(const QString& objectType, const QString& linkKind, const QString& joiner) {
    if (!m_view)
        return QString();
    const zyl::XmlNode object =
        viewChild(m_view->documentElement(), QStringLiteral("OBJECT"), QStringLiteral("TYPE"), objectType);
    const zyl::XmlNode criteria = viewChild(object, QStringLiteral("LINK_CRITERIA"), QStringLiteral("LINK"), linkKind);
    const QString text = criteria.isNull() ? QString() : criteria.text();
    // Without criteria the joiner is dropped too, so the caller's condition does not end in a
    // dangling "AND"; without a joiner the text comes back bare.
    if (text.isEmpty() || joiner.isEmpty())
        return text;
    return QStringLiteral(" ") + joiner + QStringLiteral(" ") + text;
}

// Answers one row per FOLDER of the object type, with link key, object type and label in columns 0
// to 2. No loaded view, an unlisted type and a type without folders all give an empty QVariant.
QVariant clsview::getFolders(const QString& objectType) {
    if (!m_view)
        return QVariant();
    const zyl::XmlNode object =
        viewChild(m_view->documentElement(), QStringLiteral("OBJECT"), QStringLiteral("TYPE"), objectType);
    QList<QStringList> rows;
    for (const zyl::XmlNode& folder : viewChildren(object, QStringLiteral("FOLDER")))
        rows << QStringList{folder.getAttribute(QStringLiteral("LINK_KEY")), folder.getAttribute(QStringLiteral("OBJECT_TYPE")),
                            folder.getAttribute(QStringLiteral("LABEL"))};
    return viewTable(rows, 3);
}
