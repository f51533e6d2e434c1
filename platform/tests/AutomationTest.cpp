#include "Automation.h"
#include "ObjectAs.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

using zyltest::raisedError;

namespace {

// Interfaces as the automation interfaces of the components are declared.
class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual QString greet(const QString& name) = 0;
};
class ICounter {
public:
    virtual ~ICounter() = default;
    virtual int next() = 0;
};

}  // namespace

Q_DECLARE_INTERFACE(IGreeter, "org.zyl.test.IGreeter")
Q_DECLARE_INTERFACE(ICounter, "org.zyl.test.ICounter")

namespace {

class Greeter : public QObject, public IGreeter {
    Q_OBJECT
    Q_INTERFACES(IGreeter)
public:
    QString greet(const QString& name) override { return QStringLiteral("hello ") + name; }
};

// Registers factories for one test and removes them afterwards.
class AutomationTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const QString& id : registered) zyl::unregisterComponent(id);
    }
    void registerFor(const QString& progId, zyl::ComponentFactory factory) {
        zyl::registerComponent(progId, std::move(factory));
        registered << progId;
    }
    QStringList registered;
};

// Sets an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvScope() {
        if (m_had) qputenv(m_name, m_old);
        else qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A copy of the test plugin that lists its identifiers, named copyName in folder, beside the
// folder's index ("zylplugins.index") with the given lines; the copy's path, empty when the
// folder could not be made so.
// Offers, once found, stay for the life of the process (plugins are never unloaded): once a test
// has had the listed plugin found, through its own folder or a copy, its identifiers are offered
// whatever the search path says.
bool listedPluginOfferedInThisProcess = false;

QString indexedPluginCopy(const QTemporaryDir& folder, const QString& copyName, const QByteArray& indexLines) {
    listedPluginOfferedInThisProcess = true;
    const QString plugin = QDir(QStringLiteral(ZYL_TEST_PLUGIN_DIR)).entryList({QStringLiteral("*_listed*")}, QDir::Files).value(0);
    const QString copy = folder.filePath(copyName);
    QFile index(folder.filePath(QStringLiteral("zylplugins.index")));
    if (!folder.isValid() || plugin.isEmpty() || !QFile::copy(QStringLiteral(ZYL_TEST_PLUGIN_DIR "/") + plugin, copy) ||
        !index.open(QIODevice::WriteOnly) || index.write(indexLines) != indexLines.size())
        return QString();
    return copy;
}

}  // namespace

TEST_F(AutomationTest, CreatesByIdentifierInAnyCaseOneNewReferenceEach) {
    int made = 0;
    registerFor(QStringLiteral("zyltest.Greeter"), [&] {
        ++made;
        return std::make_shared<Greeter>();
    });
    std::shared_ptr<QObject> first = zyl::CreateObject(QStringLiteral("ZYLTEST.GREETER"));
    std::shared_ptr<QObject> second = zyl::CreateObject(QStringLiteral("zyltest.greeter"));
    EXPECT_EQ(made, 2);
    EXPECT_NE(first, second);
    EXPECT_TRUE(zyl::componentAvailable(QStringLiteral("ZylTest.Greeter")));

    // Shared ownership: the component ends with its last reference.
    QPointer<QObject> watch = first.get();
    std::shared_ptr<QObject> copy = first;
    first.reset();
    EXPECT_FALSE(watch.isNull());
    copy.reset();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(AutomationTest, MissingComponentRaises429WithVbText) {
    registerFor(QStringLiteral("zyltest.Nothing"), [] { return std::shared_ptr<QObject>(); });
    for (const QString& id : {QStringLiteral("zyltest.NoSuchThing"), QString(), QStringLiteral("zyltest.Nothing")}) {
        const zyl::VbError e = raisedError([&] { zyl::CreateObject(id); });
        EXPECT_EQ(e.number(), zyl::err::CannotCreateObject) << id.toStdString();
        EXPECT_EQ(e.description(), "ActiveX component can't create object") << id.toStdString();
    }
    EXPECT_FALSE(zyl::componentAvailable(QStringLiteral("zyltest.NoSuchThing")));
}

TEST_F(AutomationTest, ErrorRaisedByTheFactoryArrivesUnchanged) {
    registerFor(QStringLiteral("zyltest.Broken"), []() -> std::shared_ptr<QObject> {
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("resource file missing"), QStringLiteral("zylres"));
    });
    const zyl::VbError e = raisedError([] { zyl::CreateObject(QStringLiteral("zyltest.broken")); });
    EXPECT_EQ(e.number(), zyl::err::UserError);
    EXPECT_EQ(e.description(), "resource file missing");
    EXPECT_EQ(e.source(), "zylres");
}

TEST_F(AutomationTest, RegistrationReplacesAndUnregisters) {
    registerFor(QStringLiteral("zyltest.Swap"), [] {
        auto o = std::make_shared<QObject>();
        o->setObjectName(QStringLiteral("one"));
        return o;
    });
    registerFor(QStringLiteral("ZYLTEST.SWAP"), [] {
        auto o = std::make_shared<QObject>();
        o->setObjectName(QStringLiteral("two"));
        return o;
    });
    EXPECT_EQ(zyl::CreateObject(QStringLiteral("zyltest.swap"))->objectName(), "two");
    EXPECT_TRUE(zyl::unregisterComponent(QStringLiteral("Zyltest.Swap")));
    EXPECT_FALSE(zyl::unregisterComponent(QStringLiteral("zyltest.swap")));
    EXPECT_EQ(raisedError([] { zyl::CreateObject(QStringLiteral("zyltest.swap")); }).number(),
              zyl::err::CannotCreateObject);
}

TEST_F(AutomationTest, TypedCreationSharesOwnershipAndRaises13ForAnotherInterface) {
    registerFor(QStringLiteral("zyltest.Greeter"), [] { return std::make_shared<Greeter>(); });
    std::shared_ptr<IGreeter> greeter = zyl::createObjectAs<IGreeter>(QStringLiteral("ZylTest.Greeter"));
    ASSERT_TRUE(greeter);
    EXPECT_EQ(greeter->greet(QStringLiteral("you")), "hello you");

    // The typed reference alone keeps the component alive.
    QPointer<QObject> watch = dynamic_cast<QObject*>(greeter.get());
    ASSERT_FALSE(watch.isNull());
    greeter.reset();
    EXPECT_TRUE(watch.isNull());

    EXPECT_EQ(raisedError([] { zyl::createObjectAs<ICounter>(QStringLiteral("zyltest.greeter")); }).number(),
              zyl::err::TypeMismatch);
    EXPECT_EQ(raisedError([] { zyl::createObjectAs<IGreeter>(QStringLiteral("zyltest.absent")); }).number(),
              zyl::err::CannotCreateObject);
    // A QObject class serves as the type too.
    EXPECT_TRUE(zyl::createObjectAs<Greeter>(QStringLiteral("zyltest.greeter")));
}

// An object at hand is obtained as an interface once: itself when it implements it, else 91
// for no object and 13 naming the caller's word for it, its class and the interface.
TEST_F(AutomationTest, AnObjectAtHandIsObtainedAsAnInterfaceOrNamesWhatItLacks) {
    Greeter greeter;
    EXPECT_EQ(zyl::objectAs<IGreeter>(&greeter), static_cast<IGreeter*>(&greeter));
    EXPECT_EQ(zyl::objectAsOrNull<IGreeter>(&greeter), static_cast<IGreeter*>(&greeter));
    EXPECT_EQ(zyl::objectAsOrNull<ICounter>(&greeter), nullptr);
    EXPECT_EQ(zyl::objectAsOrNull<ICounter>(nullptr), nullptr);
    EXPECT_EQ(raisedError([] { zyl::objectAs<IGreeter>(nullptr); }).number(), zyl::err::ObjectVariableNotSet);
    const zyl::VbError lacking =
        raisedError([&] { zyl::objectAs<ICounter>(&greeter, QStringLiteral("the host's counter")); });
    EXPECT_EQ(lacking.number(), zyl::err::TypeMismatch);
    EXPECT_EQ(lacking.description(), QStringLiteral("the host's counter: the object (class Greeter) does not implement ") +
                                         QString::fromLatin1(qobject_interface_iid<ICounter*>()));
    // A plain object answers no calls by name itself: it has no typed proxy.
    EXPECT_EQ(zyl::typedProxy(&greeter, qobject_interface_iid<IGreeter*>()), nullptr);
}

TEST_F(AutomationTest, SingletonFactoryHandsOutTheLiveInstance) {
    // The pattern Automation.h documents for a component that exists once.
    std::weak_ptr<QObject> live;
    registerFor(QStringLiteral("zyltest.Single"), [&live] {
        if (std::shared_ptr<QObject> existing = live.lock()) return existing;
        auto made = std::make_shared<QObject>();
        live = made;
        return std::shared_ptr<QObject>(made);
    });
    auto a = zyl::CreateObject(QStringLiteral("zyltest.single"));
    auto b = zyl::CreateObject(QStringLiteral("zyltest.single"));
    EXPECT_EQ(a, b);
    QPointer<QObject> watch = a.get();
    a.reset();
    b.reset();
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(zyl::CreateObject(QStringLiteral("zyltest.single")));
}

TEST_F(AutomationTest, PluginFoldersInSearchOrder) {
    EnvScope env("ZYL_PLUGIN_PATH", "/first/dir::/second/dir");
    const QStringList folders = zyl::pluginFolders();
    const QString appDir = QCoreApplication::applicationDirPath();
    ASSERT_GE(folders.size(), 4);
    EXPECT_EQ(folders[0], "/first/dir");
    EXPECT_EQ(folders[1], "/second/dir");
    EXPECT_EQ(folders[2], QDir::cleanPath(appDir + "/plugins"));
    EXPECT_EQ(folders[3], QDir::cleanPath(appDir + "/../lib/zyl/plugins"));
    EXPECT_TRUE(folders.last().endsWith("/zyl/plugins"));
}

TEST_F(AutomationTest, PluginsFoundThroughZylPluginPath) {
    const QString listed = QStringLiteral("ZYLTEST.PLUGINCOMPONENT");
    const QString unlisted = QStringLiteral("zyltest.unlistedcomponent");
    // Before its folder is on the search path the plugin is not found: this holds only while no
    // test of the process has had it found (the tests run in any order).
    if (!listedPluginOfferedInThisProcess) {
        listedPluginOfferedInThisProcess = true;
        EnvScope env("ZYL_PLUGIN_PATH", "");
        EXPECT_EQ(raisedError([&] { zyl::CreateObject(listed); }).number(), zyl::err::CannotCreateObject);
    }

    // A folder with a file that looks like a library but is none comes first.
    QTemporaryDir junk;
    ASSERT_TRUE(junk.isValid());
    QFile bad(junk.filePath(QStringLiteral("libbroken.so")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a library");
    bad.close();

    EnvScope env("ZYL_PLUGIN_PATH", (junk.path() + QStringLiteral(":") + QStringLiteral(ZYL_TEST_PLUGIN_DIR)).toUtf8());
    std::shared_ptr<QObject> component = zyl::CreateObject(listed);
    ASSERT_TRUE(component);
    EXPECT_EQ(zyl::GetProperty(component.get(), QStringLiteral("origin")).toString(), "listed plugin");
    EXPECT_EQ(zyl::CallByName(component.get(), QStringLiteral("greet"), {QStringLiteral("plugin")}).toString(),
              "hello plugin");

    // A plugin that lists no identifiers in its metadata is loaded and asked.
    EXPECT_EQ(zyl::GetProperty(zyl::CreateObject(unlisted).get(), QStringLiteral("Origin")).toString(),
              "unlisted plugin");

    // A registered factory wins over the plugin; without it the plugin answers again.
    registerFor(QStringLiteral("zyltest.PluginComponent"), [] { return std::make_shared<Greeter>(); });
    EXPECT_TRUE(qobject_cast<Greeter*>(zyl::CreateObject(listed).get()));
    zyl::unregisterComponent(QStringLiteral("zyltest.PluginComponent"));
    EXPECT_FALSE(qobject_cast<Greeter*>(zyl::CreateObject(listed).get()));
}

// A folder's index ("zylplugins.index") offers the identifiers it names for its files without
// the files' metadata being read: here the copy of a plugin offers only what the index says
// (its metadata lists another identifier). A line for a file the folder lacks offers nothing.
TEST_F(AutomationTest, TheFoldersIndexOffersItsIdentifiersWithoutReadingThePlugins) {
    QTemporaryDir folder;
    ASSERT_FALSE(indexedPluginCopy(folder, QStringLiteral("indexed_copy.so"),
                                   "indexed_copy.so\tzyltest.OnlyInTheIndex\tzyltest.AlsoInTheIndex\n"
                                   "\n"
                                   "missing.so\tzyltest.OfAMissingFile\n"
                                   "no-identifiers.so\n")
                     .isEmpty());
    EnvScope env("ZYL_PLUGIN_PATH", folder.path().toUtf8());
    EXPECT_TRUE(zyl::componentAvailable(QStringLiteral("zyltest.onlyintheindex")));
    EXPECT_TRUE(zyl::componentAvailable(QStringLiteral("zyltest.AlsoInTheIndex")));
    EXPECT_FALSE(zyl::componentAvailable(QStringLiteral("zyltest.OfAMissingFile")));
}

// Loading ahead, on a thread of its own: the library of the plugin that offers an identifier is
// mapped into the process (the start-up's own making of it then finds it loaded); an identifier
// nothing offers is passed over without an error.
TEST_F(AutomationTest, PreloadingMapsTheOfferingPluginOnAnotherThreadAndPassesOverUnknownIdentifiers) {
    QTemporaryDir folder;
    const QString copy = indexedPluginCopy(folder, QStringLiteral("preload_copy.so"), "preload_copy.so\tzyltest.PreloadedAhead\n");
    ASSERT_FALSE(copy.isEmpty());
    EnvScope env("ZYL_PLUGIN_PATH", folder.path().toUtf8());
    const auto mapped = [&] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFileInfo(copy).canonicalFilePath().toUtf8());
    };
    ASSERT_FALSE(mapped());
    std::thread ahead([] { zyl::preloadComponents({QStringLiteral("zyltest.PreloadedAhead"), QStringLiteral("zyltest.NothingOffersThis")}); });
    ahead.join();
    EXPECT_TRUE(mapped());
}

// Loading ahead while the main thread already makes the component (a loaded machine): both get
// through, and the library's record is released with the plugin's loader at the end (the
// sanitizers' leak check of this program's exit saw it left behind).
TEST_F(AutomationTest, PreloadingWhileTheComponentIsMadeGivesTheObject) {
    QTemporaryDir folder;
    ASSERT_FALSE(indexedPluginCopy(folder, QStringLiteral("preload_race.so"), "preload_race.so\tzyltest.PluginComponent\n").isEmpty());
    EnvScope env("ZYL_PLUGIN_PATH", folder.path().toUtf8());
    std::atomic<int> made{0};
    std::atomic<int> turn{0};
    zyltest::runAtOnce(2, [&] {
        if (turn.fetch_add(1) == 0) {
            zyl::preloadComponents({QStringLiteral("zyltest.PluginComponent")});
            return;
        }
        if (zyl::CreateObject(QStringLiteral("zyltest.PluginComponent"))) made.fetch_add(1);
    });
    EXPECT_EQ(made.load(), 1);
}

// The start-up makes components on threads that read ahead beside the main thread: threads that
// make a component of a plugin not loaded yet, all at once, each get their object (one of them
// saw no provider while another loaded the library; one searched the folders beside another and
// passed over the file the other had not recorded yet: a run in some thirty under load).
TEST_F(AutomationTest, ThreadsMakingComponentsOfOnePluginAtOnceEachGetTheirObject) {
    QTemporaryDir folder;
    ASSERT_FALSE(indexedPluginCopy(folder, QStringLiteral("race_copy.so"), "race_copy.so\tzyltest.PluginComponent\n").isEmpty());
    EnvScope env("ZYL_PLUGIN_PATH", folder.path().toUtf8());
    constexpr int kThreads = 8;
    std::atomic<int> made{0};
    zyltest::runAtOnce(kThreads, [&] {
        try {
            if (zyl::CreateObject(QStringLiteral("zyltest.PluginComponent"))) made.fetch_add(1);
        } catch (const zyl::VbError&) {
        }
    });
    EXPECT_EQ(made.load(), kThreads);
}

TEST_F(AutomationTest, AnIdentifierNotFoundIsRememberedUntilThePluginFoldersChange) {
    QTemporaryDir folder, other;
    ASSERT_TRUE(folder.isValid() && other.isValid());
    EnvScope env("ZYL_PLUGIN_PATH", folder.path().toUtf8());
    const QString absent = QStringLiteral("zyltest.NeverOffered");
    auto searchesFor = [&](const std::function<void()>& change) {
        if (change) change();
        const int before = zyl::pluginFolderSearches();
        EXPECT_FALSE(zyl::componentAvailable(absent));
        EXPECT_EQ(raisedError([&] { zyl::CreateObject(absent); }).number(), zyl::err::CannotCreateObject);
        return zyl::pluginFolderSearches() - before;
    };
    searchesFor(nullptr);  // whatever was remembered before, the folders have been searched now

    struct Case {
        const char* name;
        std::function<void()> change;
        int searches;
    };
    const Case cases[] = {
        {"nothing changed", nullptr, 0},
        {"a file added to a plugin folder",
         [&] {
             QFile file(folder.filePath(QStringLiteral("libnew.so")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         1},
        {"nothing changed since", nullptr, 0},
        {"another search path", [&] { qputenv("ZYL_PLUGIN_PATH", other.path().toUtf8()); }, 1},
        {"a registration", [&] { registerFor(QStringLiteral("zyltest.SomethingElse"), [] { return std::make_shared<QObject>(); }); }, 1},
        {"nothing changed at last", nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(searchesFor(c.change), c.searches) << c.name;
    // (That a search finds plugins of a folder added later: PluginsFoundThroughZylPluginPath.)
}

#include "AutomationTest.moc"
