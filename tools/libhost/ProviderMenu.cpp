// The library host's Providers menu.

#include "ProviderMenu.h"

#include "LibraryHost.h"

#include "clsCommWrapper2.h"
#include "clsUI_DefWrapper.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace libhost {

namespace {

// A window that holds one provider tab as the property-pane container does.
class ProviderWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Comm READ Comm)
    Q_PROPERTY(QObject* Cbars READ Cbars)
public:
    ProviderWindow() {
        // Deletes the window when it closes, so callers create it with a plain new, keep no owner
        // and must not touch the pointer once a close has been processed.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(900, 700);
        // A layout constructed with the window as parent installs itself there, which is why
        // layout() can be used on the next line and again in open().
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
        m_host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
        m_comm = std::make_unique<clsCommWrapper2>();
        m_uiDef = std::make_unique<clsUI_DefWrapper>();
    }
    ~ProviderWindow() override {
        // The tab is null when open() was never called or raised before adding it. This body runs
        // before the members and the child widgets are destroyed, so the tab is told to close
        // while the Host, Comm and UI_DEF_OBJ objects it works with still exist.
        if (m_tab && m_tab->object()) {
            try {
                zyl::CallByName(m_tab->object(), QStringLiteral("CloseMe"));
            } catch (...) {
                // An exception leaving a destructor would end the program, so a failed close is
                // logged and the destruction goes on.
                zyl::logSkippedStep(zyl::lcUi(), "libhost:ProviderWindow", QStringLiteral("closing the tab"));
            }
        }
    }
    // Read by name through the Q_PROPERTY declarations above. The window keeps ownership, so the
    // pointers are good only as long as it lives.
    QObject* Host() const { return m_host.get(); }
    QObject* Comm() const { return m_comm.get(); }
    QObject* Cbars() const { return nullptr; }

    // Opens the tab for the object: "ITEM" with key and revision, "MATERIAL" with its id and revision.
    void open(const QString& type, const QString& key, const QString& revision) {
        // The path is fixed at build time and points into the source directory, so the file has to
        // be there at run time. The parse is attempted only when the open succeeded, and either
        // failure raises the same error.
        QFile file(QStringLiteral(LIBHOST_SOURCE_DIR "/ProviderTab.xml"));
        if (!file.open(QIODevice::ReadOnly) || !m_document.loadXML(QString::fromUtf8(file.readAll())))
            zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("ProviderTab.xml cannot be read."));
        // The comparison is case-sensitive; the menu therefore passes the type in upper case.
        const QString section = type == QLatin1String("MATERIAL") ? QStringLiteral("MATERIAL_PROVIDER_TAB")
                                                                  : QStringLiteral("PROVIDER_TAB");
        m_tab = zyl::HostedControl::add(QStringLiteral("zylprov.ctlProvider"), QStringLiteral("ctlProvider"), this);
        layout()->addWidget(m_tab);
        QObject* tab = m_tab->object();
        zyl::Collection params;
        // Hands over a bare pointer; m_uiDef stays the owner.
        params.Add(QVariant::fromValue<QObject*>(m_uiDef.get()), QStringLiteral("UI_DEF_OBJ"));
        zyl::SetProperty(tab, QStringLiteral("Params"), QVariant::fromValue(params));
        zyl::SetProperty(tab, QStringLiteral("ParentType"), type);
        const QString table = type == QLatin1String("MATERIAL") ? QStringLiteral("MATERIAL.MATERIAL_ID")
                                                                : QStringLiteral("ITEM.ITEM_KEY");
        // Two parallel arrays with the indexes 0 and 1, paired by position. For ITEM P-1100 A the
        // keys are ITEM.ITEM_KEY and ITEM.REVISION and the values P-1100 and A; for a material the
        // first key is MATERIAL.MATERIAL_ID.
        zyl::VbArray keys = zyl::VbArray::make1(0, 1);
        keys.set(0, table);
        keys.set(1, type + QStringLiteral(".REVISION"));
        zyl::VbArray values = zyl::VbArray::make1(0, 1);
        values.set(0, key);
        values.set(1, revision);
        zyl::SetProperty(tab, QStringLiteral("ParentKeys"), zyl::vbArray(keys));
        zyl::SetProperty(tab, QStringLiteral("ParentValues"), zyl::vbArray(values));
        // Init comes after the parameters and the parent's type, keys and values have been set,
        // and gets just the section chosen above, not the whole document.
        zyl::CallByName(tab, QStringLiteral("Init"),
                        {QVariant::fromValue(m_document.documentElement().selectSingleNode(section))});
        m_tab->setVisibleFlag(true);
        zyl::CallByName(tab, QStringLiteral("Refresh"));
        setWindowTitle(QStringLiteral("Providers of %1 %2 %3").arg(type, key, revision));
    }

private:
    std::shared_ptr<QObject> m_host;
    std::unique_ptr<clsCommWrapper2> m_comm;
    std::unique_ptr<clsUI_DefWrapper> m_uiDef;
    // A member and not a local of open(), so the document lives on with the window after the tab
    // has been given a node of it.
    zyl::XmlDocument m_document;
    // Not owned here: adding it to the layout makes it a child of the window, which deletes it.
    zyl::HostedControl* m_tab = nullptr;
};

}  // namespace

bool saveProviderPicture(zyltest::LibraryHost& host, const QString& prefix) {
    try {
        auto* window = new ProviderWindow;
        window->show();
        window->open(QStringLiteral("ITEM"), host.options().itemKey, host.options().revision);
        // Waits the full three seconds in slices of at most 20 ms, handling events meanwhile so
        // that the tab can fill and paint itself. There is no early end when the rows arrive
        // sooner.
        QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString path = prefix + QStringLiteral("-providers.png");
        // The picture has to be taken before close(), which also disposes of the window.
        const bool saved = window->grab().save(path);
        if (!saved) std::fprintf(stderr, "libhost: could not save %s\n", qPrintable(path));
        window->close();
        return saved;
    } catch (...) {
        std::fprintf(stderr, "libhost: %s\n", qPrintable(zyl::currentError().description()));
        return false;
    }
}

void addProviderMenu(zyltest::LibraryHost& host, QMenuBar* menuBar) {
    QMenu* menu = menuBar->addMenu(QStringLiteral("&Providers"));
    // Holds the host by reference, so the host must outlive the menu.
    menu->addAction(QStringLiteral("&Provider tab..."), [&host] {
        try {
            const auto answer = zyl::dialogs().inputBox(
                QStringLiteral("ITEM key revision, or MATERIAL id revision:"), QStringLiteral("Provider tab"),
                QStringLiteral("ITEM %1 %2").arg(host.options().itemKey, host.options().revision));
            // No answer means that the person cancelled, which is not an error.
            if (!answer) return;
            // Runs of blanks collapse before the split, so "  item  P-1100   A " gives item,
            // P-1100 and A. A key that contains a blank gives four parts and is refused, as is an
            // empty answer, which gives one part.
            const QStringList parts = answer->simplified().split(QLatin1Char(' '));
            if (parts.size() != 3) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Give a type, a key and a revision."));
            auto* window = new ProviderWindow;
            window->show();
            window->open(parts[0].toUpper(), parts[1], parts[2]);
        } catch (...) {
            zyl::MsgBox(QStringLiteral("Provider tab: ") + zyl::currentError().description(), zyl::vb::Critical,
                        QStringLiteral("Library host"));
        }
    });
}

}  // namespace libhost

#include "ProviderMenu.moc"
