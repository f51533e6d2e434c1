#pragma once
// The criteria constructor of the query manager and its parts, reached by name by the
// programs that preset a search (the attributes control's pickers):
//   Objects()                 a collection of the object entries, keyed by object type; each
//                             entry has Key (the type) and Visible (whether the window offers
//                             it)
//   SelectObject(name, on)    makes that type the one searched (on False leaves it)
//   SetField(name)            the field of the condition being built
//   SetOperator(text)         its operator as shown ("is", "is not", "greater than",
//                             "at least", "less than", "at most") or as sent ("EQU", ...)
//   SetValue(value, shown)    its value as sent and the text the window shows for it
//   Criteria()                the condition being built; its Apply() adds it to the search
//                             and starts the next one

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zylquery {

class QueryManager;

// One object type the query manager can search.
class QmObjectEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key)
    Q_PROPERTY(QString Caption READ Caption)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
public:
    QmObjectEntry(const QString& key, const QString& caption, QObject* parent);
    QString Key() const { return m_key; }
    QString Caption() const { return m_caption; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);

signals:
    void visibilityChanged();

private:
    QString m_key;
    QString m_caption;
    bool m_visible = true;
};

// One condition of a search: the field, the operator as sent, the value as sent and as shown.
struct QmCondition {
    QString field;
    QString op;
    QString value;
    QString shown;
    QString link;  // a field of a linked object: the link it is reached over ("" own field)
    bool operator==(const QmCondition&) const = default;
};

// The operator sent for a shown one ("is" -> "EQU"); an operator already in the sent form
// stays; "" for one the manager does not know.
QString qmWireOperator(const QString& op);
// The text shown for a sent operator ("EQU" -> "is").
QString qmShownOperator(const QString& wire);

// The condition being built; Apply() hands it to the manager.
class QmCriterion : public QObject {
    Q_OBJECT
public:
    explicit QmCriterion(QueryManager* manager);
    Q_INVOKABLE void Apply();
    QmCondition pending;

private:
    QueryManager* m_manager;
};

class QmCriteriaConstructor : public QObject {
    Q_OBJECT
public:
    explicit QmCriteriaConstructor(QueryManager* manager);
    Q_INVOKABLE QVariant Objects();
    Q_INVOKABLE void SelectObject(const QString& Name, bool Select = true);
    Q_INVOKABLE void SetField(const QString& Field);
    Q_INVOKABLE void SetOperator(const QString& Operator);
    Q_INVOKABLE void SetValue(const QString& Value, const QString& Shown = QString());
    Q_INVOKABLE QObject* Criteria() { return &m_criterion; }

private:
    QueryManager* m_manager;
    QmCriterion m_criterion;
};

// The switches of the result actions, by key (compared without regard to case). The keys
// are the fifteen actions the results offer; an unknown key raises 5. Host is the program's
// Host, through whose AddWorkspace the actions that open a workspace work (none: they report
// it).
class QmResults : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
public:
    explicit QmResults(QObject* parent = nullptr);
    static const QStringList& actionKeys();
    Q_INVOKABLE void SetActionSwitch(const QString& Key, bool Value);
    Q_INVOKABLE bool ActionSwitch(const QString& Key) const;
    QObject* Host() const { return m_host.data(); }
    void setHost(QObject* host) { m_host = host; }

private:
    int indexOf(const QString& key) const;
    QList<bool> m_switches;
    QPointer<QObject> m_host;
};

}  // namespace zylquery
