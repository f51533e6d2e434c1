/*
 * Creates a query manager by its identifier, forwards calls to it and re-emits its two signals as
 * its own. Init has to succeed in creating the manager before any forwarded call, since these all
 * go through manager(), which raises an error while there is none.
 */
#include "clsQueryWrapper.h"

#include "ModGeneral.h"
#include "IQueryManager.h"

#include "Automation.h"
#include "Dialogs.h"
#include "VbError.h"

clsQueryWrapper::clsQueryWrapper(QObject* parent) : QObject(parent) {}

clsQueryWrapper::~clsQueryWrapper() {
    // Members are released before QObject's own destructor drops connections, so a signal sent
    // while the manager goes away could otherwise reach a half-destroyed wrapper.
    if (m_object) QObject::disconnect(m_object.get(), nullptr, this, nullptr);
}

IQueryManager& clsQueryWrapper::manager() {
    if (!m_manager) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return *m_manager;
}

void clsQueryWrapper::Init() {
    try {
        // Held in a local until the cast succeeds, so a failed creation or a wrong type leaves the
        // previous manager and its connections in place.
        std::shared_ptr<QObject> object = zyl::CreateObject(queryManagerProgId());
        IQueryManager* made = qobject_cast<IQueryManager*>(object.get());
        if (!made) zyl::vbRaise(zyl::err::TypeMismatch);
        // The manager held before is released; its events no longer reach this wrapper.
        if (m_object) QObject::disconnect(m_object.get(), nullptr, this, nullptr);
        m_object = std::move(object);
        m_manager = made;
        // The object is known here as a plain QObject, so the signals are matched by text at run
        // time; a changed signature would still compile. Connecting before Init lets events sent
        // during Init through.
        connect(m_object.get(), SIGNAL(DialogCompleted(QString)), this, SLOT(onDialogCompleted(QString)));
        connect(m_object.get(), SIGNAL(QueryAction(int)), this, SLOT(onQueryAction(int)));
        m_manager->Init(m_queryResFilePath, m_queryXmlFilePath, m_queryXmlMenuPath, m_clientPrefXmlPath,
                        m_adminObjDefFilePath, m_authFilePath, m_zylHelpFilePath);
    } catch (...) {
        // Deviation: the box was titled with this place and showed the bare description.
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("QueryManager:Init"));
    }
}

void clsQueryWrapper::ShowDialog(const QString& AppID) { manager().ShowDialog(AppID); }

QObject* clsQueryWrapper::CriteriaConstructor() { return manager().CriteriaConstructor(); }

void clsQueryWrapper::setAllowMultiSelection(bool blnAllowMultiSelection) {
    manager().setAllowMultiSelection(blnAllowMultiSelection);
}

bool clsQueryWrapper::Unload() { return manager().Unload(); }

void clsQueryWrapper::SetFocus() { manager().SetFocus(); }

bool clsQueryWrapper::OpenQuery(const QString& FileName) { return manager().OpenQuery(FileName); }

void clsQueryWrapper::Show(const QString& AppID) { manager().Show(AppID); }

QObject* clsQueryWrapper::QueryResults() { return manager().QueryResults(); }

qint32 clsQueryWrapper::hWnd() { return manager().hWnd(); }

bool clsQueryWrapper::Visible() { return manager().Visible(); }

void clsQueryWrapper::setVisible(bool blnVisible) { manager().setVisible(blnVisible); }

void clsQueryWrapper::onDialogCompleted(const QString& selectedResults) { emit DialogCompleted(selectedResults); }

void clsQueryWrapper::onQueryAction(int queryAction) { emit QueryAction(queryAction); }
