#include "modUserText.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "modEnvironment.h"
#include "modRegional.h"

#include "Automation.h"
#include "IRes.h"
#include "Logging.h"
#include "ProcessShared.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <functional>

namespace modUserText {

namespace detail {

// The definition files of the download folder, read once and again when one changes.
struct Definitions {
    QHash<QString, QString> labels;              // "TABLE.FIELD" -> UI_LABEL key
    QHash<QString, QString> types;               // "TABLE.FIELD" -> UI_TYPE
    QHash<QString, int> lengths;                 // "TABLE.FIELD" -> UI_LENGTH
    QHash<QString, QString> listTypes;           // "TABLE.FIELD" -> user-defined type
    QHash<QString, QList<QPair<QString, QString>>> lists;  // type -> (value, caption)
    QHash<QString, QString> objectLabels;        // "ITEM" -> UI_LABEL key of the object type
};

// The table with the versions of the files it was made from. One for the process
// (zyl::processShared): this file is built into each library that shows captions (the grid,
// the attributes, the workspace, the program), and each copy made the same table from the same
// files, three times (some 4 M instructions each) when the first workspace window opened.
struct DefinitionsCache {
    Definitions table;
    QString stamp;
};

}  // namespace detail

namespace {

using detail::Definitions;

const QString kForever = QStringLiteral("FOREVER");
const QString kToday = QStringLiteral("(**Today**)");

// A resource text with %1, %2, ... replaced by the values (each value as it is: a value
// holding "%2" or ";" is never read again). `fallback` when the resources lack the key.
QString sentence(const char* key, const QString& fallback, const QStringList& values) {
    // The resource text with its placeholders kept ("%1" filled with "%1", ...), filled here.
    QStringList placeholders;
    for (int i = 1; i <= values.size(); ++i) placeholders << QLatin1Char('%') + QString::number(i);
    QString text;
    try {
        const std::shared_ptr<IRes> res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        text = res->strResString(QLatin1String(key), QVariant(placeholders));
        if (text == QLatin1String(key)) text.clear();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modUserText:sentence", QLatin1String(key));
    }
    if (text.isEmpty()) text = fallback;
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values.at(n - 1);
                ++i;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString stamp(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') +
                               QString::number(info.size())
                         : QStringLiteral("-");
}

const Definitions& definitions() {
    static detail::DefinitionsCache& shared = zyl::processShared<detail::DefinitionsCache>("modUserText.definitions");
    Definitions& cached = shared.table;
    QString& cachedStamp = shared.stamp;
    QString folder;
    try {
        folder = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modUserText:definitions", QStringLiteral("the download folder"));
        return cached;
    }
    const QString ui = folder + QStringLiteral("ui_def.xml");
    const QString objects = folder + QStringLiteral("objdef.xml");
    const QString types = folder + QStringLiteral("udtypes.xml");
    const QString now = folder + QLatin1Char('|') + stamp(ui) + QLatin1Char('|') + stamp(objects) + QLatin1Char('|') + stamp(types);
    if (now == cachedStamp) return cached;
    cachedStamp = now;
    cached = Definitions();
    zyl::XmlDocument document;
    if (document.loadShared(ui)) {
        for (const zyl::XmlNode& object : document.selectNodes(QStringLiteral("//OBJ[@ID]"))) {
            QString label = object.getAttribute(QStringLiteral("UI_L"));
            if (label.isEmpty()) label = object.getAttribute(QStringLiteral("UI_LABEL"));
            cached.objectLabels.insert(object.getAttribute(QStringLiteral("ID")), label);
        }
        for (const zyl::XmlNode& attr : document.selectNodes(QStringLiteral("//ATTR[@ID]"))) {
            const QString id = attr.getAttribute(QStringLiteral("ID"));
            QString label = attr.getAttribute(QStringLiteral("UI_L"));
            if (label.isEmpty()) label = attr.getAttribute(QStringLiteral("UI_LABEL"));
            if (!label.isEmpty() && !cached.labels.contains(id)) cached.labels.insert(id, label);
            QString type = attr.getAttribute(QStringLiteral("UI_T"));
            if (type.isEmpty()) type = attr.getAttribute(QStringLiteral("UI_TYPE"));
            if (!type.isEmpty() && !cached.types.contains(id)) cached.types.insert(id, type);
            QString length = attr.getAttribute(QStringLiteral("UI_LE"));
            if (length.isEmpty()) length = attr.getAttribute(QStringLiteral("UI_LENGTH"));
            if (!length.isEmpty() && !cached.lengths.contains(id)) cached.lengths.insert(id, length.trimmed().toInt());
        }
    }
    if (document.loadShared(objects)) {
        for (const zyl::XmlNode& attr : document.selectNodes(QStringLiteral("//ATTR[@CLASS_REFERENCE='ZZ_UDCDTYPE']"))) {
            const QString id = attr.getAttribute(QStringLiteral("ID"));
            if (!cached.listTypes.contains(id)) cached.listTypes.insert(id, attr.getAttribute(QStringLiteral("ATTR_REFERENCE")));
        }
    }
    if (document.loadShared(types)) {
        for (const zyl::XmlNode& type : document.selectNodes(QStringLiteral("//UD_TYPE[@ID]"))) {
            QList<QPair<QString, QString>> values;
            for (const zyl::XmlNode& value : type.selectNodes(QStringLiteral("VALUE")))
                values.append({value.getAttribute(QStringLiteral("VALUE_ID")), value.getAttribute(QStringLiteral("SHORT_DESCR"))});
            cached.lists.insert(type.getAttribute(QStringLiteral("ID")), values);
        }
    }
    return cached;
}

// "ITEM.ELEMENT_ID" -> "Element id".
QString readableName(const QString& field) {
    QString name = field.mid(field.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!name.isEmpty()) name[0] = name.at(0).toUpper();
    return name;
}

}  // namespace

// ---- Server replies ---------------------------------------------------------------------------

namespace {

// The code pattern: a letter, a dash, six to eight digits and an optional dashed text.
const QString kCodePattern = QStringLiteral("[A-Z]-\\d{6,8}(?:-[A-Za-z0-9_-]+)?");

// The text the client composed around a server message, unwrapped: "ERROR = [code]text" and
// "ERROR = [code: text]" read as "code: text", "ERROR = [text]" as "text".
QString unwrapServerText(const QString& description) {
    const QString text = description.trimmed();
    static const QRegularExpression coded(QStringLiteral("^ERROR = \\[(%1)\\]\\s*(.*)$").arg(kCodePattern),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression whole(QStringLiteral("^ERROR = \\[(.*)\\]$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch m = coded.match(text);
    if (m.hasMatch()) {
        const QString rest = m.captured(2).trimmed();
        return rest.isEmpty() ? m.captured(1) : m.captured(1) + QStringLiteral(": ") + rest;
    }
    m = whole.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : text;
}

// The caption of a field key the definitions or the resources know; "" for any other text.
QString knownFieldCaption(const QString& field) {
    const QString label = definitions().labels.value(field);
    if (!label.isEmpty()) {
        const QString text = ModGeneral::ResourceText(label);
        if (!text.isEmpty()) return text;
    }
    return ModGeneral::ResourceText(QStringLiteral("LBL_") + QString(field).replace(QLatin1Char('.'), QLatin1Char('_')));
}

// The built-in captions of the object types a server message names, for a resource file that
// lacks them.
QString builtInTypeCaption(const QString& type) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("ITEM"), QStringLiteral("Item")},
        {QStringLiteral("DOC"), QStringLiteral("Document")},
        {QStringLiteral("FOLDER"), QStringLiteral("Folder")},
        {QStringLiteral("FORMULA"), QStringLiteral("Formula")},
        {QStringLiteral("MATERIAL"), QStringLiteral("Material")},
        {QStringLiteral("EO"), QStringLiteral("Engineering order")},
        {QStringLiteral("MANUFACTURERS"), QStringLiteral("Manufacturer")},
        {QStringLiteral("SUPPLIER"), QStringLiteral("Supplier")},
        {QStringLiteral("SUB_CONTRACTOR"), QStringLiteral("Subcontractor")},
        {QStringLiteral("CUSTOMER"), QStringLiteral("Customer")},
        {QStringLiteral("PROJECT"), QStringLiteral("Project")},
        {QStringLiteral("MODIFICATION"), QStringLiteral("Modification")},
    };
    return captions.value(type);
}

// A caption inside a sentence: its first letter in small letters, unless the word is written
// in capitals ("ERP order" stays).
QString inSentence(const QString& caption) {
    if (caption.size() >= 2 && caption.at(0).isUpper() && caption.at(1).isLower())
        return caption.at(0).toLower() + caption.mid(1);
    return caption;
}

// The object types, statuses and field keys of a server's sentence as the user reads them:
// "ITEM P-1300 C" becomes "item P-1300 C", "is RELEASED" "is released", "CHILD_LINKS.QUANTITY"
// its caption "Quantity". A word is a type or a status only where it stands alone ("EO-1" is a
// key); a field key only where the definitions or the resources know it.
QString withCaptions(const QString& text) {
    static const QRegularExpression field(QStringLiteral("(?<![\\w.-])([A-Z][A-Z0-9_]*\\.[A-Z][A-Z0-9_]*)(?![\\w.-])"));
    static const QRegularExpression word(QStringLiteral("(?<![\\w.-])([A-Z][A-Z_]*[A-Z])(?![\\w.-])"));
    const auto replaceAll = [](const QString& in, const QRegularExpression& pattern,
                               const std::function<QString(const QString&)>& caption) {
        QString out;
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = pattern.globalMatch(in);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString replacement = caption(m.captured(1));
            if (replacement.isEmpty()) continue;
            out += in.mid(last, m.capturedStart(1) - last) + replacement;
            last = m.capturedEnd(1);
        }
        return out + in.mid(last);
    };
    QString out = replaceAll(text, field, [](const QString& key) { return knownFieldCaption(key); });
    out = replaceAll(out, word, [](const QString& word) {
        if (definitions().objectLabels.contains(word) || !builtInTypeCaption(word).isEmpty())
            return inSentence(TypeCaption(word));
        // A status ("it is RELEASED") by its caption: "it is released".
        for (const auto& [value, caption] : definitions().lists.value(QStringLiteral("STATUS")))
            if (value == word && !caption.isEmpty()) return inSentence(caption);
        return QString();
    });
    return out;
}

}  // namespace

QString ServerCode(const QString& description) {
    static const QRegularExpression code(QStringLiteral("^\\s*(%1)(?=$|[:\\s])").arg(kCodePattern));
    const QRegularExpressionMatch m = code.match(unwrapServerText(description));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ServerSentence(const QString& description) {
    QString text = unwrapServerText(description);
    const QString code = ServerCode(text);
    // The code, and the same code again where the client put it before the message's own text
    // ("ERROR = [code]code: text").
    for (QString next = code; !next.isEmpty(); next = ServerCode(text)) {
        text = text.mid(text.indexOf(next) + next.size()).trimmed();
        if (text.startsWith(QLatin1Char(':'))) text = text.mid(1).trimmed();
    }
    if (!code.isEmpty() && text.isEmpty())
        return sentence("MSG_SERVER_REFUSED_CODE", QStringLiteral("The server refused the request (%1)."), {code});
    if (text.isEmpty()) return text;
    text = withCaptions(text);
    text[0] = text.at(0).toUpper();
    const QChar last = text.at(text.size() - 1);
    if (last != QLatin1Char('.') && last != QLatin1Char('!') && last != QLatin1Char('?')) text += QLatin1Char('.');
    return text;
}

QString UserMessage(const QString& text) {
    if (!ServerCode(text).isEmpty())
        qCInfo(zyl::lcCore()).noquote() << QStringLiteral("server message shown as its sentence: %1").arg(text);
    return ServerSentence(text);
}

QString ObjectText(const QString& objectType, const QStringList& keyValues) {
    QStringList keys;
    for (const QString& key : keyValues)
        if (!key.trimmed().isEmpty()) keys << key.trimmed();
    const QString type = inSentence(TypeCaption(objectType));
    return keys.isEmpty() ? type : type + QLatin1Char(' ') + keys.join(QLatin1Char(' '));
}

QString TypeCaption(const QString& objectType) {
    const QString label = definitions().objectLabels.value(objectType);
    if (!label.isEmpty()) {
        const QString text = ModGeneral::ResourceText(label);
        if (!text.isEmpty()) return text;
    }
    const QString builtIn = builtInTypeCaption(objectType);
    return builtIn.isEmpty() ? readableName(objectType) : builtIn;
}

// ---- Captions ---------------------------------------------------------------------------------

QString FieldCaption(const QString& field) {
    const QString label = definitions().labels.value(field);
    if (!label.isEmpty()) {
        const QString text = ModGeneral::ResourceText(label);
        if (!text.isEmpty()) return text;
    }
    const QString byName = ModGeneral::ResourceText(QStringLiteral("LBL_") + QString(field).replace(QLatin1Char('.'), QLatin1Char('_')));
    if (!byName.isEmpty()) return byName;
    return readableName(field);
}

QString FieldType(const QString& field) { return definitions().types.value(field); }

int FieldLength(const QString& field) { return definitions().lengths.value(field); }

QString ListTypeOf(const QString& field) {
    const Definitions& d = definitions();
    const QString type = d.listTypes.value(field);
    if (!type.isEmpty()) return type;
    const QString name = field.mid(field.lastIndexOf(QLatin1Char('.')) + 1);
    if (name == QLatin1String("STATUS") && d.lists.contains(QStringLiteral("STATUS"))) return QStringLiteral("STATUS");
    return QString();
}

QList<QPair<QString, QString>> ListValues(const QString& udType) { return definitions().lists.value(udType); }

QHash<QString, QString> ListCaptions(const QString& field) {
    QHash<QString, QString> captions;
    const QString list = ListTypeOf(field);
    if (list.isEmpty()) return captions;
    for (const auto& [value, caption] : definitions().lists.value(list))
        if (!caption.isEmpty()) captions.insert(value, caption);
    return captions;
}

QString ValueCaption(const QString& field, const QString& value) {
    if (value.isEmpty()) return value;
    const QString type = ListTypeOf(field);
    if (type.isEmpty()) return value;
    for (const auto& [stored, caption] : definitions().lists.value(type))
        if (stored == value) return caption.isEmpty() ? value : caption;
    return value;
}

// ---- Typed values ---------------------------------------------------------------------------

ValueKind KindOfType(const QString& uiType) {
    const QString t = uiType.trimmed().toUpper();
    if (t == QLatin1String("DATE") || t == QLatin1String("DATE_TYPE")) return ValueKind::Date;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("DOUBLE_TYPE") || t == QLatin1String("NUMBER"))
        return ValueKind::Number;
    if (t == QLatin1String("LONG") || t == QLatin1String("LONG_TYPE") || t == QLatin1String("INTEGER"))
        return ValueKind::WholeNumber;
    return ValueKind::Text;
}

int CharacterCount(const QString& text) {
    int count = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate()) ++count;
    return count;
}

QString ExampleDate() { return clsDate().ToDisplayDate(QDate::currentDate()); }

QString InvalidValueTitle() {
    const QString title = ModGeneral::ResourceText(QStringLiteral("TTL_INVALID_VALUE"));
    return title.isEmpty() ? QStringLiteral("Invalid value") : title;
}

QString NotInListSentence(const QString& caption, const QString& typed) {
    return sentence("MSG_VALUE_NOT_IN_LIST", QStringLiteral("%1: \"%2\" is not one of the values of the list."), {caption, typed});
}

QString NoProjectSentence() {
    return sentence("MSG_NEEDS_PROJECT",
                    QStringLiteral("This needs a current project (none was chosen at the login: every project of yours is "
                                   "shown). Choose one with File > Change Project..."),
                    {});
}

QString NotADateSentence(const QString& caption, const QString& typed) {
    return sentence("MSG_VALUE_NOT_A_DATE", QStringLiteral("%1: \"%2\" is not a date. Type a date such as %3."),
                    {caption, typed, ExampleDate()});
}

QString NotAFindNumberSentence(const QString& caption, const QString& typed) {
    return sentence("MSG_VALUE_NOT_A_FIND_NUMBER", QStringLiteral("%1: \"%2\" is not a whole number of digits."),
                    {caption, typed});
}

QString KeptWhenReleasedSentence(const QString& objectType, const QStringList& keyValues, const QString& status,
                                 const QString& field) {
    QString object = ObjectText(objectType, keyValues);
    if (!object.isEmpty()) object[0] = object.at(0).toUpper();
    const QString statusField = objectType + QStringLiteral(".STATUS");
    return sentence("MSG_FIELD_KEPT_WHEN_RELEASED", QStringLiteral("%1 is %2: its %3 does not change."),
                    {object, inSentence(ValueCaption(statusField, status)), FieldCaption(field)});
}

QString TooLongSentence(const QString& caption, const QString& typed, int maxLength) {
    return sentence("MSG_VALUE_TOO_LONG", QStringLiteral("%1 holds at most %2 characters; the text typed has %3."),
                    {caption, QString::number(maxLength), QString::number(CharacterCount(typed))});
}

TypedValue ReadTypedValue(const QString& caption, const QString& typed, ValueKind kind, int maxLength,
                          const QStringList& list) {
    TypedValue result;
    const QString text = typed.trimmed();
    if (text.isEmpty()) return result;
    switch (kind) {
    case ValueKind::Date: {
        if (text == kForever || text == kToday) {
            result.wire = text;
            return result;
        }
        // A date in the server's form "MM/DD/YYYY" that the user's own form does not read, and
        // whose day could be its month (01/03/2027), is not read month first without a word:
        // the sentence names both days and the user's form.
        static const QRegularExpression wire(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
        const clsDate dates;
        if (const QRegularExpressionMatch m = wire.match(text); m.hasMatch() && !dates.IsUserDate(text)) {
            const int first = m.captured(1).toInt(), second = m.captured(2).toInt(), year = m.captured(3).toInt();
            const QDate monthFirst(year, first, second), dayFirst(year, second, first);
            if (first != second && monthFirst.isValid() && dayFirst.isValid()) {
                result.problem = sentence(
                    "MSG_VALUE_DATE_AMBIGUOUS",
                    QStringLiteral("%1: \"%2\" could be %3 or %4. Type the date as %5 (as the windows show dates)."),
                    {caption, typed, dates.ToDisplayDate(monthFirst), dates.ToDisplayDate(dayFirst), ExampleDate()});
                return result;
            }
        }
        try {
            result.wire = dates.ToServerDate(text);
        } catch (...) {
            result.problem = NotADateSentence(caption, typed);
        }
        return result;
    }
    case ValueKind::Number:
    case ValueKind::WholeNumber: {
        if (!modRegional::IsNumberText(typed, false) || typed.contains(QLatin1Char('$'))) {
            // The sentence shows the form the number is read in: the user's separators, which
            // decide whether "2,5" is two and a half or no number.
            result.problem = sentence("MSG_VALUE_NOT_A_NUMBER", QStringLiteral("%1: \"%2\" is not a number. Type a number such as %3."),
                                      {caption, typed, modRegional::ServerToDisplayNumber(QStringLiteral("1234.5"))});
            return result;
        }
        result.wire = modRegional::DisplayToServerNumber(typed);
        if (kind == ValueKind::WholeNumber) {
            const double number = zyl::CDbl(result.wire);
            if (number < -2147483648.0 || number > 2147483647.0) {
                result.problem = sentence("MSG_VALUE_OUT_OF_RANGE",
                                          QStringLiteral("%1: %2 is not a number from -2147483648 to 2147483647."),
                                          {caption, typed});
                result.wire.clear();
            }
        }
        return result;
    }
    case ValueKind::Text: break;
    }
    if (maxLength > 0 && CharacterCount(typed) > maxLength) {
        result.problem = TooLongSentence(caption, typed, maxLength);
        return result;
    }
    if (!list.isEmpty() && !list.contains(typed)) {
        result.problem = NotInListSentence(caption, typed);
        return result;
    }
    result.wire = typed;
    return result;
}

}  // namespace modUserText
