/*
 * Keeps the preference file and the client configuration as two XML documents in memory and reads,
 * changes, shows and saves them. A document's values can be used only after its load succeeded; a
 * failed load leaves it empty and its flag false. Changes from SetProperty, the list methods and
 * the dialog stay in memory until CommitPref writes them or DisregardPref reads the files again.
 * The forms all go through showForm, whose dialog writes back through SetProperty and
 * setClientValue.
 */
#include "Preferences.h"

#include "PreferencesDialog.h"
#include "zylpref.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QComboBox>
#include <QFileInfo>

namespace zylpref {

namespace {

// The root element each file must have; loadDocument refuses a file with another one.
const QString kRoot = QStringLiteral("ZYL");
const QString kClientRoot = QStringLiteral("ClientConfig");

// Keeps out names that could not become elements: "CHK_A" passes, while "", "1A" and "A B" do not.
bool isXmlName(const QString& name) {
    if (name.isEmpty()) return false;
    const QChar first = name.front();
    if (!(first.isLetter() || first == QLatin1Char('_'))) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
              c == QLatin1Char(':')))
            return false;
    return true;
}

[[noreturn]] void badPath(const QString& path) {
    zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Invalid preference name: \"%1\"").arg(path));
}

// Looks at direct children only, unlike findElement, which searches at any depth.
zyl::XmlNode firstChildElement(const zyl::XmlNode& parent, const QString& name) {
    for (const zyl::XmlNode& child : parent.childNodes())
        if (child.nodeType() == zyl::XmlNode::Element && child.nodeName() == name) return child;
    return zyl::XmlNode();
}

// The element a path names; Nothing when any step is missing.
zyl::XmlNode resolve(const zyl::XmlDocument& document, const ValuePath& path) {
    // front() is valid because parseValuePath never returns a path without an element: an
    // attribute as first step raises.
    zyl::XmlNode node = findElement(document, path.elements.front());
    for (int i = 1; i < path.elements.size() && !node.isNull(); ++i) node = firstChildElement(node, path.elements[i]);
    return node;
}

// The control element of a drop-down list.
zyl::XmlNode listElement(const zyl::XmlDocument& document, bool loaded, const QString& name) {
    // An invalid list name gives Nothing here instead of raising as a value path does, so the list
    // methods can answer -1 or false.
    if (!loaded || !isXmlName(name.trimmed())) return zyl::XmlNode();
    return findElement(document, name.trimmed());
}

// The result is a list of its own, so ClearComboBoxItems can remove the nodes while going through
// it.
QList<zyl::XmlNode> listItems(const zyl::XmlNode& control) {
    QList<zyl::XmlNode> items;
    for (const zyl::XmlNode& child : control.childNodes())
        if (child.nodeType() == zyl::XmlNode::Element && child.nodeName() == QLatin1String("ITEM")) items << child;
    return items;
}

// The caller's document is replaced only after every check has passed; on failure it keeps its old
// content.
bool loadDocument(zyl::XmlDocument& document, const QString& path, const QString& root) {
    zyl::XmlDocument loaded;
    if (!QFileInfo(path).isFile() || !loaded.load(path)) return false;
    if (loaded.documentElement().isNull() || loaded.documentElement().nodeName() != root) return false;
    document = loaded;
    return true;
}

}  // namespace

// "//CMB_A/ITEM/@VALUE" gives the elements CMB_A and ITEM and the attribute VALUE. An empty path
// raises, since splitting it gives one empty step, and so does "A//B" with its empty middle step.
ValuePath parseValuePath(const QString& path) {
    QString rest = path.trimmed();
    while (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);  // "//NAME" looks anywhere, as every first step does
    ValuePath result;
    const QStringList steps = rest.split(QLatin1Char('/'));
    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps[i].trimmed();
        if (step.startsWith(QLatin1Char('@'))) {
            // An attribute must be the last step and needs an element before it, so "@X" and
            // "A/@X/B" both raise.
            if (i != steps.size() - 1 || i == 0 || !isXmlName(step.mid(1))) badPath(path);
            result.attribute = step.mid(1);
        } else {
            if (!isXmlName(step)) badPath(path);
            result.elements << step;
        }
    }
    return result;
}

// With several elements of the same name the first in document order is taken. The root is
// compared separately because getElementsByTagName searches only below it.
zyl::XmlNode findElement(const zyl::XmlDocument& document, const QString& name) {
    const zyl::XmlNode root = document.documentElement();
    if (root.isNull()) return zyl::XmlNode();
    if (root.nodeName() == name) return root;
    const zyl::XmlNodeList found = root.getElementsByTagName(name);
    return found.length() > 0 ? found.item(0) : zyl::XmlNode();
}

// Compares the value with caption and VALUE item by item, so the earlier item wins: with the items
// (A, 1) and (1, 2), "1" gives index 0. No match gives -1.
qint16 Preferences::GetComboBoxListIndex(const QString& strBaseName, const QString& strValue) {
    const zyl::XmlNode control = listElement(m_pref, m_prefLoaded, strBaseName);
    if (control.isNull()) return -1;
    const QList<zyl::XmlNode> items = listItems(control);
    // 32767 is the largest index a qint16 can return.
    for (int i = 0; i < items.size() && i <= 32767; ++i)
        if (items[i].getAttribute(QStringLiteral("CAPTION")) == strValue ||
            items[i].getAttribute(QStringLiteral("VALUE")) == strValue)
            return qint16(i);
    return -1;
}

bool Preferences::LoadPref(const QString& strPath) {
    m_prefPath = strPath;
    m_prefLoaded = loadDocument(m_pref, strPath, kRoot);
    // loadDocument left the former document in place, so it is dropped here; otherwise values of
    // the previous file would remain behind a false flag.
    if (!m_prefLoaded) m_pref = zyl::XmlDocument();
    return m_prefLoaded;
}

bool Preferences::LoadClientPref(const QString& strPath) {
    m_clientPath = strPath;
    // A new load drops unsaved client changes, so there is nothing left to write.
    m_clientChanged = false;
    m_clientLoaded = loadDocument(m_client, strPath, kClientRoot);
    if (!m_clientLoaded) m_client = zyl::XmlDocument();
    return m_clientLoaded;
}

QString Preferences::GetProperty(const QString& strPath) {
    // Parsed before the loaded check, so an invalid name raises even when no file is loaded.
    const ValuePath path = parseValuePath(strPath);
    if (!m_prefLoaded) return QString();
    const zyl::XmlNode element = resolve(m_pref, path);
    if (element.isNull()) return QString();
    return path.attribute.isEmpty() ? element.text() : element.getAttribute(path.attribute);
}

bool Preferences::SetProperty(const QString& strPath, const QString& strValue) {
    const ValuePath path = parseValuePath(strPath);
    if (!m_prefLoaded) return false;
    // Missing elements are made: the first one below the root, the others below it.
    zyl::XmlNode node = findElement(m_pref, path.elements.front());
    // With neither element present, "NEW/SUB/@VALUE" puts NEW below the root, SUB below NEW, and
    // then sets VALUE on SUB.
    if (node.isNull()) node = m_pref.documentElement().appendChild(m_pref.createElement(path.elements.front()));
    for (int i = 1; i < path.elements.size(); ++i) {
        zyl::XmlNode child = firstChildElement(node, path.elements[i]);
        if (child.isNull()) child = node.appendChild(m_pref.createElement(path.elements[i]));
        node = child;
    }
    if (path.attribute.isEmpty()) node.setText(strValue);
    else node.setAttribute(path.attribute, strValue);
    return true;
}

bool Preferences::ClearComboBoxItems(const QString& strBaseName) {
    zyl::XmlNode control = listElement(m_pref, m_prefLoaded, strBaseName);
    if (control.isNull()) return false;
    // Only the ITEM children go; the list element and its CAPTION, the current choice, stay.
    for (const zyl::XmlNode& item : listItems(control)) control.removeChild(item);
    return true;
}

bool Preferences::AddComboBoxItem(const QString& strBaseName, const QString& strCaption, const QString& strValue) {
    zyl::XmlNode control = listElement(m_pref, m_prefLoaded, strBaseName);
    // The list element must already exist; unlike SetProperty, this method does not create it.
    if (control.isNull()) return false;
    zyl::XmlNode item = control.appendChild(m_pref.createElement(QStringLiteral("ITEM")));
    item.setAttribute(QStringLiteral("CAPTION"), strCaption);
    item.setAttribute(QStringLiteral("VALUE"), strValue);
    return true;
}

void Preferences::SetComboboxItems(QObject*& objControl, const QString& strBaseName) {
    auto* combo = qobject_cast<QComboBox*>(objControl);
    // Also raised for a null object. Both checks come before clear(), so a refused call leaves the
    // combo box as it was.
    if (!combo) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("SetComboboxItems needs a combo box"));
    const zyl::XmlNode control = listElement(m_pref, m_prefLoaded, strBaseName);
    if (control.isNull())
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("No drop-down list \"%1\"").arg(strBaseName));
    combo->clear();
    for (const zyl::XmlNode& item : listItems(control))
        combo->addItem(item.getAttribute(QStringLiteral("CAPTION")), item.getAttribute(QStringLiteral("VALUE")));
    // The control's CAPTION names the chosen entry; when no item matches, index -1 leaves nothing
    // selected.
    combo->setCurrentIndex(GetComboBoxListIndex(strBaseName, control.getAttribute(QStringLiteral("CAPTION"))));
}

bool Preferences::CommitPref() {
    if (!m_prefLoaded && !m_clientLoaded) return false;
    try {
        // There is no change flag for the preferences, so they are written on each commit. If this
        // save raises, the client configuration is not written and keeps its change flag.
        if (m_prefLoaded) m_pref.save(m_prefPath);
        if (m_clientLoaded && m_clientChanged) {
            m_client.save(m_clientPath);
            m_clientChanged = false;
        }
        return true;
    } catch (const zyl::VbError&) {
        return false;
    }
}

bool Preferences::DisregardPref() {
    if (!m_prefLoaded && !m_clientLoaded) return false;
    bool ok = true;
    // The load stands before "&& ok", so the second file is read again even when the first failed.
    if (m_prefLoaded) ok = LoadPref(m_prefPath) && ok;
    if (m_clientLoaded) ok = LoadClientPref(m_clientPath) && ok;
    return ok;
}

QString Preferences::clientValue(const QString& name) const {
    const zyl::XmlNode node = firstChildElement(m_client.documentElement(), name);
    return node.isNull() ? QString() : node.text();
}

void Preferences::setClientValue(const QString& name, const QString& value) {
    // clientValue gives "" for a missing element as for an empty one, so the second test lets ""
    // still create a missing element. Returning early for an equal value keeps the file from being
    // rewritten without need.
    if (clientValue(name) == value && !firstChildElement(m_client.documentElement(), name).isNull()) return;
    zyl::XmlNode root = m_client.documentElement();
    zyl::XmlNode node = firstChildElement(root, name);
    if (node.isNull()) node = root.appendChild(m_client.createElement(name));
    node.setText(value);
    m_clientChanged = true;
}

QString Preferences::text(const QString& key, const QString& fallback, bool client) const {
    // The pointers become null when their object is destroyed, so each is tested on use. For
    // client texts the client resource comes first, otherwise OutResource does, with the client
    // resource as its substitute.
    QObject* resource = client && m_clientPrefResource ? m_clientPrefResource.data() : m_outResource.data();
    if (!resource) resource = m_clientPrefResource.data();
    if (!resource || key.isEmpty()) return fallback;
    try {
        const QString answer = zyl::resText(resource, key);
        // An answer equal to the key counts as no text, so the user sees the fallback and not a
        // name such as "BTN_OK".
        return answer.isEmpty() || answer == key ? fallback : answer;
    } catch (...) {
        return fallback;
    }
}

bool Preferences::showForm(bool bCommit, const QString& strPage, bool bReadOnly, bool withPreferences,
                           bool withConnection, bool connected) {
    // An open connection locks the connection fields but leaves the preferences editable.
    PreferencesDialog dialog(*this, withPreferences, withConnection, bReadOnly, bReadOnly || connected);
    dialog.showPage(strPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Without bCommit the changes end here, in memory; a later CommitPref or DisregardPref decides
    // about them.
    if (!bReadOnly) dialog.applyChanges();
    if (bCommit && !bReadOnly && !CommitPref()) {
        zyl::MsgBox(text(QStringLiteral("MSG_PREF_NOT_SAVED"), QStringLiteral("The preferences could not be saved."),
                         withConnection),
                    zyl::vb::OKOnly | zyl::vb::Exclamation);
        return false;
    }
    return true;
}

bool Preferences::ShowPrefForm(bool bCommit, const QString& strPage, bool bReadOnly) {
    if (!m_prefLoaded) return false;
    return showForm(bCommit, strPage, bReadOnly, true, false, false);
}

bool Preferences::ShowClientPrefForm(bool bCommit, const QString& strClientConfigPath, bool bConnected) {
    // Loaded before the check, because its result decides whether the connection page is shown. An
    // empty path keeps the configuration already loaded.
    if (!strClientConfigPath.isEmpty()) LoadClientPref(strClientConfigPath);
    if (!m_prefLoaded && !m_clientLoaded) return false;
    return showForm(bCommit, QString(), false, m_prefLoaded, m_clientLoaded, bConnected);
}

bool Preferences::ShowConnectPrefForm(bool bCommit, const QString& strClientConfigPath, bool bConnected) {
    if (!strClientConfigPath.isEmpty()) LoadClientPref(strClientConfigPath);
    if (!m_clientLoaded) return false;
    return showForm(bCommit, QString(), false, false, true, bConnected);
}

QString Preferences::ShowFormLocations(const QString& strKind, const QString& strReason) {
    QString element;
    if (strKind == QLatin1String("GET_FILE")) element = QStringLiteral("TXT_WORK_DIR_GET");
    else if (strKind == QLatin1String("EDIT_FILE")) element = QStringLiteral("TXT_WORK_DIR_EDIT");
    else zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Unknown kind of folder: \"%1\"").arg(strKind));

    const QString name = element + QStringLiteral("/@CAPTION");
    const QString title = text(strReason, QStringLiteral("Choose a folder"), false);
    // The stored folder is where the choice starts. Cancelling gives an empty string and leaves
    // the preference untouched.
    QString folder = zyl::dialogs().getExistingDirectory(title, m_prefLoaded ? GetProperty(name) : QString());
    if (folder.isEmpty()) return QString();
    // Stored and returned with a final slash: "/home/work" becomes "/home/work/".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // The commit writes the whole preference document, including other changes not yet saved.
    if (m_prefLoaded && SetProperty(name, folder)) CommitPref();
    return folder;
}

}  // namespace zylpref

void registerZylPrefComponent() {
    zyl::registerComponent(QStringLiteral("zylpref.iclsPreferences"), [] { return std::make_shared<zylpref::Preferences>(); });
}
