#include "clsDialogs.h"
#include "ModGeneral.h"
#include "modUserText.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "zyldlgs.h"

#include "IComm.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsStoreWrapper.h"
#include "clsUtils.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"
#include "xml/XmlText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zyldlgs {

namespace {

const struct {
    const char* extension;
    const char* type;
} kExtensions[] = {
    {"ZYLITMC", "ITEM_COLLECTION"},   {"ZYLITMS", "ITEM_STRUCTURE"},   {"ZYLDOCC", "DOC_COLLECTION"},
    {"ZYLDOCS", "DOC_STRUCTURE"},     {"ZYLEOC", "EO_COLLECTION"},     {"ZYLEOS", "EO_STRUCTURE"},
    {"ZYLFLDC", "FOLDER_COLLECTION"}, {"ZYLFLDS", "FOLDER_STRUCTURE"}, {"ZYLGENS", "MULTI_OBJECT_TREE"},
    {"ZYLFRMC", "FORMULA_COLLECTION"}, {"ZYLMATC", "MATERIAL_COLLECTION"},
};

QString element(const char* name, const QString& encoded) {
    return QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + encoded + QLatin1String("</") +
           QLatin1String(name) + QLatin1Char('>');
}

// A dialog with a form and OK / Cancel.
struct FormDialog {
    QDialog dialog;
    QFormLayout* form;
    QDialogButtonBox* buttons;
    FormDialog(const QString& name, const QString& title) {
        dialog.setObjectName(name);
        dialog.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&dialog);
        form = new QFormLayout;
        layout->addLayout(form);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    }
    QPushButton* ok() const { return buttons->button(QDialogButtonBox::Ok); }
    // Runs the dialog with the fields first in the focus chain and the focus in the first one
    // (its text selected, so that what the user types replaces it). The buttons, made before the
    // fields, came first and had the focus: a name typed went nowhere, and its blank pressed OK,
    // which saved under the name offered.
    int exec() {
        QWidget* previous = nullptr;
        QWidget* first = nullptr;
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
            QWidget* field = item ? item->widget() : nullptr;
            if (!field || field->isHidden() || field->focusPolicy() == Qt::NoFocus) continue;
            if (previous) QWidget::setTabOrder(previous, field);
            else first = field;
            previous = field;
        }
        if (previous) QWidget::setTabOrder(previous, buttons);
        if (first) {
            first->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
        }
        return dialog.exec();
    }
};

// The caption of a workspace type in the list: the add-in's LABEL when it is a caption; a LABEL
// that is only the type's identifier ("ITEM_STRUCTURE"), or none, gives way to the name of the
// type's template ("Item structure" of "Item structure.zylitmst"), which the shipped add-ins
// carry as their captions; the identifier only when there is neither.
QString workspaceCaption(const zyl::XmlDocument& addin, const QString& type) {
    const zyl::XmlNode label = addin.selectSingleNode(QStringLiteral("//LABEL"));
    const QString text = label.isNull() ? QString() : label.text().trimmed();
    if (!text.isEmpty() && text.compare(type, Qt::CaseInsensitive) != 0) return text;
    const zyl::XmlNode templateNode = addin.selectSingleNode(QStringLiteral("//TEMPLATE"));
    const QString templateName = templateNode.isNull() ? QString() : QFileInfo(templateNode.text().trimmed()).completeBaseName();
    return templateName.isEmpty() ? type : templateName;
}

// The workspace types of the add-in descriptions of type "WORKSPACE": (caption, class).
QList<QPair<QString, QString>> workspaceTypes() {
    QList<QPair<QString, QString>> types;
    const QString folder = modEnvironment::GetFolderPath(QStringLiteral("ADDINS_DIR"));
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        zyl::XmlDocument doc;
        if (!doc.load(folder + name)) continue;
        const zyl::XmlNode root = doc.documentElement();
        if (root.isNull() || root.baseName().toUpper() != QLatin1String("ZYLADDIN")) continue;
        const zyl::XmlNode type = doc.selectSingleNode(QStringLiteral("//TYPE"));
        const zyl::XmlNode cls = doc.selectSingleNode(QStringLiteral("//CLASS"));
        if (type.isNull() || cls.isNull() || cls.text().isEmpty()) continue;
        if (type.text().toUpper() != QLatin1String("WORKSPACE")) continue;
        types.append({workspaceCaption(doc, cls.text()), cls.text()});
    }
    return types;
}

// The extension of a workspace type's saved files, lower case without the dot; "" for a type
// that has none.
QString extensionOfType(const QString& type) {
    for (const auto& e : kExtensions)
        if (type.compare(QLatin1String(e.type), Qt::CaseInsensitive) == 0) return QString::fromLatin1(e.extension).toLower();
    return QString();
}

// Whether a revision of the given status opens as the root of a structure in the mode, as the
// server decides it: work in progress shows the revisions in work, released mode the released
// ones (also those under change or obsolete).
bool statusFitsMode(const QString& status, bool workInProgress) {
    const bool released = status == QLatin1String("RELEASED") || status == QLatin1String("UNDER_CHANGE") ||
                          status == QLatin1String("OBSOLETE");
    return workInProgress ? !released : status != QLatin1String("UNDEFINED");
}

// The order of released revisions as roots: the released one, then the one under change, the
// obsolete ones last.
int releasedRank(const QString& status) {
    if (status == QLatin1String("RELEASED")) return 0;
    if (status == QLatin1String("UNDER_CHANGE")) return 1;
    return 2;
}

// The object type of a workspace type: "ITEM" of "ITEM_STRUCTURE" and "ITEM_COLLECTION".
QString objectTypeOf(const QString& workspaceType) {
    for (const char* suffix : {"_STRUCTURE", "_COLLECTION"})
        if (workspaceType.endsWith(QLatin1String(suffix)))
            return workspaceType.left(workspaceType.size() - int(qstrlen(suffix)));
    return workspaceType;
}

}  // namespace

clsDialogs::clsDialogs(QObject* parent) : QObject(parent) {}

clsDialogs::~clsDialogs() { delete m_animation; }

QString clsDialogs::typeOfExtension(const QString& extension) {
    const QString upper = extension.toUpper();
    for (const auto& e : kExtensions)
        if (upper == QLatin1String(e.extension)) return QLatin1String(e.type);
    return QString();
}

// A structure opens its first root in the mode chosen, and the server refuses a root whose
// status does not fit that mode. So for a structure only the revision that fits the mode best
// becomes its root (the revision in work; in released mode the released revision before one
// under change and the obsolete ones): every revision found, in the server's order,
// once made "P-1000" open on its released revision A in work-in-progress mode, which the
// server refused although revision B was in work. When no revision fits, the user is told
// which mode the object opens in, and the dialog stays open.
bool clsDialogs::findRoots(const QString& objectType, const QString& keyValue, const QString& mode, QString& roots) {
    try {
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        IObjectDefinitions* definitions = zyl::objectAs<IObjectDefinitions>(meta.get());
        const QStringList keys = zyl::toArray(definitions->getObjectKeys(objectType))
                                     .toStringList();
        if (keys.isEmpty()) {
            zyl::MsgBox(QStringLiteral("The object type \"%1\" has no keys.").arg(objectType), zyl::vb::Exclamation);
            return false;
        }
        const QString statusField = objectType + QStringLiteral(".STATUS");
        // Only revisions are chosen by their status (an order or a folder has one object).
        const bool revisioned = keys.size() == 2 && keys.at(1).endsWith(QLatin1String(".REVISION"));
        const bool byStatus =
            !mode.isEmpty() && revisioned && zyl::CBool(definitions->ObjectAttrExist(objectType, statusField));
        QStringList fieldNames = keys;
        if (byStatus) fieldNames << statusField;
        zyl::VbArray fields = zyl::VbArray::make2(0, int(fieldNames.size()) - 1, 0, 1);
        for (int i = 0; i < fieldNames.size(); ++i) fields.at(i, 0) = fieldNames.at(i);
        clsUtils utils;
        clsRequestWrapper request;
        request.setobjects(utils.getObjectsXmlForQueryByKeys(objectType, zyl::vbArray(fields),
                                                             zyl::vbArray(zyl::VbArray::fromStrings({keys.first()})),
                                                             zyl::vbArray(zyl::VbArray::fromStrings({keyValue})),
                                                             QString(), false));
        clsCommWrapper2 comm;
        QString code;
        QVariant message;
        comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQuery")), code, message);
        if (!clsCommWrapper2::IsSuccessCode(code)) {
            zyl::MsgBox(QStringLiteral("The server could not be asked for the root objects: ") + zyl::vbText(message),
                        zyl::vb::Exclamation);
            return false;
        }
        QString rowset;
        const std::shared_ptr<QObject> responseObject = comm.Response();
        if (auto* response = qobject_cast<ICommResponse*>(responseObject.get())) {
            const zyl::Collection methods = response->MethodResponses();
            if (methods.Count() >= 1)
                if (auto* first = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))))
                    rowset = first->Xml();
        }
        for (const QString& key : keys)
            if (!zyl::isXmlName(key)) zyl::vbRaise(zyl::err::InvalidProcedureCall);
        struct Found {
            QString xml;
            QString status;
            QString revision;  // the second key (an item's revision), for the order
        };
        QList<Found> found;
        zyl::XmlDocument rows;
        if (rows.loadXML(rowset)) {
            for (const zyl::XmlNode& row : rows.selectNodes(QStringLiteral("//rs:data/z:row"))) {
                QString xml = QLatin1String("<OBJECT_TYPE Value='") + zyl::xmlEncode(objectType) + QLatin1String("'><KEYS>");
                for (const QString& key : keys)
                    xml += QLatin1Char('<') + key + QLatin1String(" Value='") + zyl::xmlEncode(row.getAttribute(key)) +
                           QLatin1String("'/>");
                xml += QLatin1String("</KEYS></OBJECT_TYPE>");
                found.append({xml, row.getAttribute(statusField), keys.size() > 1 ? row.getAttribute(keys.at(1)) : QString()});
            }
        }
        // The object type and the statuses by their captions ("No item "P-9999" was found."), never
        // as stored ("ITEM", "UNDEFINED").
        const QString typeCaption = modUserText::TypeCaption(objectType);
        if (found.isEmpty()) {
            zyl::MsgBox(QStringLiteral("No %1 \"%2\" was found.").arg(typeCaption.toLower(), keyValue), zyl::vb::Exclamation);
            return false;
        }
        if (byStatus) {
            const bool workInProgress = mode == QLatin1String("Work-in-progress");
            QList<Found> fitting;
            for (const Found& f : found)
                if (statusFitsMode(f.status, workInProgress)) fitting << f;
            if (fitting.isEmpty()) {
                QStringList statuses;
                for (const Found& f : found) statuses << modUserText::ValueCaption(statusField, f.status).toLower();
                statuses.removeDuplicates();
                zyl::MsgBox(QStringLiteral("No revision of %1 \"%2\" opens in the %3 mode (%4). Open it in the %5 mode.")
                                .arg(typeCaption.toLower(), keyValue, mode, statuses.join(QStringLiteral(", ")),
                                     workInProgress ? QStringLiteral("Released") : QStringLiteral("Work-in-progress")),
                            zyl::vb::Exclamation);
                return false;
            }
            // By status in released mode, and the newest revision first among equals.
            std::stable_sort(fitting.begin(), fitting.end(), [workInProgress](const Found& a, const Found& b) {
                if (!workInProgress && releasedRank(a.status) != releasedRank(b.status))
                    return releasedRank(a.status) < releasedRank(b.status);
                if (a.revision.size() != b.revision.size()) return a.revision.size() > b.revision.size();
                return a.revision > b.revision;
            });
            // A structure shows its first root alone: the other revisions, kept as roots the
            // window never showed, were listed beside it wherever the roots are read (Check
            // revisions named both B and A as roots of a structure of P-1300 B).
            found = {fitting.first()};
        }
        for (const Found& f : found) roots += f.xml;
        return true;
    } catch (...) {
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("clsDialogs:findRoots"), QString(), zyl::vb::Exclamation);
        return false;
    }
}

bool clsDialogs::ShowNew() { return showNew(false); }
bool clsDialogs::ShowNewMultiObject() { return showNew(true); }

bool clsDialogs::showNew(bool multiObject) {
    FormDialog d(multiObject ? QStringLiteral("dlgNewMultiObject") : QStringLiteral("dlgNew"),
                 multiObject ? QStringLiteral("New multi-object workspace") : QStringLiteral("New workspace"));
    // Only the fields of this dialog are made: a field made and left out of the form showed as
    // an empty box in the dialog's corner.
    QListWidget* types = nullptr;
    QLineEdit* objectType = nullptr;
    if (multiObject) {
        objectType = new QLineEdit(&d.dialog);
        objectType->setObjectName(QStringLiteral("txtObjectType"));
        d.form->addRow(QStringLiteral("Object type of the roots:"), objectType);
    } else {
        types = new QListWidget(&d.dialog);
        types->setObjectName(QStringLiteral("lstTypes"));
        for (const auto& [label, type] : workspaceTypes()) {
            // An attached workspace lists the objects attached to a workflow task and opens from
            // that task, and a multi-object tree has its own command that asks for the roots'
            // object type: offered here, either could only end in "has no keys".
            if (type.contains(QLatin1String("ATTACHED"), Qt::CaseInsensitive) ||
                type.compare(QLatin1String("MULTI_OBJECT_TREE"), Qt::CaseInsensitive) == 0)
                continue;
            auto* item = new QListWidgetItem(label, types);
            item->setData(Qt::UserRole, type);
        }
        d.form->addRow(QStringLiteral("Workspace type:"), types);
    }
    auto* mode = new QComboBox(&d.dialog);
    mode->setObjectName(QStringLiteral("cmbMode"));
    mode->addItems({QStringLiteral("Work-in-progress"), QStringLiteral("Released")});
    d.form->addRow(QStringLiteral("Mode:"), mode);
    auto* rootKey = new QLineEdit(&d.dialog);
    rootKey->setObjectName(QStringLiteral("txtRootKey"));
    d.form->addRow(QStringLiteral("Root object (key):"), rootKey);

    const auto chosenType = [&]() -> QString {
        if (multiObject) return QStringLiteral("MULTI_OBJECT_TREE");
        const QListWidgetItem* item = types->currentItem();
        return item ? item->data(Qt::UserRole).toString() : QString();
    };
    const auto refresh = [&] {
        const QString type = chosenType();
        const bool structure = multiObject || type.contains(QLatin1String("STRUCTURE"));
        mode->setEnabled(structure);
        d.ok()->setEnabled(!type.isEmpty() && (!multiObject || !objectType->text().trimmed().isEmpty() ||
                                               rootKey->text().trimmed().isEmpty()));
    };
    if (types) QObject::connect(types, &QListWidget::currentRowChanged, &d.dialog, refresh);
    if (objectType) QObject::connect(objectType, &QLineEdit::textChanged, &d.dialog, refresh);
    QObject::connect(rootKey, &QLineEdit::textChanged, &d.dialog, refresh);
    if (types && types->count() > 0) types->setCurrentRow(0);
    refresh();

    QString roots;
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, [&] {
        roots.clear();
        const QString key = rootKey->text().trimmed();
        if (!key.isEmpty()) {
            const QString type = chosenType();
            const QString rootType = multiObject ? objectType->text().trimmed() : objectTypeOf(type);
            // The roots of a structure of items, documents and the like are chosen by the mode.
            const QString rootMode = !multiObject && type.contains(QLatin1String("STRUCTURE")) ? mode->currentText() : QString();
            if (!findRoots(rootType, key, rootMode, roots)) return;  // the dialog stays open
        }
        d.dialog.accept();
    });
    if (d.exec() != QDialog::Accepted) return false;

    const QString type = chosenType();
    const bool structure = multiObject || type.contains(QLatin1String("STRUCTURE"));
    // NEW_BY_USER: the user made this workspace here, so it is his to save (it asks to be
    // saved until it is); a workspace opened for him from a row, a query result or a task is
    // not (docs/FORMATS.md, "Workspace-info document").
    m_xmlResult = QLatin1String("<ZYL_WORKSPACE_INFO>") + element("TYPE", zyl::xmlEncode(type)) +
                  element("WORKSPACE_MODE", structure ? zyl::xmlEncode(mode->currentText()) : QString()) +
                  element("FILENAME", QString()) + element("ROOT_OBJECTS", roots) + element("NEW_BY_USER", QStringLiteral("1")) +
                  QLatin1String("</ZYL_WORKSPACE_INFO>");
    return true;
}

bool clsDialogs::ShowOpen() {
    FormDialog d(QStringLiteral("dlgOpen"), QStringLiteral("Open workspace"));
    auto* list = new QListWidget(&d.dialog);
    list->setObjectName(QStringLiteral("lstWorkspaces"));
    d.form->addRow(QStringLiteral("Saved workspaces:"), list);
    // Each saved workspace shows its type's caption beside its file name ("Pump.zylitms (Item
    // structure)"): the extension alone told the user nothing. The entry keeps the file name.
    QHash<QString, QString> captions;
    for (const auto& [caption, type] : workspaceTypes()) captions.insert(type.toUpper(), caption);
    clsStoreWrapper store;
    const QVariant stored = store.IGetWorkspacesList(QString(), QString());
    if (zyl::IsArray(stored)) {
        const zyl::VbArray files = zyl::toArray(stored);
        for (int i = files.lbound(1), upper = files.ubound(1); i <= upper; ++i) {
            const QString name = zyl::vbText(files.at(i, 0));
            const QString type = typeOfExtension(QFileInfo(name).suffix());
            if (type.isEmpty()) continue;  // not a workspace file
            QString caption = captions.value(type.toUpper());
            if (caption.isEmpty() || caption.compare(type, Qt::CaseInsensitive) == 0) {
                // No add-in of the type, or none that names it: its name made readable ("Item collection").
                caption = type.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
                caption[0] = caption.at(0).toUpper();
            }
            auto* entry = new QListWidgetItem(name + QStringLiteral("  (") + caption + QLatin1Char(')'), list);
            entry->setData(Qt::UserRole, name);
        }
    }
    if (list->count() > 0) list->setCurrentRow(0);
    d.ok()->setEnabled(list->count() > 0);
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d.dialog, &QDialog::accept);
    if (d.exec() != QDialog::Accepted || !list->currentItem()) return false;
    const QString name = list->currentItem()->data(Qt::UserRole).toString();
    m_workspaceType = typeOfExtension(QFileInfo(name).suffix());
    // The chosen workspace's document goes with its name (CONST_XML_FILE_STRING), as the main
    // program's own openings by name hand it: the workspace reads a name alone from the cache
    // or as a template of the store, where a saved workspace is not, and a workspace saved in
    // an earlier session (its cached copy gone) failed to open with "cannot be loaded".
    QString content;
    const QVariant file = store.IGetWorkSpaceFile(name);
    if (zyl::IsArray(file)) {
        zyl::XmlDocument space;
        if (space.loadXML(zyl::vbText(zyl::toArray(file).at(0, 2))) && !space.documentElement().isNull())
            content = space.documentElement().xml();
    }
    m_xmlResult = QLatin1String("<ZYL_WORKSPACE_INFO>") + element("TYPE", zyl::xmlEncode(m_workspaceType)) +
                  element("FILENAME", zyl::xmlEncode(name)) + element("CONST_XML_FILE_STRING", content) +
                  QLatin1String("</ZYL_WORKSPACE_INFO>");
    return true;
}

bool clsDialogs::ShowSave() { return showSave(false); }
bool clsDialogs::ShowSaveAsTemplate() { return showSave(true); }

bool clsDialogs::showSave(bool asTemplate) {
    FormDialog d(asTemplate ? QStringLiteral("dlgSaveAsTemplate") : QStringLiteral("dlgSave"),
                 asTemplate ? QStringLiteral("Save as template") : QStringLiteral("Save workspace"));
    auto* name = new QLineEdit(m_workspaceName, &d.dialog);
    name->setObjectName(QStringLiteral("txtName"));
    d.form->addRow(QStringLiteral("Name:"), name);
    auto* allProjects = new QCheckBox(QStringLiteral("For all projects"), &d.dialog);
    allProjects->setObjectName(QStringLiteral("chkAllProjects"));
    if (asTemplate) d.form->addRow(QString(), allProjects);
    else allProjects->hide();
    const auto refresh = [&] { d.ok()->setEnabled(!name->text().trimmed().isEmpty()); };
    QObject::connect(name, &QLineEdit::textChanged, &d.dialog, refresh);
    refresh();
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return false;
    // A workspace is stored under its name with the extension of its type (WorkspaceType, set by
    // the caller), as a file dialog adds the default extension: the open dialog, the recent files
    // and the application bar know a saved workspace, and its type, only by that extension, and
    // a name stored without it ("Pump structure") was listed nowhere. A template likewise gets
    // its type's template extension (the workspace's with a "t": "zylitmst"): the template a user
    // chooses as his default is looked up by his name and that extension, and one stored without
    // it was never found, so that new workspaces kept opening from the shipped template.
    QString chosen = name->text().trimmed();
    QString extension = extensionOfType(m_workspaceType);
    if (asTemplate && !extension.isEmpty()) extension += QLatin1Char('t');
    if (!extension.isEmpty() && QFileInfo(chosen).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        chosen += QLatin1Char('.') + extension;
    m_xmlResult = QLatin1String("<ZYL_DIALOG>") + element("WORKSPACE_NAME", zyl::xmlEncode(chosen)) +
                  element("ALL_PROJECTS", asTemplate && allProjects->isChecked() ? QStringLiteral("1")
                                                                                  : QStringLiteral("0")) +
                  QLatin1String("</ZYL_DIALOG>");
    return true;
}

// ---- The progress window -------------------------------------------------------------------

QWidget* clsDialogs::animationWindow() const { return m_animation.data(); }

// The animation file is not played (no video on this platform): an indeterminate progress bar
// moves instead, whatever AviPath names.
void clsDialogs::StartAnimation(const QString& AviPath, const QString& strTitle, const QString& strDescription) {
    Q_UNUSED(AviPath)
    if (!m_animation) {
        m_animation = new QDialog;
        m_animation->setObjectName(QStringLiteral("frmAnimation"));
        auto* layout = new QVBoxLayout(m_animation);
        m_animationText = new QLabel(m_animation);
        m_animationText->setObjectName(QStringLiteral("lblDescription"));
        m_animationBar = new QProgressBar(m_animation);
        m_animationBar->setObjectName(QStringLiteral("prgAnimation"));
        layout->addWidget(m_animationText);
        layout->addWidget(m_animationBar);
    }
    m_animation->setWindowTitle(strTitle);
    m_animationText->setText(strDescription);
    m_animationBar->setRange(0, 0);  // indeterminate: moves on its own
    m_animation->show();
}

void clsDialogs::StopAnimation() {
    if (m_animationBar) m_animationBar->setRange(0, 1);  // still
}

void clsDialogs::SetAnimationDesc(const QString& strDescription) {
    if (m_animationText) m_animationText->setText(strDescription);
}

void clsDialogs::HideAnimation() {
    if (m_animation) m_animation->hide();
}

void clsDialogs::ContinueAnimation() {
    if (!m_animation) return;
    m_animationBar->setRange(0, 0);
    m_animation->show();
}

}  // namespace zyldlgs

void registerZylDlgsComponent() {
    zyl::registerComponent(QStringLiteral("zyldlgs.clsDialogs"), [] { return std::make_shared<zyldlgs::clsDialogs>(); });
}
