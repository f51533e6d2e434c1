#pragma once
// "zyldirectlink.IclsDirectLink": the chooser of existing objects.
//   CallingClass                  the calling workspace (its Host's request builder and
//                                 resources, its communication object, its object type)
//   ShowDirectLink(kind, &keys, &values, &type[, &extra])
//                                 shows the search window for the link kind ("parent-child":
//                                 the workspace's type and the types it takes as references;
//                                 "Attch": ITEM, DOC, FORMULA, MATERIAL; "Reference": the
//                                 reference types of the workspace's type; an object type
//                                 ("ITEM", "DOC", ...): that type alone). The user searches
//                                 by key and name patterns ("*" and "?" as wildcards) and
//                                 chooses one or several rows. True with the key names, a list
//                                 of one key-value array per chosen object in the order chosen,
//                                 the type and the first chosen object's name; False when the
//                                 window is closed without a choice (the outputs untouched).
//                                 A kind that names an object type ("MATERIAL") offers that
//                                 type alone.
//   ShowAddToCollection(&values)  the same window for objects of the calling workspace's type:
//                                 True with the key values of the one chosen in the type's key
//                                 order, or a list of them when several were chosen; False when
//                                 closed without a choice (values untouched).

#include "IHostServices.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

class QDialog;

namespace zyldirectlink {

class DirectLinkDialog;
struct FoundRow;

class DirectLink : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    QObject* CallingClass() const override { return m_caller; }
    void setCallingClass(QObject* caller) override { m_caller = caller; }

    Q_INVOKABLE bool ShowDirectLink(QVariant& kind, QVariant& keys, QVariant& values, QVariant& type);
    Q_INVOKABLE bool ShowDirectLink(QVariant& kind, QVariant& keys, QVariant& values, QVariant& type, QVariant& extra);
    Q_INVOKABLE bool ShowAddToCollection(QVariant& values);

    // The types offered for a link kind from a workspace of that object type; `linkOf`
    // answers the reference link between two types ("" when there is none).
    static QStringList typesFor(const QString& kind, const QString& spaceObject,
                                const std::function<QString(const QString&, const QString&)>& linkOf);

private:
    // Shows the window for the types; False when closed without a choice.
    bool choose(const QStringList& types, bool single, QStringList& keyNames, QList<FoundRow>& rows,
                QString& type);
    QObject* m_caller = nullptr;
};

}  // namespace zyldirectlink
