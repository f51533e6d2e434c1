#include "clsDialogs.h"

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
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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
};

// The workspace types of the add-in descriptions of type "WORKSPACE": (label, class).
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
        const zyl::XmlNode label = doc.selectSingleNode(QStringLiteral("//LABEL"));
        types.append({label.isNull() || label.text().isEmpty() ? cls.text() : label.text(), cls.text()});
    }
    return types;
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

bool clsDialogs::findRoots(const QString& objectType, const QString& keyValue, QString& roots) {
    try {
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        const QStringList keys = zyl::toArray(zyl::CallByName(meta.get(), QStringLiteral("getObjectKeys"),
                                                              QVariantList{objectType}))
                                     .toStringList();
        if (keys.isEmpty()) {
            zyl::MsgBox(QStringLiteral("The object type \"%1\" has no keys.").arg(objectType), zyl::vb::Exclamation);
            return false;
        }
        zyl::VbArray fields = zyl::VbArray::make2(0, int(keys.size()) - 1, 0, 1);
        for (int i = 0; i < keys.size(); ++i) fields.at(i, 0) = keys.at(i);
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
        zyl::XmlDocument rows;
        int found = 0;
        if (rows.loadXML(rowset)) {
            for (const zyl::XmlNode& row : rows.selectNodes(QStringLiteral("//rs:data/z:row"))) {
                roots += QLatin1String("<OBJECT_TYPE Value='") + zyl::xmlEncode(objectType) + QLatin1String("'><KEYS>");
                for (const QString& key : keys) {
                    if (!zyl::isXmlName(key)) zyl::vbRaise(zyl::err::InvalidProcedureCall);
                    roots += QLatin1Char('<') + key + QLatin1String(" Value='") + zyl::xmlEncode(row.getAttribute(key)) +
                             QLatin1String("'/>");
                }
                roots += QLatin1String("</KEYS></OBJECT_TYPE>");
                ++found;
            }
        }
        if (found == 0) {
            zyl::MsgBox(QStringLiteral("No %1 \"%2\" was found.").arg(objectType, keyValue), zyl::vb::Exclamation);
            return false;
        }
        return true;
    } catch (...) {
        const zyl::VbError e = zyl::currentError();
        zyl::MsgBox(QStringLiteral("The root objects could not be found: ") + e.description(), zyl::vb::Exclamation);
        return false;
    }
}

bool clsDialogs::ShowNew() { return showNew(false); }
bool clsDialogs::ShowNewMultiObject() { return showNew(true); }

bool clsDialogs::showNew(bool multiObject) {
    FormDialog d(multiObject ? QStringLiteral("dlgNewMultiObject") : QStringLiteral("dlgNew"),
                 multiObject ? QStringLiteral("New multi-object workspace") : QStringLiteral("New workspace"));
    auto* types = new QListWidget(&d.dialog);
    types->setObjectName(QStringLiteral("lstTypes"));
    auto* objectType = new QLineEdit(&d.dialog);
    objectType->setObjectName(QStringLiteral("txtObjectType"));
    if (multiObject) {
        d.form->addRow(QStringLiteral("Object type of the roots:"), objectType);
    } else {
        for (const auto& [label, type] : workspaceTypes()) {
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
    QObject::connect(types, &QListWidget::currentRowChanged, &d.dialog, refresh);
    QObject::connect(objectType, &QLineEdit::textChanged, &d.dialog, refresh);
    QObject::connect(rootKey, &QLineEdit::textChanged, &d.dialog, refresh);
    if (types->count() > 0) types->setCurrentRow(0);
    refresh();

    QString roots;
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, [&] {
        roots.clear();
        const QString key = rootKey->text().trimmed();
        if (!key.isEmpty()) {
            const QString rootType = multiObject ? objectType->text().trimmed() : objectTypeOf(chosenType());
            if (!findRoots(rootType, key, roots)) return;  // the dialog stays open
        }
        d.dialog.accept();
    });
    if (d.dialog.exec() != QDialog::Accepted) return false;

    const QString type = chosenType();
    const bool structure = multiObject || type.contains(QLatin1String("STRUCTURE"));
    m_xmlResult = QLatin1String("<ZYL_WORKSPACE_INFO>") + element("TYPE", zyl::xmlEncode(type)) +
                  element("WORKSPACE_MODE", structure ? zyl::xmlEncode(mode->currentText()) : QString()) +
                  element("FILENAME", QString()) + element("ROOT_OBJECTS", roots) +
                  QLatin1String("</ZYL_WORKSPACE_INFO>");
    return true;
}

bool clsDialogs::ShowOpen() {
    FormDialog d(QStringLiteral("dlgOpen"), QStringLiteral("Open workspace"));
    auto* list = new QListWidget(&d.dialog);
    list->setObjectName(QStringLiteral("lstWorkspaces"));
    d.form->addRow(QStringLiteral("Saved workspaces:"), list);
    clsStoreWrapper store;
    const QVariant stored = store.IGetWorkspacesList(QString(), QString());
    if (zyl::IsArray(stored)) {
        const zyl::VbArray files = zyl::toArray(stored);
        for (int i = files.lbound(1), upper = files.ubound(1); i <= upper; ++i) {
            const QString name = zyl::vbText(files.at(i, 0));
            if (typeOfExtension(QFileInfo(name).suffix()).isEmpty()) continue;  // not a workspace file
            new QListWidgetItem(name, list);
        }
    }
    if (list->count() > 0) list->setCurrentRow(0);
    d.ok()->setEnabled(list->count() > 0);
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d.dialog, &QDialog::accept);
    if (d.dialog.exec() != QDialog::Accepted || !list->currentItem()) return false;
    const QString name = list->currentItem()->text();
    m_workspaceType = typeOfExtension(QFileInfo(name).suffix());
    m_xmlResult = QLatin1String("<ZYL_WORKSPACE_INFO>") + element("TYPE", zyl::xmlEncode(m_workspaceType)) +
                  element("FILENAME", zyl::xmlEncode(name)) + QLatin1String("</ZYL_WORKSPACE_INFO>");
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
    if (d.dialog.exec() != QDialog::Accepted) return false;
    m_xmlResult = QLatin1String("<ZYL_DIALOG>") + element("WORKSPACE_NAME", zyl::xmlEncode(name->text().trimmed())) +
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
