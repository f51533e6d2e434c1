#include "ctlWorkspace.h"

#include <QClipboard>
#include <QGuiApplication>

#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "clsWorkspaceSplitter.h"
#include "ctlMainPane.h"

#include "clsActions.h"
#include "clsCbarsWrapper.h"
#include "clsUI_DefWrapper.h"

#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace zylsp {

// Start-up: the space document (its Workspace is the control), the root list and an empty
// Buffer.
ctlWorkspace::ctlWorkspace(QWidget* parent)
    : QWidget(parent), m_clsConfiguration(std::make_unique<clsSpaceXmlConfiguration>()),
      m_KeysValues(std::make_unique<cKeysValues>()) {
    m_clsConfiguration->setWorkspace(this);
    m_splitter = new clsWorkspaceSplitter(this);
    connect(m_splitter, &clsWorkspaceSplitter::PaneResized, this, &ctlWorkspace::resizePanes);
    m_mainPane = new ctlMainPane(this);
    m_mainPane->setWorkspace(this);
    connect(m_mainPane, qOverload<QString*>(&ctlMainPane::SelectionChange), this, &ctlWorkspace::m_objMainPane_SelectionChange);
    // The main pane's layout event; an event handler lets no error into the event loop.
    connect(m_mainPane, &ctlMainPane::LayoutChanged, this, [this] {
        try {
            ctlMainPane1_LayoutChanged();
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:ctlMainPane1_LayoutChanged",
                                QStringLiteral("the layout event"), e);
        }
    });
    placePropertyPane();
    placeTraceAndViewerPanes();
    // The link, paste and keyword tools follow what the object clipboard holds: when another
    // workspace (or program) puts a source there, this workspace's tools follow at once, not at
    // its next change of row. Queued: a command that put it there ends first.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (m_bLoadingData || !toolBarsObject())
            return;
        ToggleSpaceState(0);
    }, Qt::QueuedConnection);
}

ctlWorkspace::~ctlWorkspace() {
    if (m_clsConfiguration)
        m_clsConfiguration->setWorkspace(nullptr);
}

QObject* ctlWorkspace::objUI_Def() const {
    if (m_objUI_DefRef)
        return m_objUI_DefRef;
    return m_objUI_Def.get();
}

void ctlWorkspace::setObjUI_Def(QObject* wrapper) {
    m_objUI_Def.reset();
    m_objUI_DefRef = wrapper;
}

QVariant ctlWorkspace::objViewTypeValue() const {
    return zyl::vbObject(m_objViewType);
}

void ctlWorkspace::setObjViewTypeValue(const QVariant& viewType) {
    m_objViewType = zyl::toObject(viewType);
}

QObject* ctlWorkspace::KeysValues() {
    return keysValuesList();
}

cKeysValues* ctlWorkspace::keysValuesList() {
    if (m_KeysValuesRef)
        return qobject_cast<cKeysValues*>(m_KeysValuesRef.data());
    if (!m_KeysValues)
        m_KeysValues = std::make_unique<cKeysValues>();
    return m_KeysValues.get();
}

void ctlWorkspace::setKeysValues(QObject* keysValues) {
    if (keysValues && !qobject_cast<cKeysValues*>(keysValues))
        throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch (KeysValues is no key and value list)"));
    if (keysValues == m_KeysValues.get())
        return;
    m_KeysValuesRef = keysValues;
    if (keysValues)
        m_KeysValues.reset();
}

QObject* ctlWorkspace::clsConfiguration() {
    return configuration();
}

clsSpaceXmlConfiguration* ctlWorkspace::configuration() {
    if (!m_clsConfiguration) {
        m_clsConfiguration = std::make_unique<clsSpaceXmlConfiguration>();
        m_clsConfiguration->setWorkspace(this);
    }
    return m_clsConfiguration.get();
}

}  // namespace zylsp
