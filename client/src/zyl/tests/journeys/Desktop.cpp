/*
 * Runs programs on a private Xvfb display, reads what they show over the AT-SPI accessibility bus,
 * and sends them mouse and keyboard input. Desktop::start brings up the display first, then the
 * bus, and only then makes the object current; while no Desktop is current, the helper behind the
 * Shown queries answers with an empty message. A Shown addresses an object by bus name and path,
 * so its getters ask the program anew with blocking calls and can answer differently from one
 * moment to the next. Input goes through the registry's device event controller, while closing
 * windows, listing popups and taking pictures each open a short XCB connection to the same
 * display.
 */
#include "Desktop.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace journeys {

namespace {

// Ties three places together: startAccessibilityBus registers the connection under this name,
// bus() looks it up by it, and the destructor drops it by it.
const QString kConnectionName = QStringLiteral("journey-accessibility");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kDeviceEvents = QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller");
// A call to another program's accessibility answers in this time, or the journey goes on
// without its answer (the checks that follow say what is missing).
const int kCallTimeoutMs = 10000;

// Not owned. start() sets it once everything is up, and the destructor clears it only if it still
// points to that object. call() refuses to send while it is null.
Desktop* g_current = nullptr;

// AT-SPI's states (AtspiStateType), bit numbers in the 64-bit set GetState answers.
enum State : int {
    StateActive = 1,
    StateChecked = 4,
    StateEnabled = 8,
    StateFocused = 12,
    StateSelected = 23,
    StateSensitive = 24,
    StateShowing = 25,
};

// Attaches to the connection that connectToBus registered under this name; before that, the result
// is an unconnected one.
QDBusConnection bus() { return QDBusConnection(kConnectionName); }

// The one way the Shown queries reach a program. It blocks without running the event loop, so
// nothing else in this thread is served while a program thinks.
QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
    // A default message has the type InvalidMessage, which answered() rejects, so a null Shown
    // reads as "no answer" without a check in each getter.
    if (service.isEmpty() || path.isEmpty() || !g_current) return {};
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A question to a name that has left the bus must fail, not make the bus start a service to
    // answer it.
    message.setAutoStartService(false);
    return bus().call(message, QDBus::Block, kCallTimeoutMs);
}

// A successful reply without arguments counts as unanswered, since the callers go on to read the
// first argument.
bool answered(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty(); }

// Properties.Get wraps its value in a D-Bus variant, which is unwrapped here. On failure the
// QVariant is invalid, so toString() gives an empty string and toInt() gives 0 in the getters
// built on this.
QVariant property(const Shown& shown, const QString& interface, const QString& name) {
    const QDBusMessage reply = call(shown.service(), shown.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    if (!answered(reply)) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// AT-SPI names an object by a structure of bus name and object path. This reads exactly one such
// structure and moves the argument's position past it, which is what lets referencesReply call it
// in a loop.
Shown reference(const QDBusArgument& argument) {
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return Shown(service, path.path());
}

Shown referenceReply(const QDBusMessage& reply) {
    if (!answered(reply)) return {};
    return reference(reply.arguments().first().value<QDBusArgument>());
}

QList<Shown> referencesReply(const QDBusMessage& reply) {
    QList<Shown> list;
    if (!answered(reply)) return list;
    // Keep this const: on a non-const QDBusArgument, endArray() picks the overload that writes
    // instead of the one that reads.
    const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) list << reference(array);
    array.endArray();
    return list;
}

// Gives the state set as one number. A failed call gives 0, so an object that is gone reads as not
// showing, not enabled and not focused.
quint64 states(const Shown& shown) {
    const QDBusMessage reply = call(shown.service(), shown.path(), kAccessible, QStringLiteral("GetState"));
    if (!answered(reply)) return 0;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().first());
    quint64 set = 0;
    // The low word comes first: state 25 is bit 25 of word 0, and state 33 would be bit 1 of word
    // 1. The widening to 64 bits must come before the shift, because shifting a 32-bit value by 32
    // is undefined, and the limit of two words keeps the shift inside the set.
    for (int i = 0; i < words.size() && i < 2; ++i) set |= quint64(words.at(i)) << (32 * i);
    return set;
}

// Costs one round trip per call; code that tests several states fetches the set once, as
// isEnabled() and dumpInto() do.
bool hasState(const Shown& shown, State state) { return (states(shown) >> state) & 1u; }

// The tree walks below stop at these roles. The table itself can be found, but its cells are
// reached by row and column through cell().
bool isTable(const QString& role) { return role == QLatin1String("table") || role == QLatin1String("tree table"); }

// Walks depth first and adds a parent before its descendants, so the first hit is the first in
// tree order. An empty role or name matches everything, and the starting node itself is not
// tested.
void collect(const Shown& node, const QString& role, const QString& name, QList<Shown>& found, int depth) {
    // Bounds the recursion even if a program's answers lead back to an object already visited.
    if (depth > 40) return;
    for (const Shown& child : node.children()) {
        const QString childRole = child.role();
        // The name is asked for only when the role fits, which saves a blocking call on the other
        // nodes.
        if ((role.isEmpty() || childRole == role) && (name.isEmpty() || child.name() == name)) found << child;
        if (!isTable(childRole)) collect(child, role, name, found, depth + 1);
    }
}

// Writes one line per node, two spaces per level, for example "  push button 'Save' (Saves the
// list) [disabled,focused]" at indent 1. Description and marks are left out when empty.
void dumpInto(const Shown& node, int indent, int depth, QStringList& lines) {
    QStringList marks;
    const quint64 set = states(node);
    if (!((set >> StateEnabled) & 1u)) marks << QStringLiteral("disabled");
    if (!((set >> StateShowing) & 1u)) marks << QStringLiteral("hidden");
    if ((set >> StateSelected) & 1u) marks << QStringLiteral("selected");
    if ((set >> StateFocused) & 1u) marks << QStringLiteral("focused");
    const QString role = node.role();
    QString line = QString(indent * 2, QLatin1Char(' ')) + role + QStringLiteral(" '") + node.name() + QLatin1Char('\'');
    if (!node.description().isEmpty()) line += QStringLiteral(" (") + node.description() + QLatin1Char(')');
    if (!marks.isEmpty()) line += QStringLiteral(" [") + marks.join(QLatin1Char(',')) + QLatin1Char(']');
    lines << line;
    // A table gets a single extra line with its row count and headers in place of its children.
    // This comes before the depth check, so it appears even at depth 0.
    if (isTable(role)) {
        lines << QString(indent * 2 + 2, QLatin1Char(' ')) + QStringLiteral("%1 rows: ").arg(node.rowCount()) +
                     node.columnHeaders().join(QStringLiteral(" | "));
        return;
    }
    // Depth counts the levels below this node: 0 writes the node alone, 1 adds its children.
    if (depth <= 0) return;
    for (const Shown& child : node.children()) dumpInto(child, indent + 1, depth - 1, lines);
}

// X's names of the keys the journeys press, and their key symbols.
quint32 keySymbol(const QString& name) {
    static const QHash<QString, quint32> symbols{
        {QStringLiteral("Return"), 0xff0d}, {QStringLiteral("Escape"), 0xff1b}, {QStringLiteral("Tab"), 0xff09},
        {QStringLiteral("BackSpace"), 0xff08}, {QStringLiteral("Delete"), 0xffff}, {QStringLiteral("Home"), 0xff50},
        {QStringLiteral("End"), 0xff57}, {QStringLiteral("Up"), 0xff52}, {QStringLiteral("Down"), 0xff54},
        {QStringLiteral("Left"), 0xff51}, {QStringLiteral("Right"), 0xff53}, {QStringLiteral("space"), 0x20},
        {QStringLiteral("F2"), 0xffbf}, {QStringLiteral("F4"), 0xffc1}, {QStringLiteral("F5"), 0xffc2}};
    // An unknown name gives 0, which is no key symbol in X, so a key must be in this table before
    // pressKey() can press it.
    return symbols.value(name, 0);
}

}  // namespace

// ---- Shown ----------------------------------------------------------------------------------

QString Shown::name() const { return property(*this, kAccessible, QStringLiteral("Name")).toString(); }

QString Shown::description() const { return property(*this, kAccessible, QStringLiteral("Description")).toString(); }

QString Shown::role() const {
    const QDBusMessage reply = call(m_service, m_path, kAccessible, QStringLiteral("GetRoleName"));
    return answered(reply) ? reply.arguments().first().toString() : QString();
}

QList<Shown> Shown::children() const {
    if (isNull()) return {};
    return referencesReply(call(m_service, m_path, kAccessible, QStringLiteral("GetChildren")));
}

Shown Shown::parent() const {
    const QVariant value = property(*this, kAccessible, QStringLiteral("Parent"));
    // The property arrives as an undecoded structure. A failed read leaves an invalid QVariant,
    // which does not convert, and the result is a null Shown; ancestor() ends its climb on that.
    if (!value.canConvert<QDBusArgument>()) return {};
    return reference(value.value<QDBusArgument>());
}

// Both states must be set, and they are tested on one answer, so they belong to the same moment.
bool Shown::isEnabled() const {
    const quint64 set = states(*this);
    return ((set >> StateEnabled) & 1u) && ((set >> StateSensitive) & 1u);
}
bool Shown::isShowing() const { return hasState(*this, StateShowing); }
bool Shown::isSelected() const { return hasState(*this, StateSelected); }
bool Shown::isFocused() const { return hasState(*this, StateFocused); }
bool Shown::isChecked() const { return hasState(*this, StateChecked); }
bool Shown::isActive() const { return hasState(*this, StateActive); }

QString Shown::text() const {
    // The end offset -1 asks for everything up to the end of the text.
    const QDBusMessage reply = call(m_service, m_path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
    // An empty text is still an answer and is returned as such. The name stands in only when the
    // call fails, as it does for objects without the Text interface.
    if (answered(reply)) return reply.arguments().first().toString();
    return name();
}

int Shown::characterCount() const {
    return property(*this, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("CharacterCount")).toInt();
}

// Coordinate type 0 is the screen, so the rectangle can be compared with popups() and used for
// click() and picture(). It is sent as uint because D-Bus matches argument types exactly.
QRect Shown::extents() const {
    const QDBusMessage reply =
        call(m_service, m_path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {uint(0)});
    if (!answered(reply)) return {};
    // Const for the same reason as in referencesReply: the non-const beginStructure() and
    // endStructure() write.
    const QDBusArgument argument = reply.arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    // An object without a real area gives a null rectangle, so callers can test one thing for both
    // "no answer" and "nothing to see".
    if (width <= 0 || height <= 0) return {};
    return QRect(x, y, width, height);
}

QList<Shown> Shown::findAll(const QString& role, const QString& name) const {
    QList<Shown> found;
    if (!isNull()) collect(*this, role, name, found, 0);
    return found;
}

// Collects every match before taking the first, so it costs as much as findAll(); on a large tree,
// start from a closer node.
Shown Shown::find(const QString& role, const QString& name) const {
    const QList<Shown> found = findAll(role, name);
    return found.isEmpty() ? Shown() : found.first();
}

// A caption and the field it describes can carry the same accessible name. Searching by name alone
// and passing over the "label" role gives the field.
Shown Shown::field(const QString& label) const {
    for (const Shown& found : findAll(QString(), label))
        if (found.role() != QLatin1String("label")) return found;
    return {};
}

// Starts at the parent, so a node of the wanted role does not find itself. The limit of 40 steps
// ends the climb if the parents form a ring.
Shown Shown::ancestor(const QString& role) const {
    Shown node = parent();
    for (int depth = 0; !node.isNull() && depth < 40; ++depth, node = node.parent())
        if (node.role() == role) return node;
    return {};
}

int Shown::rowCount() const { return property(*this, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("NRows")).toInt(); }

int Shown::columnCount() const {
    return property(*this, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("NColumns")).toInt();
}

QString Shown::columnHeader(int column) const {
    const QDBusMessage reply =
        call(m_service, m_path, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("GetColumnDescription"), {column});
    return answered(reply) ? reply.arguments().first().toString() : QString();
}

QStringList Shown::columnHeaders() const {
    QStringList headers;
    const int columns = columnCount();
    // A header that gets no answer still adds an empty string, which keeps each position equal to
    // its column number; column() depends on that.
    for (int c = 0; c < columns; ++c) headers << columnHeader(c);
    return headers;
}

// Gives -1 for an unknown header. cell() rejects negative numbers, so cellText(0,
// column("Missing")) ends as an empty string and no cell is asked for.
int Shown::column(const QString& header) const { return int(columnHeaders().indexOf(header)); }

Shown Shown::cell(int row, int column) const {
    if (row < 0 || column < 0) return {};
    return referenceReply(
        call(m_service, m_path, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("GetAccessibleAt"), {row, column}));
}

QString Shown::cellText(int row, int column) const { return cell(row, column).name(); }

// Keeps the program's order, because DoAction takes a position in this list and not a name.
QStringList Shown::actions() const {
    QStringList names;
    const QDBusMessage reply = call(m_service, m_path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    if (!answered(reply)) return names;
    const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString name, description, keys;
        array.beginStructure();
        // All three strings must be read to reach the end of the structure, though only the name
        // is kept.
        array >> name >> description >> keys;
        array.endStructure();
        names << name;
    }
    array.endArray();
    return names;
}

// Turns the name into its position first: with actions "Press" and "SetFocus", asking for
// "SetFocus" sends index 1. The match is exact, and an action not offered returns false without a
// DoAction call. Otherwise the result is the program's own answer.
bool Shown::doAction(const QString& action) const {
    const int index = int(actions().indexOf(action));
    if (index < 0) return false;
    const QDBusMessage reply = call(m_service, m_path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
    return answered(reply) && reply.arguments().first().toBool();
}

bool Shown::grabFocus() const {
    const QDBusMessage reply = call(m_service, m_path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"));
    return answered(reply) && reply.arguments().first().toBool();
}

QString Shown::dump(int depth) const {
    QStringList lines;
    if (!isNull()) dumpInto(*this, 0, depth, lines);
    return lines.join(QLatin1Char('\n'));
}

// ---- Tools ----------------------------------------------------------------------------------

namespace {

bool isShownMenu(const QString& role) { return role == QLatin1String("menu") || role == QLatin1String("popup menu"); }

// An empty role means the object did not answer, so entries that vanish during the walk are
// dropped along with separators.
bool isShownEntry(const QString& role) { return role != QLatin1String("separator") && !role.isEmpty(); }

// The bars the user sees inside `scope`, in order.
void collectShownBars(const Shown& node, QList<Shown>& bars, int depth) {
    if (depth > 40) return;
    for (const Shown& child : node.children()) {
        const QString role = child.role();
        if (role == QLatin1String("menu bar") || role == QLatin1String("tool bar")) {
            if (child.isShowing()) bars << child;
            // The walk does not go inside a bar, shown or hidden, so a bar nested in another is
            // not listed separately.
            continue;
        }
        if (!isTable(role)) collectShownBars(child, bars, depth + 1);
    }
}

// The entries of a bar or menu, and the menu an entry opens (null when none).
QList<Shown> shownEntries(const Shown& container) {
    QList<Shown> entries;
    for (const Shown& child : container.children())
        if (isShownEntry(child.role())) entries << child;
    return entries;
}

// Looks at direct children only and takes the first menu among them.
Shown shownMenuOf(const Shown& entry) {
    for (const Shown& child : entry.children())
        if (isShownMenu(child.role())) return child;
    return {};
}

// By caption or tool tip; a tool button shows its command without the "..." its menu entry has.
bool shownEntryIs(const Shown& entry, const QString& caption) {
    const QString name = entry.name();
    QString bare = caption;
    if (bare.endsWith(QLatin1String("..."))) bare.chop(3);
    // With the caption "Open...", an entry named "Open..." or "Open" fits. The check for an empty
    // bare caption keeps "..." from matching every entry without a name.
    return name == caption || entry.description() == caption || (!bare.isEmpty() && name == bare);
}

QString shownEntryCaption(const Shown& entry) {
    const QString name = entry.name();
    return name.isEmpty() ? entry.description() : name;
}

// `way` carries the entries to open and the captions passed so far. For File > Export > PDF the
// tool is PDF, its openers are File and Export, and its path holds all three captions. An entry
// that opens a menu is not listed as a tool itself.
void collectShownTools(const Shown& container, const ShownTool& way, QList<ShownTool>& tools, QStringList& seen, int depth) {
    if (depth > 8) return;
    for (const Shown& entry : shownEntries(container)) {
        ShownTool here{entry, way.openers, way.path + QStringList{shownEntryCaption(entry)}};
        const Shown menu = shownMenuOf(entry);
        // `seen` holds the object paths of listed entries and entered menus alike. An object
        // reachable by two routes is therefore listed once, by the first route, and a menu that
        // leads back to itself is not entered again.
        if (menu.isNull() && !seen.contains(entry.path())) {
            seen << entry.path();
            tools << here;
        }
        if (!menu.isNull() && !seen.contains(menu.path())) {
            seen << menu.path();
            ShownTool deeper{entry, way.openers + QList<Shown>{entry}, here.path};
            collectShownTools(menu, deeper, tools, seen, depth + 1);
        }
    }
}

}  // namespace

// Follows the captions from a bar entry down through its menus. For {"File", "Open..."} it matches
// File on a bar, then Open... in its menu, and returns Open... with File as the opener. An empty
// ShownTool means that no route was found.
ShownTool tool(const Shown& scope, const QStringList& path) {
    if (path.isEmpty() || scope.isNull()) return {};
    QList<Shown> bars;
    collectShownBars(scope, bars, 0);
    for (const Shown& bar : bars) {
        for (const Shown& entry : shownEntries(bar)) {
            if (!shownEntryIs(entry, path.first())) continue;
            ShownTool found{entry, {}, {path.first()}};
            bool reached = true;
            for (int i = 1; i < path.size() && reached; ++i) {
                const Shown menu = shownMenuOf(found.item);
                // Reset at every level, so both an entry without a menu and a menu without the
                // caption fail this route.
                reached = false;
                if (menu.isNull()) break;
                for (const Shown& next : shownEntries(menu)) {
                    if (!shownEntryIs(next, path.at(i))) continue;
                    found.openers << found.item;
                    found.item = next;
                    // Records the caption asked for, which may differ from the one shown when the
                    // match came from the description or the bare form.
                    found.path << path.at(i);
                    reached = true;
                    break;
                }
            }
            // A dead end moves on to the next matching entry, on this bar or a later one. Inside a
            // menu only the first match is followed.
            if (reached) return found;
        }
    }
    return {};
}

// One `seen` list serves all the bars, so an object met under a second bar is not repeated.
QList<ShownTool> reachableTools(const Shown& scope) {
    QList<ShownTool> tools;
    QStringList seen;
    QList<Shown> bars;
    collectShownBars(scope, bars, 0);
    for (const Shown& bar : bars) collectShownTools(bar, ShownTool{}, tools, seen, 0);
    return tools;
}

// Lists only what stands on the bars themselves; no menu is entered.
QStringList toolCaptions(const Shown& scope) {
    QStringList captions;
    QList<Shown> bars;
    collectShownBars(scope, bars, 0);
    for (const Shown& bar : bars)
        for (const Shown& entry : shownEntries(bar)) captions << shownEntryCaption(entry);
    return captions;
}

// ---- Desktop --------------------------------------------------------------------------------

Desktop::Desktop() = default;

Desktop::~Desktop() {
    // Cleared before the connection goes, so a Shown that outlives this object gets empty answers
    // from call().
    if (g_current == this) g_current = nullptr;
    QDBusConnection::disconnectFromBus(kConnectionName);
    if (m_xvfb) {
        // Asks Xvfb to end and allows it three seconds before killing it; the last wait collects a
        // killed process. The runtime folder is a member, so it is removed only after this body
        // has run.
        m_xvfb->terminate();
        if (!m_xvfb->waitForFinished(3000)) m_xvfb->kill();
        m_xvfb->waitForFinished(1000);
    }
}

Desktop* Desktop::current() { return g_current; }

// Calling it again after success does nothing. On failure `why` is written through, so it must not
// be null, and neither the environment nor g_current has been touched.
bool Desktop::start(const std::function<void(const char*, const QString&)>& setEnvironment, QString* why) {
    if (m_started) return true;
    m_runtime = std::make_unique<QTemporaryDir>();
    if (!m_runtime->isValid()) {
        *why = QStringLiteral("no temporary folder for the desktop's runtime files");
        return false;
    }
    // The order is fixed: the accessibility bus is set up with the display's name, which
    // startDisplay() fills in.
    if (!startDisplay(why) || !startAccessibilityBus(why)) return false;
    // The programs the main program starts from now on: on this display, with Qt's accessibility
    // bridge on (a screen reader's desktop turns it on through the bus's status; here always).
    setEnvironment("DISPLAY", m_display);
    setEnvironment("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    setEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QStringLiteral("1"));
    setEnvironment("XDG_RUNTIME_DIR", m_runtime->path());
    g_current = this;
    m_started = true;
    return true;
}

bool Desktop::startDisplay(QString* why) {
    // Xvfb chooses a free display itself and writes its number (-displayfd), so journeys that
    // run side by side each get their own.
    m_xvfb = std::make_unique<QProcess>();
    m_xvfb->setProgram(QStringLiteral("Xvfb"));
    // The depth of 24 here is the one picture() insists on; with another depth it would return
    // null images. File descriptor 1 is where the number is written, and the loop below reads it
    // as standard output.
    m_xvfb->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    m_xvfb->setStandardErrorFile(QProcess::nullDevice());
    m_xvfb->start();
    if (!m_xvfb->waitForStarted(5000)) {
        *why = QStringLiteral("Xvfb does not start (%1); scripts/setup installs it (package xvfb)").arg(m_xvfb->errorString());
        return false;
    }
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    // Waits for the newline because the number may arrive in pieces. It stops early if Xvfb has
    // ended, and otherwise gives up after about ten seconds. The output "99\n" becomes the display
    // ":99".
    while (!said.contains('\n') && clock.elapsed() < 10000 && m_xvfb->state() == QProcess::Running) {
        m_xvfb->waitForReadyRead(200);
        said += m_xvfb->readAllStandardOutput();
    }
    const QString number = QString::fromLatin1(said).trimmed();
    if (number.isEmpty()) {
        *why = QStringLiteral("Xvfb named no display");
        return false;
    }
    m_display = QLatin1Char(':') + number;
    return true;
}

bool Desktop::startAccessibilityBus(QString* why) {
    // Qt can send this map over D-Bus only once the type is registered, so this must precede the
    // call that carries it.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        *why = QStringLiteral("no session bus (the journey runs in dbus-run-session)");
        return false;
    }
    // The programs the session bus starts (the accessibility bus's launcher, and through it the
    // registry that turns the device events into X input) use this display and a runtime folder
    // of this journey's own, where the launcher makes its bus.
    QMap<QString, QString> activation{{QStringLiteral("DISPLAY"), m_display},
                                      {QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path()}};
    QDBusMessage update = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("UpdateActivationEnvironment"));
    update << QVariant::fromValue(activation);
    // Must succeed before GetAddress below: that call can start the launcher, and a process keeps
    // the environment it was started with.
    const QDBusMessage updated = session.call(update, QDBus::Block, kCallTimeoutMs);
    if (updated.type() != QDBusMessage::ReplyMessage) {
        *why = QStringLiteral("the session bus took no activation environment: ") + updated.errorMessage();
        return false;
    }
    const QDBusMessage address = session.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                       QStringLiteral("GetAddress")),
        QDBus::Block, kCallTimeoutMs);
    if (!answered(address) || address.arguments().first().toString().isEmpty()) {
        *why = QStringLiteral("no accessibility bus (org.a11y.Bus: %1); scripts/setup installs at-spi2-core")
                   .arg(address.errorMessage());
        return false;
    }
    // The accessibility bus is separate from the session bus, hence the second connection. From
    // here on bus() finds it by name.
    QDBusConnection a11y = QDBusConnection::connectToBus(address.arguments().first().toString(), kConnectionName);
    if (!a11y.isConnected()) {
        *why = QStringLiteral("the accessibility bus does not take the journey: ") + a11y.lastError().message();
        return false;
    }
    return true;
}

// Null when no registered program has this name; windows() then gives an empty list, since a null
// Shown has no children.
Shown Desktop::application(const QString& programName) const {
    if (!m_started) return {};
    Shown found;
    const Shown registry(kRegistry, kRoot);
    for (const Shown& app : registry.children())
        if (app.name() == programName) found = app;  // the last registered: the newest
    return found;
}

QList<Shown> Desktop::windows(const QString& programName) const {
    QList<Shown> shown;
    for (const Shown& window : application(programName).children())
        if (window.isShowing()) shown << window;
    return shown;
}

bool Desktop::deviceEvent(const QString& method, const QVariantList& arguments) const {
    if (!m_started) return false;
    QDBusMessage message =
        QDBusMessage::createMethodCall(kRegistry, kDeviceEvents, QStringLiteral("org.a11y.atspi.DeviceEventController"), method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus().call(message, QDBus::Block, kCallTimeoutMs);
    // The reply's type alone decides, because these methods return no values and answered() would
    // take success for failure. True means the controller accepted the event, not that the program
    // has reacted to it yet.
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The event name reads as button, number and kind: "b1c" is a click of button 1, and "b1d" below
// is a double click. The point is in screen coordinates.
void Desktop::click(const QPoint& at) const { deviceEvent(QStringLiteral("GenerateMouseEvent"), {at.x(), at.y(), QStringLiteral("b1c")}); }

void Desktop::doubleClick(const QPoint& at) const {
    deviceEvent(QStringLiteral("GenerateMouseEvent"), {at.x(), at.y(), QStringLiteral("b1d")});
}

void Desktop::rightClick(const QPoint& at) const {
    deviceEvent(QStringLiteral("GenerateMouseEvent"), {at.x(), at.y(), QStringLiteral("b3c")});
}

// The text goes to whatever holds the keyboard focus, so the target must be focused first. The
// leading 0 is the key code, which this kind of event does not use.
void Desktop::typeText(const QString& text) const {
    // AT-SPI's KEY_STRING: each character as the keys that give it.
    deviceEvent(QStringLiteral("GenerateKeyboardEvent"), {0, text, uint(4)});
}

// "Return", for example, is sent as 65293 (0xff0d), as an int because the method's first argument
// is signed.
void Desktop::pressKey(const QString& keyName) const {
    // AT-SPI's KEY_SYM: the key of that symbol pressed and let go.
    deviceEvent(QStringLiteral("GenerateKeyboardEvent"), {int(keySymbol(keyName)), QString(), uint(3)});
}

namespace {

// The 0 lets the server create the name if it does not exist yet. The reply is allocated by XCB
// and must be freed here; free() accepts null, so the failed case needs no branch.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// Tries the UTF-8 title first and the older WM_NAME, of whatever type, only if that is missing or
// empty. The length of 1024 counts 4-byte units, so up to 4096 bytes are read.
QString windowTitle(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t utf8Name, xcb_atom_t utf8String) {
    for (const auto& [property, type] : {std::pair{utf8Name, utf8String}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_ANY)}}) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
        if (!reply) continue;
        const QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                                xcb_get_property_value_length(reply));
        std::free(reply);
        if (!title.isEmpty()) return title;
    }
    return {};
}

}  // namespace

// Sends the message a window manager sends when the user presses the close button. True means it
// was sent; the program may still ask a question or stay open, so the caller has to check the
// outcome.
bool Desktop::closeWindow(const QString& title) const {
    if (!m_started) return false;
    xcb_connection_t* connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    bool closed = false;
    if (connection && !xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
        const xcb_atom_t utf8Name = atom(connection, "_NET_WM_NAME");
        const xcb_atom_t utf8String = atom(connection, "UTF8_STRING");
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
        if (tree) {
            const xcb_window_t* windows = xcb_query_tree_children(tree);
            // The server lists the root's children from bottom to top, so counting down reaches
            // the topmost window first when several share a title. Only direct children are looked
            // at, which suits a display where no window manager puts frames around them.
            for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !closed; --i) {
                xcb_get_window_attributes_reply_t* attributes =
                    xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, windows[i]), nullptr);
                const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(attributes);
                // (Qt adds the program's name to the title it gives the display: "title — zyltasklist".)
                const QString shown = windowTitle(connection, windows[i], utf8Name, utf8String);
                // The space after the title matters: "Edit" fits "Edit — zyltasklist" but not
                // "Editor". A longer title that goes on with a space fits too.
                if (!mapped || (shown != title && !shown.startsWith(title + QLatin1Char(' ')))) continue;
                xcb_client_message_event_t message{};
                message.response_type = XCB_CLIENT_MESSAGE;
                message.format = 32;
                message.window = windows[i];
                message.type = protocols;
                message.data.data32[0] = deleteWindow;
                message.data.data32[1] = XCB_CURRENT_TIME;
                // With an empty event mask the server delivers the event to the client that
                // created the window.
                xcb_send_event(connection, 0, windows[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
                // XCB buffers requests, so the event has to be pushed out before the connection is
                // closed.
                xcb_flush(connection);
                closed = true;
            }
            std::free(tree);
        }
    }
    // A connection that failed still has to be released with xcb_disconnect, so this stands
    // outside the error check.
    if (connection) xcb_disconnect(connection);
    return closed;
}

QList<QRect> Desktop::popups() const {
    QList<QRect> found;
    if (!m_started) return found;
    xcb_connection_t* connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (connection && !xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
        if (tree) {
            const xcb_window_t* windows = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                xcb_get_window_attributes_reply_t* attributes =
                    xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, windows[i]), nullptr);
                // Override-redirect windows are those that bypass a window manager, such as menus,
                // drop-down lists and tool tips; ordinary windows are left out.
                const bool popup = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->override_redirect;
                std::free(attributes);
                if (!popup) continue;
                xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windows[i]), nullptr);
                // The position is relative to the parent, which is the root here, so these are
                // screen coordinates. The order is bottom to top.
                if (geometry) found << QRect(geometry->x, geometry->y, geometry->width, geometry->height);
                std::free(geometry);
            }
            std::free(tree);
        }
    }
    if (connection) xcb_disconnect(connection);
    return found;
}

QImage Desktop::picture(const QRect& area) const {
    if (!m_started || area.isEmpty()) return {};
    xcb_connection_t* connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    QImage image;
    if (connection && !xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // The server refuses an image that reaches beyond the root window, so the area is clipped.
        // On the 1280x1024 screen, a 200x100 area at (1200, 1000) gives an 80x24 image, so the
        // result can be smaller than asked.
        const QRect inside = area.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
        if (!inside.isEmpty()) {
            xcb_get_image_reply_t* reply = xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(inside.x()), qint16(inside.y()),
                              quint16(inside.width()), quint16(inside.height()), ~0u),
                nullptr);
            if (reply) {
                // 24-bit colour in 32-bit pixels, the byte order of QImage's RGB32.
                const int length = xcb_get_image_data_length(reply);
                // The length is checked because QImage trusts the buffer it is given: 80x24 pixels
                // need 7680 bytes. The copy must be made before the reply is freed, since this
                // QImage constructor only points into that memory.
                if (reply->depth == 24 && length >= inside.width() * inside.height() * 4)
                    image = QImage(xcb_get_image_data(reply), inside.width(), inside.height(), inside.width() * 4,
                                   QImage::Format_RGB32)
                                .copy();
                std::free(reply);
            }
        }
    }
    if (connection) xcb_disconnect(connection);
    return image;
}

}  // namespace journeys
