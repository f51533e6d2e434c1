#include "QueryManager.h"
#include "IHostedComponent.h"
#include "IMainProgram.h"
#include "ObjectAs.h"
#include "CommResponse.h"

#include "zylquery.h"

#include "Automation.h"
#include "Collection.h"
#include "IAttributesDialog.h"
#include "IComm.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsObjDefWrapper2.h"
#include "clsUI_DefWrapper.h"
#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsStoreWrapper.h"
#include "clsUtils.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "modEnvironment.h"
#include "modUserText.h"
#include "modFileTransfer.h"
#include "rowset/FieldTexts.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace zylquery {

namespace {
const char* const kQmTitle = "Query Manager";

QString qmTitle() { return QLatin1String(kQmTitle); }

// The extension of the saved queries (docs/FORMATS.md, "Query files").
constexpr char kQueryExtension[] = ".zylq";

// The "ui_def.xml" of the download folder; an empty document when it does not load.
zyl::XmlDocument qmUiDefinition() {
    zyl::XmlDocument document;
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("ui_def.xml");
    if (!document.loadShared(path)) zyl::vbRaise(zyl::err::UserError, QStringLiteral(" Can not load file :") + path);
    return document;
}

// The resource texts of a resource file by their identifiers; empty when it does not load.
QHash<QString, QString> qmTexts(const QString& path) {
    QHash<QString, QString> texts;
    zyl::XmlDocument document;
    if (path.isEmpty() || !document.loadShared(path)) return texts;
    const zyl::XmlNodeList nodes = document.selectNodes(QStringLiteral("//TEXT[@ID]"));
    for (int i = 0; i < nodes.length(); ++i) texts.insert(nodes.item(i).getAttribute(QStringLiteral("ID")), nodes.item(i).text());
    return texts;
}

QString qmConditionText(const QmCondition& c, const QString& fieldCaption) {
    return fieldCaption + QLatin1Char(' ') + qmShownOperator(c.op) + QLatin1Char(' ') + (c.shown.isEmpty() ? c.value : c.shown);
}
}  // namespace

// The window shows object types, fields and result columns by their captions (the texts of
// the UI definition's labels, else of "LBL_" and the type's name), as the rest of the program
// does, and keeps their identifiers behind them; the identifiers themselves ("ITEM",
// "ITEM.ITEM_NAME") were shown before, which a user cannot be expected to read. An identifier
// without a text is shown as it is.
QString QueryManager::caption(const QString& id) const {
    if (!m_captionsRead) {
        QString path = m_resFile;
        if (path.isEmpty() || !QFileInfo::exists(path))
            path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml");
        const QHash<QString, QString> texts = qmTexts(path);
        try {
            const zyl::XmlDocument uiDef = qmUiDefinition();
            const zyl::XmlNodeList nodes = uiDef.selectNodes(QStringLiteral("//OBJ[@ID] | //OBJ/ATTRS/ATTR[@ID]"));
            for (int i = 0; i < nodes.length(); ++i) {
                const zyl::XmlNode node = nodes.item(i);
                const QString key = node.getAttribute(QStringLiteral("ID"));
                QString text = texts.value(node.getAttribute(QStringLiteral("UI_L")));
                if (text.isEmpty()) text = texts.value(QStringLiteral("LBL_") + key);
                if (!text.isEmpty()) m_captions.insert(key, text);
            }
        } catch (...) {
            zyl::logSkippedStep(zyl::lcUi(), "QueryManager:caption", QStringLiteral("the captions of the UI definition"));
        }
        m_captionsRead = true;
    }
    return m_captions.value(id, id);
}

QStringList QueryManager::columnCaptions() const {
    QStringList captions;
    for (const QString& column : m_columns) captions << caption(column);
    return captions;
}

QueryManager::QueryManager() : m_criteria(this) {}

QDialog* QueryManager::window() const { return m_window.data(); }

QueryManager::~QueryManager() {
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

// The paths are kept as handed; the object types come from the UI definition of the
// download folder, which every program of the client shares.
bool QueryManager::Init(const QString& strQueryResFilePath, const QString& strQueryXmlFilePath,
                        const QString& strQueryXmlMenuPath, const QString& strClientPrefXmlPath,
                        const QString& strAdminObjDefFilePath, const QString& strAuthFilePath,
                        const QString& strZylHelpFilePath) {
    Q_UNUSED(strQueryXmlFilePath);
    Q_UNUSED(strQueryXmlMenuPath);
    Q_UNUSED(strClientPrefXmlPath);
    Q_UNUSED(strAdminObjDefFilePath);
    Q_UNUSED(strAuthFilePath);
    Q_UNUSED(strZylHelpFilePath);
    m_resFile = strQueryResFilePath;
    m_captionsRead = false;
    m_captions.clear();
    for (QmObjectEntry* entry : m_objects) delete entry;
    m_objects.clear();
    const zyl::XmlDocument uiDef = qmUiDefinition();
    const zyl::XmlNodeList types = uiDef.selectNodes(QStringLiteral("//OBJ[@UI_QM_VISIBLE='1']"));
    for (int i = 0; i < types.length(); ++i) {
        const zyl::XmlNode type = types.item(i);
        auto* entry = new QmObjectEntry(type.getAttribute(QStringLiteral("ID")), type.getAttribute(QStringLiteral("UI_L")), this);
        connect(entry, &QmObjectEntry::visibilityChanged, this, &QueryManager::refreshObjectList);
        m_objects.push_back(entry);
    }
    if (!m_objects.empty()) selectObject(m_objects.front()->Key());
    m_edited = false;
    return true;
}

void QueryManager::selectObject(const QString& name) {
    QmObjectEntry* found = nullptr;
    for (QmObjectEntry* entry : m_objects)
        if (entry->Key().compare(name, Qt::CaseInsensitive) == 0) found = entry;
    if (!found) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Unknown object type: ") + name);
    if (found->Key() == m_object) return;
    m_object = found->Key();
    m_conditions.clear();
    loadColumns();
    if (m_window) {
        refreshObjectList();
        refreshFields();
        refreshConditionList();
        m_grdResults->clear();
        m_grdResults->setHeaderLabels(columnCaptions());
    }
}

// The result columns: the type's attributes that the UI definition requires in the query
// manager, in its order.
void QueryManager::loadColumns() {
    m_columns.clear();
    const zyl::XmlDocument uiDef = qmUiDefinition();
    const zyl::XmlNodeList attrs = uiDef.selectNodes(QStringLiteral("//OBJ[@ID=") + zyl::xpathLiteral(m_object) +
                                                     QStringLiteral("]/ATTRS/ATTR[@UI_QM_REQUIRED='1']"));
    for (int i = 0; i < attrs.length(); ++i) m_columns << attrs.item(i).getAttribute(QStringLiteral("ID"));
}

void QueryManager::addCondition(const QmCondition& condition) {
    m_conditions << condition;
    m_edited = true;
    refreshConditionList();
}

void QueryManager::clearConditions() {
    m_conditions.clear();
    m_edited = true;
    refreshConditionList();
}

void QueryManager::setAllowMultiSelection(bool blnAllowMultiSelection) {
    m_multiSelect = blnAllowMultiSelection;
    if (m_grdResults)
        m_grdResults->setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// ---- The window ---------------------------------------------------------------------------

void QueryManager::ensureWindow() {
    if (m_window) return;
    auto* window = new QDialog;
    window->setObjectName(QStringLiteral("frmQueryManager"));
    window->setWindowTitle(qmTitle());
    window->resize(760, 520);
    auto* layout = new QVBoxLayout(window);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Object:"), window));
    m_cboObject = new QComboBox(window);
    m_cboObject->setObjectName(QStringLiteral("cboObject"));
    top->addWidget(m_cboObject, 1);
    layout->addLayout(top);

    auto* condition = new QHBoxLayout;
    m_cboField = new QComboBox(window);
    m_cboField->setObjectName(QStringLiteral("cboField"));
    m_cboOperator = new QComboBox(window);
    m_cboOperator->setObjectName(QStringLiteral("cboOperator"));
    for (const char* op : {"is", "is not", "greater than", "at least", "less than", "at most"})
        m_cboOperator->addItem(QLatin1String(op));
    m_txtValue = new QLineEdit(window);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    m_txtValue->setPlaceholderText(QStringLiteral("value (* any text, ? one character; small letters find capitals)"));
    auto* add = new QPushButton(QStringLiteral("Add"), window);
    add->setObjectName(QStringLiteral("cmdAdd"));
    condition->addWidget(m_cboField, 2);
    condition->addWidget(m_cboOperator, 1);
    condition->addWidget(m_txtValue, 2);
    condition->addWidget(add);
    layout->addLayout(condition);

    m_lstConditions = new QListWidget(window);
    m_lstConditions->setObjectName(QStringLiteral("lstConditions"));
    m_lstConditions->setMaximumHeight(90);
    layout->addWidget(m_lstConditions);

    auto* actions = new QHBoxLayout;
    auto* find = new QPushButton(QStringLiteral("Find"), window);
    find->setObjectName(QStringLiteral("cmdFind"));
    auto* clear = new QPushButton(QStringLiteral("Clear"), window);
    clear->setObjectName(QStringLiteral("cmdClear"));
    auto* save = new QPushButton(QStringLiteral("Save query..."), window);
    save->setObjectName(QStringLiteral("cmdSaveQuery"));
    actions->addWidget(find);
    actions->addWidget(clear);
    actions->addWidget(save);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_grdResults = new QTreeWidget(window);
    m_grdResults->setObjectName(QStringLiteral("grdResults"));
    m_grdResults->setRootIsDecorated(false);
    m_grdResults->setUniformRowHeights(true);
    m_grdResults->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grdResults, 1);
    m_lblOutcome = new QLabel(window);
    m_lblOutcome->setObjectName(QStringLiteral("lblOutcome"));
    m_lblOutcome->setWordWrap(true);
    layout->addWidget(m_lblOutcome);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
    buttons->setObjectName(QStringLiteral("buttons"));
    layout->addWidget(buttons);

    m_window = window;
    window->installEventFilter(this);
    setAllowMultiSelection(m_multiSelect);

    connect(m_cboObject, &QComboBox::activated, this, [this](int index) {
        try {
            selectObject(m_cboObject->itemData(index).toString());
        } catch (...) {
            ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("QueryManager:selectObject"), qmTitle());
        }
    });
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_cboField->currentIndex() < 0) return;
        QmCondition c;
        c.field = m_cboField->currentData().toString();
        c.link = m_fieldLinks.value(c.field);
        c.op = qmWireOperator(m_cboOperator->currentText());
        c.value = m_txtValue->text();
        c.shown = c.value;
        addCondition(c);
        m_txtValue->clear();
    });
    connect(m_txtValue, &QLineEdit::returnPressed, add, &QPushButton::click);
    connect(clear, &QPushButton::clicked, this, &QueryManager::clearConditions);
    connect(find, &QPushButton::clicked, this, [this] { Find(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveQueryAs(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { finishDialog(true); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { finishDialog(false); });
    connect(m_grdResults, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = buildResultMenu(m_grdResults)) {
            menu->exec(m_grdResults->viewport()->mapToGlobal(at));
            delete menu;
        }
    });
    // A double click on a found row: the modal dialog takes the row; beside the workspaces the
    // row's first command runs (openFoundRow), where nothing opened before.
    connect(m_grdResults, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (m_modal) finishDialog(true);
        else openFoundRow(item);
    });
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    connect(m_grdResults, &QTreeWidget::itemSelectionChanged, this, [this] { showOutcome(m_grdResults->topLevelItemCount()); });

    // Enter in the value field adds its condition (returnPressed above) and goes no further:
    // the dialog took the same key for its default button, OK, and ended the search window
    // while the user was still typing conditions (eventFilter).
    m_txtValue->installEventFilter(this);

    refreshObjectList();
    refreshFields();
    refreshConditionList();
    m_grdResults->setHeaderLabels(columnCaptions());
}

void QueryManager::refreshObjectList() {
    if (!m_window) return;
    m_cboObject->clear();
    for (QmObjectEntry* entry : m_objects) {
        if (!entry->Visible()) continue;
        m_cboObject->addItem(caption(entry->Key()), entry->Key());
        if (entry->Key() == m_object) m_cboObject->setCurrentIndex(m_cboObject->count() - 1);
    }
}

void QueryManager::refreshFields() {
    if (!m_window) return;
    m_cboField->clear();
    if (m_object.isEmpty()) return;
    clsUI_DefWrapper uiDef;
    const QVariant table = uiDef.getObjectAttrsforQM(m_object);
    if (!zyl::IsArray(table)) return;
    const zyl::VbArray rows = zyl::toArray(table);
    // Row 0 is the existence of a link, which this window does not offer.
    for (int i = rows.lbound(1) + 1; i <= rows.ubound(1); ++i) {
        const QString id = zyl::vbText(rows.at(i, 0));
        m_cboField->addItem(caption(id), id);
    }
    addLinkedFields();
}

void QueryManager::addLinkedFields() {
    m_fieldLinks.clear();
    try {
        const zyl::XmlDocument uiDef = qmUiDefinition();
        const QHash<QString, QString> texts = qmTexts(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) +
                                                      QStringLiteral("zylres.xml"));
        const zyl::XmlNodeList links = uiDef.selectNodes(QStringLiteral("//OBJ[@ID=") + zyl::xpathLiteral(m_object) +
                                                         QStringLiteral("]/LINKS/LINK_DEF[@UI_QM_VISIBLE='1']"));
        clsObjDefWrapper2 objDef;
        for (int i = 0; i < links.length(); ++i) {
            const QString link = links.item(i).getAttribute(QStringLiteral("ID"));
            const QString far = objDef.getLinkObjectFromLink(m_object, link);
            if (far.isEmpty() || far == m_object) continue;
            bool searchedAlone = false;
            for (QmObjectEntry* entry : m_objects) searchedAlone = searchedAlone || entry->Key() == far;
            if (searchedAlone) continue;
            const QVariant keys = objDef.getObjectKeys(far);
            if (!zyl::IsArray(keys) || zyl::toArray(keys).count() == 0) continue;
            const QString field = zyl::vbText(zyl::toArray(keys).at(zyl::toArray(keys).lbound()));
            if (m_fieldLinks.contains(field)) continue;
            QString linkCaption = texts.value(links.item(i).getAttribute(QStringLiteral("UI_L")));
            if (linkCaption.isEmpty()) linkCaption = link;
            m_fieldLinks.insert(field, link);
            m_cboField->addItem(linkCaption + QStringLiteral(": ") + caption(field), field);
        }
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(zyl::lcComponents(), "QueryManager:refreshFields", QStringLiteral("the linked objects' fields"), e);
    }
}

// After a search: how many rows it found; when none, how a value is matched (its wildcards,
// letters of either case), so that a search that finds nothing does not leave the user guessing.
// Beside the workspaces the sentence also says which rows OK takes: the chosen ones, or all
// that were found when none (or all) is chosen.
void QueryManager::showOutcome(int found) {
    if (!m_lblOutcome) return;
    if (found > 0) {
        QString text = QStringLiteral("%1 found.").arg(found);
        if (!m_modal) {
            const int chosen = m_grdResults ? int(m_grdResults->selectedItems().size()) : 0;
            const QString takes = chosen > 0 && chosen < found
                                      ? QStringLiteral("OK adds the %1 chosen to a collection.").arg(chosen)
                                      : QStringLiteral("OK adds all %1 to a collection.").arg(found);
            text += QLatin1Char(' ') + takes;
            if (m_okButton) m_okButton->setToolTip(takes);
        }
        m_lblOutcome->setText(text);
        return;
    }
    if (m_okButton) m_okButton->setToolTip(QString());
    m_lblOutcome->setText(QStringLiteral("Nothing found. * stands for any text and ? for one character; capitals and "
                                         "small letters are the same (\"p-1*\" finds P-1100)."));
}

void QueryManager::refreshConditionList() {
    if (!m_window) return;
    m_lstConditions->clear();
    for (const QmCondition& c : m_conditions) m_lstConditions->addItem(qmConditionText(c, caption(c.field)));
}

void QueryManager::ShowDialog(const QString& AppID) {
    m_appId = AppID;
    m_modal = true;
    ensureWindow();
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
    m_window->raise();
}

void QueryManager::Show(const QString& AppID) {
    m_appId = AppID;
    m_modal = false;
    ensureWindow();
    m_window->setWindowModality(Qt::NonModal);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

qint32 QueryManager::hWnd() { return m_window ? qint32(m_window->winId()) : 0; }

bool QueryManager::Visible() { return m_window && m_window->isVisible(); }

void QueryManager::setVisible(bool blnVisible) {
    if (blnVisible) ensureWindow();
    if (m_window) m_window->setVisible(blnVisible);
}

void QueryManager::SetFocus() {
    if (!m_window) return;
    m_window->raise();
    m_window->activateWindow();
}

// Asks before an edited search that is not saved is dropped; True when it may go.
bool QueryManager::confirmDiscard() {
    if (!m_edited) return true;
    return zyl::MsgBox(QStringLiteral("The query has changed and is not saved. Close it anyway?"),
                       zyl::vb::YesNo | zyl::vb::Question, qmTitle()) == zyl::vb::Yes;
}

bool QueryManager::Unload() {
    if (!confirmDiscard()) return false;
    if (m_window) {
        m_closing = true;
        m_window->hide();
        m_closing = false;
    }
    return true;
}

void QueryManager::finishDialog(bool accepted) {
    if (!m_window) return;
    // OK in the window beside the workspaces takes the chosen rows along: into the collection
    // of their type that is active, as its "Add the source" adds them (objects listed already
    // are passed over), or else into a new collection where their type has collections. The
    // window stays open when that fails.
    // Deviation: with no row chosen, OK takes every row found (the window says so before): it
    // took only the chosen rows without a word, and none when none was chosen.
    if (accepted && !m_modal && m_grdResults && m_grdResults->topLevelItemCount() > 0) {
        try {
            if (m_grdResults->selectedItems().isEmpty()) m_grdResults->selectAll();
            addChosenRowsToCollection();
        } catch (...) {
            ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("QueryManager:OK"));
            return;
        }
    }
    const QString outcome = accepted ? selectionXml() : QString();
    m_closing = true;
    m_window->hide();
    m_closing = false;
    if (m_modal) emit DialogCompleted(outcome);
    else emit QueryAction(3);
}

// The user closes the window with its frame: the modal dialog ends without a choice; the
// modeless window asks first when its search is edited and unsaved, then reports code 3.
void QueryManager::onUserClose() {
    if (m_modal) {
        emit DialogCompleted(QString());
        return;
    }
    emit QueryAction(3);
}

bool QueryManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtValue && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit m_txtValue->returnPressed();
            return true;
        }
    }
    // The event's type first: while the window is being destroyed its children still send
    // events, and the guarded pointer's data() would then be a downcast to a QDialog that the
    // object no longer is.
    if (event->type() == QEvent::Close && watched == m_window && !m_closing) {
        if (!m_modal && !confirmDiscard()) {
            event->ignore();
            return true;
        }
        onUserClose();
    }
    return QObject::eventFilter(watched, event);
}

// ---- The search -----------------------------------------------------------------------------

namespace {
// A found row: the texts it shows (a list value's caption where the list has one) and, behind a
// caption, the stored value, kept as the search found them and given to the view through data().
// An item given its texts one by one (QTreeWidgetItem's own storage) keeps a variant for each
// column and role and tells its model of every one: making the rows of a search of 10,000 took
// longer than the server's answer. A text set later (setText, setData) replaces the kept one.
class FoundRow : public QTreeWidgetItem {
public:
    // `stored`: empty when no column shows a caption; else a text for each column, null where
    // the column shows its value itself.
    FoundRow(QStringList shown, QStringList stored) : m_shown(std::move(shown)), m_stored(std::move(stored)) {}

    QVariant data(int column, int role) const override {
        if (column >= 0 && column < m_shown.size()) {
            if (role == Qt::DisplayRole || role == Qt::EditRole) return m_shown.at(column);
            if (role == Qt::UserRole)
                return column < m_stored.size() && !m_stored.at(column).isNull() ? QVariant(m_stored.at(column)) : QVariant();
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override {
        if (column >= 0 && column < m_shown.size() && (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole)) {
            if (role == Qt::UserRole) {
                while (m_stored.size() < m_shown.size()) m_stored << QString();
                m_stored[column] = value.isValid() ? storedText(value.toString()) : QString();
            } else {
                m_shown[column] = value.toString();
            }
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // A stored value as kept: never null, so that an empty stored value still reads as one.
    static QString storedText(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

private:
    QStringList m_shown;
    QStringList m_stored;
};
}  // namespace

// The server's first message on a refused search: the reply's own, else the first one of a
// method response ("E-000004-REQ-BAD_CONDITION: ..."); "" when there is none.
static QString qmServerMessage(clsCommWrapper2& comm) {
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(&comm));
    if (!response) return QString();
    if (response->MessageCount() >= 1) return response->MessageText(1);
    const zyl::Collection methods = response->MethodResponses();
    for (int i = 1; i <= methods.Count(); ++i) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
        if (method && method->MessageCount() >= 1) return method->MessageText(1);
    }
    return QString();
}

// A list value ("5," of a coded list) sends its one code; a list of several codes is refused,
// since conditions are joined by AND and the server has no "one of" operator.
static QString qmSingleValue(const QString& value) {
    if (!value.endsWith(QLatin1Char(','))) return value;
    QStringList pieces = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& piece : pieces) piece = piece.trimmed();
    pieces.removeAll(QString());
    if (pieces.size() > 1)
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("A condition takes one value; \"%1\" holds several.").arg(value));
    return pieces.isEmpty() ? QString() : pieces.first();
}

QString QueryManager::buildRequest() const {
    if (m_object.isEmpty()) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("No object type to search"));
    zyl::VbArray fields = zyl::VbArray::make2(0, int(m_columns.size()) - 1, 0, 1);
    for (int i = 0; i < m_columns.size(); ++i) fields.set(i, 0, m_columns[i]);
    QStringList conditionFields, values, links, operators, relations;
    for (const QmCondition& c : m_conditions) {
        conditionFields << c.field;
        values << qmSingleValue(c.value);
        links << c.link;
        operators << c.op;
        relations << (relations.isEmpty() ? QString() : QStringLiteral("AND"));
    }
    const auto list = [](const QStringList& texts) {
        return texts.isEmpty() ? zyl::vbArray(zyl::VbArray()) : zyl::vbArray(zyl::VbArray::fromStrings(texts));
    };
    clsUtils utils;
    clsRequestWrapper request;
    request.setobjects(utils.getObjectsXmlForQueryByConditions(m_object, zyl::vbArray(fields), list(conditionFields),
                                                               list(values), list(links), list(operators), list(relations),
                                                               QVariant()));
    return request.buildrequest(QStringLiteral("SelkoQuery"));
}

bool QueryManager::Find() {
    try {
        ensureWindow();
        const QString request = buildRequest();
        zyl::setMousePointer(11);
        clsCommWrapper2 comm;
        QString code;
        QVariant message;
        const QString reply = comm.SendRequest(request, code, message);
        zyl::setMousePointer(0);
        if (!clsCommWrapper2::IsSuccessCode(code)) {
            QString why = zyl::vbText(message);
            if (why.isEmpty()) why = qmServerMessage(comm);
            if (why.isEmpty()) why = comm.LastCommError().description();
            if (why.isEmpty()) why = code;
            zyl::MsgBox(modUserText::UserMessage(why), zyl::vb::OKOnly | zyl::vb::Critical, qmTitle());
            return false;
        }
        m_grdResults->setUpdatesEnabled(false);
        m_grdResults->clear();
        m_grdResults->setHeaderLabels(columnCaptions());
        QList<QTreeWidgetItem*> items;
        // Rows made before a chunk of the reply proved unreadable go with the error.
        auto dropItems = qScopeGuard([&items] { qDeleteAll(items); });
        // The rows read a chunk at a time, the next chunk parsed meanwhile on another thread.
        if (const std::unique_ptr<zyl::Recordset> records = zyl::Recordset::openInChunks(reply.toUtf8())) {
            QList<int> positions;
            for (const QString& column : m_columns) {
                int position = -1;
                for (int f = 0; f < records->Fields().Count(); ++f)
                    if (records->Fields().Item(f).Name().compare(column, Qt::CaseInsensitive) == 0) position = f;
                positions << position;
            }
            // A value of a list (a status, a class) shows its caption, as the workspaces show it
            // ("Released"); the stored value stays with the cell for everything the rows are
            // used for (opening, linking, the chosen rows handed back).
            QList<QHash<QString, QString>> captions;
            for (const QString& column : std::as_const(m_columns)) captions << modUserText::ListCaptions(column);
            items.reserve(qsizetype(records->RowCountAtMost()));
            // Each row's values read in one walk over its attributes (a value the row lacks is
            // Null, an empty text here, as a field's Value read as text is); a value repeated
            // from row to row (a status, a revision) is one text that the rows share.
            std::vector<const char*> values;
            std::vector<zyl::FieldTexts> texts(size_t(positions.size()));
            while (!records->eof()) {
                records->currentTexts(values);
                QStringList shown;
                QStringList stored;
                shown.reserve(positions.size());
                for (qsizetype c = 0; c < positions.size(); ++c) {
                    const int position = positions.at(c);
                    const QString& text = texts[size_t(c)].take(position < 0 ? nullptr : values[size_t(position)]);
                    const auto caption = captions.at(c).constFind(text);
                    if (caption == captions.at(c).cend()) {
                        shown << text;
                        continue;
                    }
                    shown << caption.value();
                    if (stored.isEmpty()) stored.resize(positions.size());
                    stored[c] = FoundRow::storedText(text);
                }
                items << new FoundRow(std::move(shown), std::move(stored));
                records->MoveNext();
            }
        }
        m_grdResults->addTopLevelItems(items);
        dropItems.dismiss();
        m_grdResults->setUpdatesEnabled(true);
        showOutcome(int(items.size()));
        return true;
    } catch (...) {
        zyl::setMousePointer(0);
        if (m_grdResults) m_grdResults->setUpdatesEnabled(true);
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("QueryManager:Search"), qmTitle());
        return false;
    }
}

// The value a result cell stands for: the stored value of a list's caption, else its text.
static QString qmStoredText(const QTreeWidgetItem* item, int column) {
    const QVariant stored = item->data(column, Qt::UserRole);
    return stored.isValid() ? stored.toString() : item->text(column);
}

QList<QStringList> QueryManager::rows() const {
    QList<QStringList> out;
    if (!m_grdResults) return out;
    for (int i = 0; i < m_grdResults->topLevelItemCount(); ++i) {
        QStringList texts;
        const QTreeWidgetItem* item = m_grdResults->topLevelItem(i);
        for (int c = 0; c < m_columns.size(); ++c) texts << item->text(c);
        out << texts;
    }
    return out;
}

QString QueryManager::selectionXml() const {
    if (!m_grdResults) return QString();
    const QList<QTreeWidgetItem*> selected = m_grdResults->selectedItems();
    if (selected.isEmpty()) return QString();
    const QString revision = m_object + QStringLiteral(".REVISION");
    QString out = QStringLiteral("<ZYL_PDM_OBJECTS>");
    for (int i = 0; i < m_grdResults->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_grdResults->topLevelItem(i);
        if (!item->isSelected()) continue;
        const auto element = [&](int c) {
            return QLatin1Char('<') + m_columns[c] + QStringLiteral(" VALUE=\"") + zyl::xmlEncode(qmStoredText(item, c)) +
                   QStringLiteral("\"/>");
        };
        QString keys, attrs;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (c == 0 || m_columns[c].compare(revision, Qt::CaseInsensitive) == 0) keys += element(c);
            attrs += element(c);
        }
        out += QStringLiteral("<ZYL_PDM_OBJECT ID=\"") + zyl::xmlEncode(m_object) + QStringLiteral("\"><KEYS>") + keys +
               QStringLiteral("</KEYS><ATTRS>") + attrs + QStringLiteral("</ATTRS></ZYL_PDM_OBJECT>");
    }
    return out + QStringLiteral("</ZYL_PDM_OBJECTS>");
}

// ---- Query files ----------------------------------------------------------------------------

QString QueryManager::queryText() const {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZYL_QUERY VERSION=\"1\" OBJECT=\"") +
                   zyl::xmlEncode(m_object) + QStringLiteral("\">\n");
    for (const QmCondition& c : m_conditions)
        text += QStringLiteral("  <CONDITION FIELD=\"%1\" OPERATOR=\"%2\" VALUE=\"%3\" SHOWN=\"%4\"%5/>\n")
                    .arg(zyl::xmlEncode(c.field), zyl::xmlEncode(c.op), zyl::xmlEncode(c.value), zyl::xmlEncode(c.shown),
                         c.link.isEmpty() ? QString() : QStringLiteral(" LINK=\"") + zyl::xmlEncode(c.link) + QLatin1Char('"'));
    text += QStringLiteral("</ZYL_QUERY>\n");
    return text;
}

bool QueryManager::SaveQuery(const QString& FileName) {
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(queryText().toUtf8());
    if (!file.commit()) return false;
    m_edited = false;
    emit QueryAction(4);
    return true;
}

bool QueryManager::SaveQueryAs() {
    if (m_object.isEmpty() || m_conditions.isEmpty()) {
        zyl::MsgBox(QStringLiteral("Choose the object and add its conditions before you save the query."),
                    zyl::vb::OKOnly | zyl::vb::Information, qmTitle());
        return false;
    }
    const std::optional<QString> typed =
        zyl::dialogs().inputBox(QStringLiteral("Save the query under the name:"), qmTitle(), QString());
    if (!typed) return false;
    QString name = typed->trimmed();
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|]"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(forbidden)) {
        zyl::MsgBox(QStringLiteral("The name of the query \"%1\" is not a file name: it is empty or holds one of "
                                   "\\ / : * ? \" < > |.")
                        .arg(name),
                    zyl::vb::OKOnly | zyl::vb::Exclamation, qmTitle());
        return false;
    }
    if (!name.endsWith(QLatin1String(kQueryExtension), Qt::CaseInsensitive)) name += QLatin1String(kQueryExtension);
    clsStoreWrapper store;
    const QString text = queryText();
    if (!store.IPutQueryFile(name, text, false)) {
        if (zyl::MsgBox(QStringLiteral("A saved query \"%1\" exists already. Replace it?").arg(name),
                        zyl::vb::YesNo | zyl::vb::Question | zyl::vb::DefaultButton2, qmTitle()) != zyl::vb::Yes)
            return false;
        if (!store.IPutQueryFile(name, text, true)) {
            zyl::MsgBox(QStringLiteral("The query could not be saved as \"%1\".").arg(name), zyl::vb::OKOnly | zyl::vb::Critical,
                        qmTitle());
            return false;
        }
    }
    m_edited = false;
    emit QueryAction(4);
    return true;
}

// A file that does not load, is not a query file, names an object type the window does not
// offer, or holds an operator it does not know, is refused and leaves the search as it was.
bool QueryManager::OpenQuery(const QString& FileName) {
    zyl::XmlDocument document;
    // The application bar names a saved query by its file name alone: the store holds it.
    const bool stored = !FileName.contains(QLatin1Char('/')) && !FileName.contains(QLatin1Char('\\')) && !QFileInfo::exists(FileName);
    if (stored) {
        try {
            const QVariant answer = clsStoreWrapper().IGetQueryFile(FileName, true);
            if (!zyl::IsArray(answer) || !document.loadXML(zyl::vbText(zyl::toArray(answer).at(0, 2)))) return false;
        } catch (const zyl::VbError&) {
            return false;
        }
    } else if (!document.load(FileName)) {
        return false;
    }
    const zyl::XmlNode root = document.documentElement();
    if (root.isNull() || root.nodeName() != QLatin1String("ZYL_QUERY")) return false;
    const QString object = root.getAttribute(QStringLiteral("OBJECT"));
    bool known = false;
    for (QmObjectEntry* entry : m_objects) known = known || entry->Key().compare(object, Qt::CaseInsensitive) == 0;
    if (!known) return false;
    QList<QmCondition> conditions;
    const zyl::XmlNodeList nodes = root.selectNodes(QStringLiteral("CONDITION"));
    for (int i = 0; i < nodes.length(); ++i) {
        const zyl::XmlNode node = nodes.item(i);
        QmCondition c;
        c.field = node.getAttribute(QStringLiteral("FIELD"));
        c.op = qmWireOperator(node.getAttribute(QStringLiteral("OPERATOR")));
        c.value = node.getAttribute(QStringLiteral("VALUE"));
        c.shown = node.getAttribute(QStringLiteral("SHOWN"));
        c.link = node.getAttribute(QStringLiteral("LINK"));
        if (c.field.isEmpty() || c.op.isEmpty()) return false;
        conditions << c;
    }
    selectObject(object);
    m_conditions = conditions;
    m_edited = false;
    refreshConditionList();
    return true;
}

// ---- Result actions -------------------------------------------------------------------------

namespace {

struct QmResultAction {
    const char* key;
    const char* caption;
    const char* needs;  // the component an action needs that this client does not perform yet
};

const QmResultAction kQmResultActions[] = {
    {"OpenInStructureSpace", "Open in Structure Workspace", nullptr},
    {"OpenInCollectionSpace", "Open in Collection Workspace", nullptr},
    {"Open_New_MOW_Space", "Open in Multi-Object Workspace", nullptr},
    {"DisplayAttributes", "Display Attributes", nullptr},
    {"SelectSource", "Select as Link Source", nullptr},
    {"CopySelectionAsText", "Copy as Text", nullptr},
    {"ID_Prop_Display_Storage", "Display Storage", nullptr},
    {"CopyObject", "Copy", nullptr},
    {"ID_View_File", "View File", nullptr},
    {"ID_View_FileInJvue", "View File in the Viewer", nullptr},
    {"ID_View_MarkUp_File", "View Markup File", nullptr},
    {"DisplayClassifiedAttrs", "Display Classified Attributes", nullptr},
    {"OpenImpactAnalysis", "Impact Analysis", "the impact-analysis add-in"},
    {"OpenAnalyzeNow", "Analyze This", "the analyze-this add-in"},
    {"ID_RedlineFile", "Redline File", nullptr},
};

const QmResultAction* qmResultAction(const QString& key) {
    for (const QmResultAction& action : kQmResultActions)
        if (key.compare(QLatin1String(action.key), Qt::CaseInsensitive) == 0) return &action;
    return nullptr;
}

// A grid model holding the chosen rows, all selected, under columns keyed by field: the form
// the object clipboard writes its payload and text from.
std::unique_ptr<zyl::FlexGridModel> qmSelectionGrid(const QStringList& columns, const QList<QStringList>& rows) {
    auto grid = std::make_unique<zyl::FlexGridModel>();
    grid->setCols(int(columns.size()));
    grid->setRows(int(rows.size()) + 1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->setSelectionMode(zyl::flex::selListBox);
    for (int c = 0; c < columns.size(); ++c) {
        grid->setColKey(c, columns[c]);
        grid->setTextMatrix(0, c, columns[c]);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) grid->setTextMatrix(r + 1, c, rows[r].value(c));
        grid->setIsSelected(r + 1, true);
    }
    return grid;
}

}  // namespace

QMenu* QueryManager::buildResultMenu(QWidget* parent) {
    if (!m_grdResults || m_grdResults->selectedItems().isEmpty()) return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnuResults"));
    for (const QmResultAction& action : kQmResultActions) {
        if (!m_results.ActionSwitch(QLatin1String(action.key))) continue;
        QAction* item = menu->addAction(QLatin1String(action.caption));
        item->setObjectName(QLatin1String(action.key));
        const QString key = QLatin1String(action.key);
        connect(item, &QAction::triggered, this, [this, key] { RunResultAction(key); });
    }
    return menu;
}

bool QueryManager::RunResultAction(const QString& Key) {
    try {
        const QmResultAction* action = qmResultAction(Key);
        if (!action) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Unknown result action: ") + Key);
        if (!m_grdResults || m_grdResults->selectedItems().isEmpty())
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("No result is selected"));
        const QString key = QLatin1String(action->key);
        // A refusal in the user's words (the command's caption and what it lacks), shown as it is.
        if (action->needs)
            zyl::vbRaise(zyl::err::UserError, QStringLiteral("\"%1\" needs %2, which this client does not have yet.")
                                                  .arg(QLatin1String(action->caption), QLatin1String(action->needs)));
        if (key == QLatin1String("OpenInStructureSpace")) openResultsInWorkspace(m_object + QStringLiteral("_STRUCTURE"), true);
        else if (key == QLatin1String("OpenInCollectionSpace")) openResultsInWorkspace(m_object + QStringLiteral("_COLLECTION"), false);
        else if (key == QLatin1String("Open_New_MOW_Space")) openResultsInWorkspace(QStringLiteral("MULTI_OBJECT_TREE"), true);
        else if (key == QLatin1String("CopySelectionAsText")) copyResultsAsText();
        else if (key == QLatin1String("SelectSource")) putResultsOnClipboard(false);
        else if (key == QLatin1String("CopyObject")) putResultsOnClipboard(true);
        else if (key == QLatin1String("DisplayAttributes")) displayResultAttributes();
        else if (key == QLatin1String("DisplayClassifiedAttrs")) displayResultClassification();
        else if (key == QLatin1String("ID_Prop_Display_Storage")) displayResultStorage();
        else if (key == QLatin1String("ID_View_File")) viewResultFile(QStringLiteral("ViewFileDlg"));
        else if (key == QLatin1String("ID_View_FileInJvue")) viewResultFile(QStringLiteral("ViewFileInJvueDlg"));
        else if (key == QLatin1String("ID_View_MarkUp_File")) viewResultFile(QStringLiteral("ViewWithRedline"));
        else if (key == QLatin1String("ID_RedlineFile")) viewResultFile(QStringLiteral("RedlineFileDlg"));
        return true;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("QueryManager:RunResultAction"));
        return false;
    }
}

// The first command of a found row's menu that fits its type: the row opened in a structure
// workspace where the type has structures, else in a collection, else its attributes shown.
void QueryManager::openFoundRow(QTreeWidgetItem* item) {
    if (!item) return;
    m_grdResults->clearSelection();
    m_grdResults->setCurrentItem(item);
    item->setSelected(true);
    const auto hasSpace = [this](const QString& kind) {
        QObject* host = m_results.Host();
        try {
            return host && !zyl::vbText(zyl::CallByName(host, QStringLiteral("DefaultTemplate"), {m_object + kind})).isEmpty();
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcComponents(), "QueryManager:openFoundRow", QStringLiteral("the workspace types"), e);
            return false;
        }
    };
    for (const QmResultAction& action : kQmResultActions) {
        const QString key = QLatin1String(action.key);
        if (action.needs || !m_results.ActionSwitch(key)) continue;
        if (key == QLatin1String("OpenInStructureSpace") && !hasSpace(QStringLiteral("_STRUCTURE"))) continue;
        if (key == QLatin1String("OpenInCollectionSpace") && !hasSpace(QStringLiteral("_COLLECTION"))) continue;
        if (key == QLatin1String("Open_New_MOW_Space")) continue;
        RunResultAction(key);
        return;
    }
}

QString QueryManager::selectedObjectsXml(bool currentOnly) const {
    clsClipboard clipboard;
    const QVariant keyNames = clipboard.GetObjectKeys(m_object);
    const zyl::VbArray keys = zyl::IsArray(keyNames) ? zyl::toArray(keyNames) : zyl::VbArray();
    QList<const QTreeWidgetItem*> items;
    if (currentOnly) {
        const QTreeWidgetItem* current = m_grdResults->currentItem();
        if (!current || !current->isSelected()) current = m_grdResults->selectedItems().value(0);
        items << current;
    } else {
        for (int i = 0; i < m_grdResults->topLevelItemCount(); ++i)
            if (m_grdResults->topLevelItem(i)->isSelected()) items << m_grdResults->topLevelItem(i);
    }
    QString xml;
    for (const QTreeWidgetItem* item : items) {
        xml += QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value=\"ZylQuery\"/><OBJECT_TYPE Value=\"") + zyl::xmlEncode(m_object) +
               QStringLiteral("\"/><KEYS>");
        for (int k = keys.lbound(); k <= keys.ubound() && keys.count() > 0; ++k) {
            const QString name = zyl::vbText(keys.at(k));
            const int column = int(m_columns.indexOf(name));
            xml += QLatin1Char('<') + name + QStringLiteral(" Value=\"") + zyl::xmlEncode(column < 0 ? QString() : qmStoredText(item, column)) +
                   QStringLiteral("\"/>");
        }
        xml += QStringLiteral("</KEYS><FIELDS>");
        for (int c = 0; c < m_columns.size(); ++c)
            xml += QLatin1Char('<') + m_columns[c] + QStringLiteral(" Value=\"") + zyl::xmlEncode(qmStoredText(item, c)) + QStringLiteral("\"/>");
        xml += QStringLiteral("</FIELDS></ZYL_PDM_OBJECT>");
    }
    return xml;
}

void QueryManager::openResultsInWorkspace(const QString& type, bool currentOnly) {
    QObject* host = m_results.Host();
    if (!host) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("No Host to open a workspace through"));
    // A structure opens in the mode of the current result's status, as the workspace's own
    // "Open in structure" chooses it: released, under change or obsolete objects in the
    // released mode, the others in work. Without a mode the structure refused every object
    // with "cannot be shown in this mode" and offered "the  mode" instead.
    QString mode;
    if (type.endsWith(QLatin1String("_STRUCTURE"))) {
        const QString status = currentResultField(m_object + QStringLiteral(".STATUS"));
        if (m_object == QLatin1String("ITEM") || m_object == QLatin1String("DOC") || m_object == QLatin1String("FOLDER"))
            mode = status == QLatin1String("RELEASED") || status == QLatin1String("UNDER_CHANGE") || status == QLatin1String("OBSOLETE")
                       ? QStringLiteral("Released")
                       : QStringLiteral("Work-in-progress");
    }
    const QString info = QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>") + zyl::xmlEncode(type) +
                         QStringLiteral("</TYPE><WORKSPACE_MODE>") + zyl::xmlEncode(mode) +
                         QStringLiteral("</WORKSPACE_MODE><EFFECTIVITY_DATE></EFFECTIVITY_DATE>"
                                        "<EFFECTIVITY_FROM></EFFECTIVITY_FROM><EFFECTIVITY_THRU></EFFECTIVITY_THRU><ROOT_OBJECTS>") +
                         selectedObjectsXml(currentOnly) + QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
    zyl::objectAs<IWorkspaceOpener>(host, QStringLiteral("the query's Host"))->AddWorkspace(info);
}

void QueryManager::addChosenRowsToCollection() {
    QObject* host = m_results.Host();
    if (!host) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("No Host to add the rows through"));
    QObject* workspace = zyl::toObject(zyl::GetProperty(host, QStringLiteral("ActiveWorkspace")));
    if (workspace && zyl::vbText(zyl::GetProperty(workspace, QStringLiteral("MainType"))) == QLatin1String("COLLECTION") &&
        zyl::vbText(zyl::GetProperty(workspace, QStringLiteral("SpaceObject"))) == m_object) {
        putResultsOnClipboard(false);
        zyl::CallByName(workspace, QStringLiteral("AddSourceToCollection"));
        return;
    }
    // A type without a collection workspace (a manufacturer) has nothing to add them to.
    const QString collection = m_object + QStringLiteral("_COLLECTION");
    if (QFileInfo::exists(modEnvironment::GetFolderPath(QStringLiteral("ADDINS_DIR")) + collection + QStringLiteral(".xml")))
        openResultsInWorkspace(collection, false);
}

// The selected rows, all selected, in a grid keyed by field (see qmSelectionGrid).
std::unique_ptr<zyl::FlexGridModel> QueryManager::selectedRowsGrid() const {
    QList<QStringList> chosen;
    for (int i = 0; i < m_grdResults->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_grdResults->topLevelItem(i);
        if (!item->isSelected()) continue;
        QStringList texts;
        for (int c = 0; c < m_columns.size(); ++c) texts << qmStoredText(item, c);
        chosen << texts;
    }
    return qmSelectionGrid(m_columns, chosen);
}

void QueryManager::copyResultsAsText() {
    const std::unique_ptr<zyl::FlexGridModel> grid = selectedRowsGrid();
    clsClipboard().putGridOnClipboardAsText(grid.get());
}

// The selected rows on the object clipboard as a workspace's main pane puts them there: as a
// link source (the workspace's SelectSource), or with the copy mark (its CopyObject), which
// the link commands refuse and the paste of copies takes.
void QueryManager::putResultsOnClipboard(bool copy) {
    const std::unique_ptr<zyl::FlexGridModel> grid = selectedRowsGrid();
    clsClipboard().putGridOnClipboard(grid.get(), m_object, copy);
}

QTreeWidgetItem* QueryManager::currentResult() const {
    QTreeWidgetItem* current = m_grdResults->currentItem();
    if (!current || !current->isSelected()) current = m_grdResults->selectedItems().value(0);
    if (!current) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("No result is selected"));
    return current;
}

// The key names of the type (object definitions) and the current row's values of them. A key
// the results do not show is refused: an empty key value names no object.
void QueryManager::currentResultKeys(QVariant& keyNames, QVariant& keyValues) const {
    const QTreeWidgetItem* item = currentResult();
    const QVariant names = clsClipboard().GetObjectKeys(m_object);
    if (!zyl::IsArray(names) || zyl::toArray(names).count() == 0)
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The object type %1 has no keys").arg(m_object));
    const zyl::VbArray keys = zyl::toArray(names);
    QStringList namesList, values;
    for (int k = keys.lbound(); k <= keys.ubound(); ++k) {
        const QString name = zyl::vbText(keys.at(k));
        const int column = int(m_columns.indexOf(name));
        if (column < 0)
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The results do not show the key %1.").arg(name));
        namesList << name;
        values << qmStoredText(item, column);
    }
    keyNames = zyl::vbArray(zyl::VbArray::fromStrings(namesList));
    keyValues = zyl::vbArray(zyl::VbArray::fromStrings(values));
}

// The attributes dialog, read-only (mode 3), for the current row's object.
void QueryManager::displayResultAttributes() {
    QVariant keyNames, keyValues;
    currentResultKeys(keyNames, keyValues);
    const std::shared_ptr<QObject> attributes = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
    zyl::attributesDialog(attributes.get()).ShowByObject(m_object, 3, zyl::vbMissing(), keyNames, keyValues);
}

// The classification of the current row's object, read-only (mode 3).
void QueryManager::displayResultClassification() {
    QVariant keyNames, keyValues;
    currentResultKeys(keyNames, keyValues);
    const std::shared_ptr<QObject> classify = zyl::CreateObject(QStringLiteral("zylClassifyAttrs.IclsAttributes"));
    zyl::CallByName(classify.get(), QStringLiteral("ShowClassify"),
                    QVariantList{m_object, keyNames, keyValues, QString(), QString(), 3});
}

// The storage place of the current hard copy: its "STORTREE" object, read-only in the
// attributes dialog, as a hard-copies tab shows it. The storage identifier is the row's
// "HARD_COPY.STORAGE_ID", read from the server when the results do not show that column.
// Rows of other types have no storage place: that is reported.
void QueryManager::displayResultStorage() {
    if (m_object != QLatin1String("HARD_COPY"))
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("Only a hard copy has a storage place; the results are of another type."));
    const QString field = QStringLiteral("HARD_COPY.STORAGE_ID");
    const int column = int(m_columns.indexOf(field));
    const QString storage = column >= 0 ? currentResult()->text(column) : currentResultField(field);
    const QVariant keyNames = clsClipboard().GetObjectKeys(QStringLiteral("STORTREE"));
    const std::shared_ptr<QObject> attributes = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
    zyl::attributesDialog(attributes.get())
        .ShowByObject(QStringLiteral("STORTREE"), 3, zyl::vbMissing(), keyNames,
                      zyl::vbArray(zyl::VbArray::fromStrings({storage})));
}

// One field of the current row's object as the server has it ("SelkoQuery" on its keys).
QString QueryManager::currentResultField(const QString& field) const {
    QVariant keyNames, keyValues;
    currentResultKeys(keyNames, keyValues);
    const QStringList names = zyl::toArray(keyNames).toStringList();
    const QStringList values = zyl::toArray(keyValues).toStringList();
    zyl::VbArray fields = zyl::VbArray::make2(0, 0, 0, 1);
    fields.set(0, 0, field);
    QStringList links, operators, relations;
    for (int i = 0; i < names.size(); ++i) {
        links << QString();
        operators << QStringLiteral("EQU");
        relations << (i == 0 ? QString() : QStringLiteral("AND"));
    }
    clsUtils utils;
    clsRequestWrapper request;
    request.setobjects(utils.getObjectsXmlForQueryByConditions(
        m_object, zyl::vbArray(fields), zyl::vbArray(zyl::VbArray::fromStrings(names)),
        zyl::vbArray(zyl::VbArray::fromStrings(values)), zyl::vbArray(zyl::VbArray::fromStrings(links)),
        zyl::vbArray(zyl::VbArray::fromStrings(operators)), zyl::vbArray(zyl::VbArray::fromStrings(relations)), QVariant()));
    clsCommWrapper2 comm;
    QString code;
    QVariant message;
    const QString reply = comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQuery")), code, message);
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        QString why = zyl::vbText(message);
        if (why.isEmpty()) why = qmServerMessage(comm);
        zyl::vbRaise(zyl::err::UserError, why.isEmpty() ? code : why);
    }
    const std::unique_ptr<zyl::Recordset> records = zyl::Recordset::open(reply);
    if (!records || records->eof()) zyl::vbRaise(zyl::err::UserError, QStringLiteral("The server does not have this object any more."));
    for (int f = 0; f < records->Fields().Count(); ++f)
        if (records->Fields().Item(f).Name().compare(field, Qt::CaseInsensitive) == 0)
            return zyl::vbText(records->Fields().Item(f).Value());
    return QString();
}

// The current row's file through the file component "zylfile2.iclsfile": it finds the
// object's files on the server, lets the user choose one when there are several, fetches it
// into the per-user view folder and raises ProgEvent with its local path (see resultFileFetched).
// The component shows its refusals itself; it is held only while the operation runs.
void QueryManager::viewResultFile(const QString& operation) {
    QVariant keyNames, keyValues;
    currentResultKeys(keyNames, keyValues);
    const std::shared_ptr<QObject> file = zyl::CreateObject(QStringLiteral("zylfile2.iclsfile"));
    QObject::connect(file.get(), SIGNAL(ProgEvent(QString, QString, QString, QString)), this,
                     SLOT(resultFileFetched(QString, QString, QString, QString)));
    clsCommWrapper2 comm;
    // The Host only when the results have one (the file component keeps its own otherwise).
    if (QObject* host = m_results.Host()) zyl::hostedComponent(file.get()).setHost(host);
    zyl::hostedComponent(file.get()).setComm(&comm);
    const QString route = m_object == QLatin1String("DOC") ? QStringLiteral("FILE") : QStringLiteral("DOC");
    zyl::CallByName(file.get(), operation, QVariantList{keyNames, keyValues, 0, m_object, route, QStringLiteral("BP")});
    QObject::disconnect(file.get(), nullptr, this, nullptr);
}

// The query manager has no viewer pane of its own (a workspace shows a fetched file in its
// viewer pane): the fetched file goes to the desktop's program for its type, through the
// dialogs service, and only when it is a plain document inside the per-user folders (never a
// program or script). Edits are not fetched from here.
void QueryManager::resultFileFetched(const QString& strAction, const QString& strFileId, const QString& strFileName,
                                     const QString& strPath) {
    Q_UNUSED(strFileId);
    try {
        if (strAction != QLatin1String("VIEW") && strAction != QLatin1String("VIEW_REDLINE_MARKUP") &&
            strAction != QLatin1String("REDLINE"))
            return;
        QString why;
        if (!modFileTransfer::isOpenableDocument(strPath, &why)) {
            zyl::MsgBox(QStringLiteral("%1 is not opened: %2.").arg(strFileName, why), zyl::vb::OKOnly | zyl::vb::Exclamation, qmTitle());
            return;
        }
        if (!zyl::dialogs().openDocument(QUrl::fromLocalFile(strPath)))
            zyl::MsgBox(QStringLiteral("No program of the desktop opens %1.").arg(strFileName), zyl::vb::OKOnly | zyl::vb::Exclamation,
                        qmTitle());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("QueryManager:resultFileFetched"));
    }
}

}  // namespace zylquery

void registerZylQueryComponent() {
    zyl::registerComponent(QStringLiteral("zylquery.QueryManager"), [] { return std::make_shared<zylquery::QueryManager>(); });
}
