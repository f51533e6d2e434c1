/*
 * Stands in for the outside editor components and the query manager, so that pickers and editors
 * can be driven in a test without a window. The fakes append a line of text per recorded call to
 * one static log, and the test compares that log with the calls it expects. The duration and
 * production fakes emit their signal inside the call that starts them, while the query manager
 * answers when the test calls complete(). The criteria object lives inside the query manager and
 * hands out unowned pointers, so the manager must outlive their users. Nothing here empties the
 * log, so a test that reads it has to start from a cleared one.
 */
#pragma once
// Small fakes of the outside components a row's "UI_EDITOR_COMPONENT" names (they have no
// stand-in in this system): each records its calls in one shared log.

#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"

#include "IEditorComponents.h"
#include "IQueryManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace attrstest {

// One static list shared by the fakes, so calls on different components keep their relative order.
// It lives as long as the process, so entries of an earlier test remain until someone clears them.
struct EditorCallLog {
    static inline QStringList calls;
};

// A generic editor component: Invoke(control), then its InvokeRequest is read.
class FakeEditorComponent : public QObject, public IEditorComponent {
    Q_OBJECT
    Q_INTERFACES(IEditorComponent)
public:
    explicit FakeEditorComponent(QString name) : m_name(std::move(name)) {}
    void Invoke(QObject* control) override {
        // The parameters are read from the control at call time, so the log shows what the control
        // offered at that moment. The Exists test keeps a missing AObjectState from being looked
        // up, and the line is logged either way.
        const zyl::Collection params = zyl::GetProperty(control, QStringLiteral("Params")).value<zyl::Collection>();
        EditorCallLog::calls << m_name + QStringLiteral(".Invoke AObjectState=") +
                                    zyl::vbText(params.Exists(QStringLiteral("AObjectState"))
                                                    ? params.item(QStringLiteral("AObjectState"))
                                                    : QVariant());
    }
    // The method name in the request is the component's own name, so a test can tell from the
    // request alone which component supplied it.
    QString InvokeRequest() const override {
        return QStringLiteral("<Method><Name>") + m_name + QStringLiteral("</Name></Method>");
    }

private:
    QString m_name;
};

// The modification-space component: the methods it offers as editor actions.
class FakeModSpaceRun : public QObject, public IModSpaceRun {
    Q_OBJECT
    Q_INTERFACES(IModSpaceRun)
public:
    // The offered list and the invokable methods share just OpenSpace: CloseSpace is offered
    // without a method, and DeleteAll can be invoked without being offered. A caller therefore
    // meets both kinds of mismatch.
    QString EditorActions() const override { return QStringLiteral("OpenSpace, CloseSpace"); }
    Q_INVOKABLE void OpenSpace() { EditorCallLog::calls << QStringLiteral("clsRun.OpenSpace"); }
    Q_INVOKABLE void DeleteAll() { EditorCallLog::calls << QStringLiteral("clsRun.DeleteAll"); }
};

// The maximum-duration component: its operation raises the event with its request ready.
class FakeMaxDuration : public QObject, public IMaxDuration {
    Q_OBJECT
    Q_INTERFACES(IMaxDuration)
public:
    // The signal goes out before this call returns, so a directly connected receiver runs inside
    // it and can already read RequestText. The flag is logged as a number: a control with edit
    // true gives "maxduration control 1".
    void ShowMaxDuration(QObject* control, bool edit) override {
        EditorCallLog::calls << QStringLiteral("maxduration %1 %2").arg(control ? "control" : "none").arg(edit);
        emit MaxDurationMethod();
    }
    QString RequestText() const override { return QStringLiteral("<Method><Name>SetMaxDuration</Name></Method>"); }
signals:
    void MaxDurationMethod();
};

// The send-to-production component: as the maximum-duration one.
class FakeSendToProduction : public QObject, public ISendToProduction {
    Q_OBJECT
    Q_INTERFACES(ISendToProduction)
public:
    void SendToProduction(qint32 mode, const QVariant& params, QObject* control) override {
        // A params value that holds no Collection gives a default-constructed one here.
        // OBJECT_TYPE is read without an Exists test, so the caller is expected to put it in.
        const zyl::Collection c = params.value<zyl::Collection>();
        EditorCallLog::calls << QStringLiteral("erp %1 %2 %3").arg(mode).arg(zyl::vbText(c.item(QStringLiteral("OBJECT_TYPE"))))
                                    .arg(control ? "control" : "none");
        emit SendTOProductionMethod();
    }
    QString RequestText() const override { return QStringLiteral("<Method><Name>SendToErp</Name></Method>"); }
signals:
    void SendTOProductionMethod();
};

// One object entry of the query manager's criteria constructor.
class FakeQmEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(bool Visible MEMBER Visible)
public:
    QString Key;
    bool Visible = true;
};

// The criteria constructor: records what the pickers do.
class FakeCriteria : public QObject {
    Q_OBJECT
public:
    FakeCriteria() {
        for (const char* key : {"ITEM", "DOC", "MODIFICATION"}) {
            auto entry = std::make_unique<FakeQmEntry>();
            entry->Key = QLatin1String(key);
            entries.push_back(std::move(entry));
        }
    }
    // Ownership stays with the entries vector. The collection is keyed by the entry's Key, and
    // setting Visible on an item reached through it changes what visibleKeys reports.
    Q_INVOKABLE QVariant Objects() {
        zyl::Collection c;
        for (auto& e : entries) c.Add(zyl::vbObject(e.get()), e->Key);
        return QVariant::fromValue(c);
    }
    Q_INVOKABLE void SelectObject(const QString& name, bool on) { EditorCallLog::calls << QStringLiteral("object %1 %2").arg(name).arg(on); }
    Q_INVOKABLE void SetField(const QString& name) { EditorCallLog::calls << QStringLiteral("field ") + name; }
    Q_INVOKABLE void SetOperator(const QString& op) { EditorCallLog::calls << QStringLiteral("operator ") + op; }
    Q_INVOKABLE void SetValue(const QString& value, const QString& shown) {
        EditorCallLog::calls << QStringLiteral("value ") + value + QLatin1Char(' ') + shown;
    }
    // Returns the same object, so calls made through Criteria() end up in the same log as calls
    // made on the constructor itself.
    Q_INVOKABLE QObject* Criteria() { return this; }
    Q_INVOKABLE void Apply() { EditorCallLog::calls << QStringLiteral("apply"); }
    QStringList visibleKeys() const {
        QStringList out;
        for (const auto& e : entries)
            if (e->Visible) out << e->Key;
        return out;
    }
    // Held by pointer because a QObject cannot be copied or moved, and so that addresses given out
    // by Objects stay valid if the vector grows.
    std::vector<std::unique_ptr<FakeQmEntry>> entries;
};

// The query manager: shows nothing; the test raises DialogCompleted when it wants.
class FakeQueryManager : public QObject, public IQueryManager {
    Q_OBJECT
    Q_INTERFACES(IQueryManager)
public:
    // Lets a test reach an instance that other code created. With two alive it names the newer
    // one; destroying the older leaves it unchanged, and destroying the newer sets it to null
    // instead of going back to the older.
    static inline FakeQueryManager* last = nullptr;
    FakeQueryManager() { last = this; }
    ~FakeQueryManager() override {
        if (last == this) last = nullptr;
    }
    bool Init(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
              const QString&) override {
        return true;
    }
    void ShowDialog(const QString& AppID) override { EditorCallLog::calls << QStringLiteral("show ") + AppID; }
    QObject* CriteriaConstructor() override { return &criteria; }
    void setAllowMultiSelection(bool on) override { EditorCallLog::calls << QStringLiteral("multi %1").arg(on); }
    bool Unload() override { return true; }
    void SetFocus() override {}
    bool OpenQuery(const QString&) override { return false; }
    void Show(const QString&) override {}
    QObject* QueryResults() override { return nullptr; }
    qint32 hWnd() override { return 0; }
    bool Visible() override { return false; }
    void setVisible(bool) override {}
    // Plays the user's confirmation: directly connected receivers have handled the results by the
    // time this returns.
    void complete(const QString& results) { emit DialogCompleted(results); }
    FakeCriteria criteria;
signals:
    void DialogCompleted(const QString& SelectedResults);
    void QueryAction(int QueryAction);
};

}  // namespace attrstest
