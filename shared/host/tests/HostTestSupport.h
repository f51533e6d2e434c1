#pragma once
// Support of the tests of the shared host classes: a per-user folder tree in a temporary
// folder, the client configuration written into it, and a fake query manager.

#include "IQueryManager.h"

#include "modEnvironment.h"

#include "TestSupport.h"
#include "VbError.h"

#include <QDir>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace hosttest {

// The per-user tree of a test in a temporary folder, with its configuration folder.
class UserTree {
public:
    UserTree() : m_appData(m_dir.path(), modEnvironment::ResetCache) {
        QDir().mkpath(configDir());
    }
    QString configDir() const { return m_dir.path() + QStringLiteral("/KvoPLM/config/"); }
    QString configFile() const { return configDir() + QStringLiteral("ClientConfig.xml"); }
    void writeConfig(const QByteArray& xml) const { zyltest::writeFile(configFile(), xml); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    zyltest::AppDataScope m_appData;
};

// A query manager that records what it is asked and raises its two events on demand. Every
// object made by the factory of registerFake() is kept in made() (weakly: an object the
// wrapper released and nobody else holds is gone).
class FakeQueryManager : public QObject, public IQueryManager {
    Q_OBJECT
    Q_INTERFACES(IQueryManager)
public:
    static std::vector<std::weak_ptr<FakeQueryManager>>& made() {
        static std::vector<std::weak_ptr<FakeQueryManager>> objects;
        return objects;
    }
    // The next objects made fail their initialisation with this description ("" succeeds).
    static QString& initFailure() {
        static QString text;
        return text;
    }
    static void registerFake();
    static void unregisterFake();

    bool Init(const QString& a, const QString& b, const QString& c, const QString& d, const QString& e,
              const QString& f, const QString& g) override {
        calls << QStringLiteral("Init");
        initPaths = {a, b, c, d, e, f, g};
        if (!initFailure().isEmpty()) zyl::vbRaise(zyl::err::UserError, initFailure());
        return true;
    }
    void ShowDialog(const QString& AppID) override { calls << QStringLiteral("ShowDialog ") + AppID; }
    QObject* CriteriaConstructor() override { return &criteria; }
    void setAllowMultiSelection(bool on) override { calls << QStringLiteral("AllowMultiSelection %1").arg(on); }
    bool Unload() override {
        calls << QStringLiteral("Unload");
        return unloadAnswer;
    }
    void SetFocus() override { calls << QStringLiteral("SetFocus"); }
    bool OpenQuery(const QString& FileName) override {
        calls << QStringLiteral("OpenQuery ") + FileName;
        return FileName.endsWith(QStringLiteral(".zylq"));
    }
    void Show(const QString& AppID) override { calls << QStringLiteral("Show ") + AppID; }
    QObject* QueryResults() override { return &results; }
    qint32 hWnd() override { return 4711; }
    bool Visible() override { return visible; }
    void setVisible(bool on) override { visible = on; }

    void raiseDialogCompleted(const QString& text) { emit DialogCompleted(text); }
    void raiseQueryAction(int action) { emit QueryAction(action); }

    QStringList calls;
    QStringList initPaths;
    bool unloadAnswer = true;
    bool visible = false;
    QObject criteria;
    QObject results;

signals:
    void DialogCompleted(const QString& SelectedResults);
    void QueryAction(int QueryAction);
};

}  // namespace hosttest
