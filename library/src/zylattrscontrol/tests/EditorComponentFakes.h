#pragma once
// Small fakes of the outside components a row's "UI_EDITOR_COMPONENT" names (they have no
// stand-in in this system): each records its calls in one shared log.

#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace attrstest {

struct EditorCallLog {
    static inline QStringList calls;
};

// A generic editor component: Invoke(control), then its InvokeRequest is read.
class FakeEditorComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString InvokeRequest READ InvokeRequest)
public:
    explicit FakeEditorComponent(QString name) : m_name(std::move(name)) {}
    Q_INVOKABLE void Invoke(const QVariant& control) {
        const zyl::Collection params =
            zyl::GetProperty(zyl::toObject(control), QStringLiteral("Params")).value<zyl::Collection>();
        EditorCallLog::calls << m_name + QStringLiteral(".Invoke AObjectState=") +
                                    zyl::vbText(params.Exists(QStringLiteral("AObjectState"))
                                                    ? params.item(QStringLiteral("AObjectState"))
                                                    : QVariant());
    }
    QString InvokeRequest() const { return QStringLiteral("<Method><Name>") + m_name + QStringLiteral("</Name></Method>"); }

private:
    QString m_name;
};

// The modification-space component: the methods it offers as editor actions.
class FakeModSpaceRun : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString EditorActions READ EditorActions)
public:
    QString EditorActions() const { return QStringLiteral("OpenSpace, CloseSpace"); }
    Q_INVOKABLE void OpenSpace() { EditorCallLog::calls << QStringLiteral("clsRun.OpenSpace"); }
    Q_INVOKABLE void DeleteAll() { EditorCallLog::calls << QStringLiteral("clsRun.DeleteAll"); }
};

}  // namespace attrstest
