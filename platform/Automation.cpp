#include "Automation.h"
#include "ObjectAs.h"

#include "Dispatch.h"
#include "Logging.h"
#include "remote/RemoteBus.h"
#include "remote/TypedProxy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>
#include <QSet>
#include <QThread>
#include <QtDebug>

#include <sys/stat.h>

#include <atomic>
#include <vector>

namespace zyl {

namespace {

// One plugin library found in a search folder. Kept for the life of the
// process: its library is never unloaded.
struct PluginFile {
    explicit PluginFile(const QString& path) : path(path) {}
    QString path;

    // The file's metadata.
    QJsonObject metaData() {
        const QMutexLocker lock(&m_mutex);
        return loader().metaData();
    }

    // Maps the library and resolves its plugin entry without making the plugin's root object
    // (start-up threads load ahead of the first use). False, with the loader's reason, when the
    // library does not load.
    bool load(QString* reason) {
        const QMutexLocker lock(&m_mutex);
        if (loader().load()) return true;
        *reason = loader().errorString();
        return false;
    }

    // The plugin's provider; loads the library on first use. Null (with a
    // warning) when it does not load or does not implement the interface. Threads that read
    // ahead at the start-up make components beside the main thread: one loader is not to be
    // used by two threads at once (the second saw no instance while the first loaded it).
    IComponentProvider* provider() {
        const QMutexLocker lock(&m_mutex);
        QObject* instance = loader().instance();
        // A plugin's root object belongs to the thread that loaded it first; one loaded by a
        // thread that reads ahead at the start-up is handed to the program's main thread, where
        // the components live (the thread may end before the program does).
        if (instance && QCoreApplication::instance() && instance->thread() == QThread::currentThread() &&
            instance->thread() != QCoreApplication::instance()->thread())
            instance->moveToThread(QCoreApplication::instance()->thread());
        auto* p = qobject_cast<IComponentProvider*>(instance);
        if (!p)
            qWarning().noquote() << "zyl: plugin" << loader().fileName() << "gives no component provider:"
                                 << loader().errorString();
        return p;
    }

private:
    // The loader, made at the first use: a loader given a file name reads the file's metadata
    // at once, which a plugin named by the folder's index never needs before it is loaded.
    QPluginLoader& loader() {
        if (!m_loader) m_loader = std::make_unique<QPluginLoader>(path);
        return *m_loader;
    }

    QMutex m_mutex;
    std::unique_ptr<QPluginLoader> m_loader;
};

struct PluginOffer {
    std::shared_ptr<PluginFile> plugin;
    QString progId;  // as the plugin spells it
};

// What the plugin folders looked like at a search: the search path and each folder's
// modification time (a plugin file added or removed changes its folder's time).
struct FolderState {
    QString pluginPath;                // ZYL_PLUGIN_PATH
    std::vector<qint64> modifiedNs;    // per folder of pluginFolders(); -1 when it does not exist
    bool valid = false;
    bool operator==(const FolderState& other) const {
        return valid && other.valid && pluginPath == other.pluginPath && modifiedNs == other.modifiedNs;
    }
};

// Every access under `mutex`; nothing that may run foreign code (a factory, a
// plugin's static initialisers) is called while it is held.
struct Registry {
    QMutex mutex;
    QHash<QString, ComponentFactory> factories;  // folded identifier -> factory
    QHash<QString, PluginOffer> offers;          // folded identifier -> plugin
    QSet<QString> seenFiles;                     // plugin files already examined
    // Identifiers not found by the last search of the plugin folders, valid while the
    // folders stay as `searched` and nothing is registered.
    QSet<QString> missing;
    FolderState searched;
    std::atomic<int> searches{0};
    std::atomic<int> scans{0};  // searches of the folders ended
    FolderState lastScanned;     // the folders as the last search that ended began (under scanMutex)
    // One search of the folders at a time: a search marks a file examined before it records the
    // file's identifiers, so a second search beside it passed the file over and its thread found
    // nothing (threads that read ahead at the start-up make components at once). Recursive: a
    // plugin's own start may make a component.
    QRecursiveMutex scanMutex;
};

Registry& registry() {
    static Registry r;
    return r;
}

QString fold(const QString& progId) { return progId.toCaseFolded(); }

// The index a build writes into its plugin folder (cmake/Zyl.cmake): one line per plugin file,
// its file name and the identifiers it offers, separated by tabs. A file the index names is not
// opened to read its metadata: reading the metadata of every plugin of the folder (each file
// opened and mapped) was the largest single cost of the program's start before its first
// window. Files the index does not name are examined as before; a name the folder lacks is
// ignored. An index larger than 1 MB is not read.
QHash<QString, QStringList> readPluginIndex(const QDir& dir) {
    QHash<QString, QStringList> index;
    QFile file(dir.filePath(QStringLiteral("zylplugins.index")));
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly)) return index;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() < 2 || fields.first().isEmpty()) continue;
        QStringList ids;
        for (qsizetype i = 1; i < fields.size(); ++i)
            if (!fields.at(i).isEmpty()) ids << QString::fromUtf8(fields.at(i));
        if (!ids.isEmpty()) index.insert(QString::fromUtf8(fields.first()), ids);
    }
    return index;
}

// Examines the plugin files of the search folders that were not examined before
// and records the identifiers they offer.
void scanPlugins() {
    Registry& r = registry();
    for (const QString& folder : pluginFolders()) {
        const QDir dir(folder);
        if (!dir.exists()) continue;
        const QHash<QString, QStringList> index = readPluginIndex(dir);
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
        // A file's canonical path is the folder's with its name unless the file is a link: the
        // folder resolved once, not every file (a look at each part of the path, some 450 system
        // calls for 64 plug-ins, a few milliseconds of the start-up before its first window).
        const QString canonicalFolder = dir.canonicalPath() + QLatin1Char('/');
        for (const QFileInfo& info : files) {
            if (!QLibrary::isLibrary(info.fileName())) continue;
            const QString path = info.isSymLink() ? info.canonicalFilePath() : canonicalFolder + info.fileName();
            {
                QMutexLocker lock(&r.mutex);
                if (r.seenFiles.contains(path)) continue;
                r.seenFiles.insert(path);
            }
            auto plugin = std::make_shared<PluginFile>(path);
            QStringList ids;
            const auto indexed = index.constFind(info.fileName());
            if (indexed != index.constEnd()) {
                ids = *indexed;
            } else {
                const QJsonObject meta = plugin->metaData();
                if (meta.value(QLatin1String("IID")).toString() != QLatin1String(ZylComponentProvider_iid)) continue;

                const QJsonValue listed = meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("progIds"));
                if (listed.isArray()) {
                    for (const QJsonValue& id : listed.toArray())
                        if (id.isString() && !id.toString().isEmpty()) ids << id.toString();
                } else if (IComponentProvider* provider = plugin->provider()) {
                    ids = provider->progIds();
                }
            }

            QMutexLocker lock(&r.mutex);
            for (const QString& id : std::as_const(ids)) {
                const QString key = fold(id);
                if (!r.offers.contains(key)) r.offers.insert(key, PluginOffer{plugin, id});
            }
        }
    }
}

// The plugin folders as they are now: one stat per folder.
FolderState currentFolderState() {
    FolderState state;
    state.pluginPath = qEnvironmentVariable("ZYL_PLUGIN_PATH");
    for (const QString& folder : pluginFolders()) {
        struct stat info;
        const QByteArray path = QFile::encodeName(folder);
        if (::stat(path.constData(), &info) == 0)
            state.modifiedNs.push_back(qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
        else
            state.modifiedNs.push_back(-1);
    }
    state.valid = true;
    return state;
}

// The factory or plugin offer for an identifier; false when neither exists.
//
// An identifier that is not found is remembered with the state of the plugin folders:
// looking it up again searches the folders again only when they changed (the search
// path, or a folder's modification time) or a factory was registered meanwhile. A
// program without an optional component asks for it on every request it builds; the
// search of the folders cost more than building the request.
bool lookUp(const QString& progId, ComponentFactory* factory, PluginOffer* offer) {
    Registry& r = registry();
    const QString key = fold(progId);
    FolderState before;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            QMutexLocker lock(&r.mutex);
            auto f = r.factories.constFind(key);
            if (f != r.factories.constEnd()) {
                *factory = *f;
                return true;
            }
            auto o = r.offers.constFind(key);
            if (o != r.offers.constEnd()) {
                *offer = *o;
                return true;
            }
            if (attempt == 1) {
                // Still not found: remember it with the folders as they were before the search.
                if (!(r.searched == before)) {
                    r.missing.clear();
                    r.searched = before;
                }
                r.missing.insert(key);
                return false;
            }
        }
        before = currentFolderState();
        {
            QMutexLocker lock(&r.mutex);
            if (r.missing.contains(key) && r.searched == before) return false;
        }
        r.searches.fetch_add(1, std::memory_order_relaxed);
        const int scannedBefore = r.scans.load(std::memory_order_acquire);
        const QMutexLocker scan(&r.scanMutex);
        // A search that ended while this thread waited for it, and began with the folders as they
        // are now: its findings are read again rather than the folders (the start-up's threads ask
        // for their first components at once, and each searched the folders after the other).
        const FolderState now = currentFolderState();
        if (r.scans.load(std::memory_order_acquire) != scannedBefore && r.lastScanned == now) continue;
        scanPlugins();
        r.lastScanned = now;
        r.scans.fetch_add(1, std::memory_order_release);
    }
    return false;
}

}  // namespace

void registerComponent(const QString& progId, ComponentFactory factory) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.factories.insert(fold(progId), std::move(factory));
    r.missing.clear();  // a registration may come with new plugins too: search again
}

void registerRemoteComponent(const QString& progId, const RemoteComponent& where) {
    registerComponent(progId, [progId, where] { return RemoteBus::instance().createObject(progId, where); });
}

namespace {

struct TypedProxies {
    QMutex mutex;
    QHash<QByteArray, TypedProxyFactory> factories;
};

TypedProxies& typedProxies() {
    static TypedProxies proxies;
    return proxies;
}

}  // namespace

void registerTypedProxy(const char* iid, TypedProxyFactory factory) {
    TypedProxies& p = typedProxies();
    QMutexLocker lock(&p.mutex);
    p.factories.insert(QByteArray(iid), std::move(factory));
}

QObject* typedProxy(QObject* object, const char* iid) {
    if (!qobject_cast<LateBoundObject*>(object)) return nullptr;
    // Found again at every call through another program's object: compared in place (no text
    // made, the class by its meta-object), so the look-up stays small beside the call it serves.
    const QLatin1String name(iid);
    for (QObject* child : object->children())
        if (qobject_cast<TypedProxy*>(child) && child->objectName() == name) return child;
    TypedProxyFactory factory;
    {
        TypedProxies& p = typedProxies();
        QMutexLocker lock(&p.mutex);
        factory = p.factories.value(QByteArray(iid));
    }
    if (!factory) return nullptr;
    QObject* proxy = factory(object);
    if (!proxy) return nullptr;
    proxy->setObjectName(QString(name));
    proxy->setParent(object);
    return proxy;
}

void raiseMissingInterface(const QObject* object, const char* iid, const QString& where) {
    const QString cls = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("Nothing");
    QString text = QStringLiteral("the object (class %1) does not implement %2").arg(cls, QString::fromLatin1(iid));
    if (!where.isEmpty()) text = where + QStringLiteral(": ") + text;
    vbRaise(err::TypeMismatch, text);
}

int pluginFolderSearches() { return registry().searches.load(std::memory_order_relaxed); }

bool unregisterComponent(const QString& progId) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.remove(fold(progId)) > 0;
}

bool componentAvailable(const QString& progId) {
    ComponentFactory factory;
    PluginOffer offer;
    return !progId.isEmpty() && lookUp(progId, &factory, &offer);
}

void preloadComponents(const QStringList& progIds) {
    for (const QString& progId : progIds) {
        ComponentFactory factory;
        PluginOffer offer;
        if (progId.isEmpty() || !lookUp(progId, &factory, &offer)) {
            qCInfo(lcPlatform) << "preloadComponents: nothing offers" << progId;
            continue;
        }
        if (factory || !offer.plugin) continue;  // made in the program itself: nothing to load
        // Mapped and relocated here, through the plugin's own loader, the one that later makes
        // the component. A second handle of the same library (a QLibrary of its own) left Qt's
        // record of the library behind at the process's end whenever the component was made while
        // that handle still lived. A library that does not load is reported when the component is
        // made.
        QString reason;
        if (!offer.plugin->load(&reason))
            qCInfo(lcPlatform).noquote() << "preloadComponents:" << progId << "not loaded ahead:" << reason;
    }
}

std::shared_ptr<QObject> CreateObject(const QString& progId) {
    ComponentFactory factory;
    PluginOffer offer;
    if (progId.isEmpty() || !lookUp(progId, &factory, &offer)) vbRaise(err::CannotCreateObject);

    std::shared_ptr<QObject> object;
    if (factory) {
        object = factory();
    } else if (IComponentProvider* provider = offer.plugin->provider()) {
        object = provider->create(offer.progId);
    }
    if (!object) vbRaise(err::CannotCreateObject);
    return object;
}

QStringList pluginFolders() {
    QStringList folders;
    const QString env = qEnvironmentVariable("ZYL_PLUGIN_PATH");
    for (const QString& part : env.split(QLatin1Char(':'), Qt::SkipEmptyParts)) folders << part;
    if (QCoreApplication::instance()) {
        // The program's folder does not change while it runs; asking Qt for it reads the
        // file system each time.
        static QMutex appDirMutex;
        static QString cachedAppDir;
        QString appDir;
        {
            QMutexLocker lock(&appDirMutex);
            if (cachedAppDir.isEmpty()) cachedAppDir = QCoreApplication::applicationDirPath();
            appDir = cachedAppDir;
        }
        folders << QDir::cleanPath(appDir + QLatin1String("/plugins"));
        folders << QDir::cleanPath(appDir + QLatin1String("/../lib/zyl/plugins"));
    }
    return folders;
}

void releaseLater(std::shared_ptr<QObject> reference) {
    if (!reference || reference.use_count() > 1) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    // A queued call of the application object: it runs at the event loop's next turn, and the
    // reference goes with it (also when the application ends with the call still pending).
    QMetaObject::invokeMethod(
        application, [held = std::move(reference)]() mutable { held.reset(); }, Qt::QueuedConnection);
}

}  // namespace zyl
