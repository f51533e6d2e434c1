/*
 * Builds a form of labelled edits from a settings list and turns its contents into a name and
 * value array and back. PageInit must run first: it fills m_fields, the list the other methods
 * read, and a second call discards the earlier fields. Values enter as presets or through
 * FillValuesForUpdate and leave through ControlDataAsArray, while clearme goes back to the
 * presets. When the page key, the settings file or the column list is missing, the form stays
 * empty and ControlDataAsArray returns an empty variant.
 */
#include "GenLinksCtl.h"
#include "LinkPage.h"

#include "zylgenlinks.h"

#include "clsDate.h"
#include "clsResWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Collection.h"
#include "Logging.h"
#include "Variant.h"
#include "xml/Xml.h"
#include "xml/XmlText.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <memory>

namespace zylgenlinks {

namespace {

// An empty PAGE_KEY in the buffer counts as absent, and so does an empty child element. Without
// buffer key and section the result is empty, which makes PageInit stop.
QString pageKeyOf(const zyl::Collection* buffer, const zyl::XmlNode& section) {
    if (buffer && buffer->Exists(QStringLiteral("PAGE_KEY"))) {
        const QString key = zyl::vbText(buffer->item(QStringLiteral("PAGE_KEY")));
        if (!key.isEmpty()) return key;
    }
    if (section.isNull()) return QString();
    const zyl::XmlNode child = section.selectSingleNode(QStringLiteral("PAGE_KEY"));
    if (!child.isNull() && !child.text().isEmpty()) return child.text();
    return section.nodeName();
}

// The name and value pairs of a (0 To 1, 0 To n - 1) array; nothing for any other value.
QList<QPair<QString, QVariant>> pairsOf(const QVariant& value) {
    QList<QPair<QString, QVariant>> pairs;
    if (!zyl::IsArray(value)) return pairs;
    const zyl::VbArray array = zyl::toArray(value);
    // The first dimension must cover indexes 0 and 1, since both are read below. The second may
    // start anywhere: (0 To 1, 0 To 2) gives three pairs.
    if (array.dimensions() != 2 || array.lbound(1) > 0 || array.ubound(1) < 1) return pairs;
    for (int k = array.lbound(2); k <= array.ubound(2); ++k) pairs.append({zyl::vbText(array.at(0, k)), array.at(1, k)});
    return pairs;
}

// A property of a field in the UI definition: of the object its table names, else of that
// table as a link of the page's base object.
QString uiProperty(clsUI_DefWrapper* uiDef, const QString& baseObject, const QString& field, const QString& property) {
    if (!uiDef) return QString();
    // The table is the part before the first dot, so "ITEM.X" gives "ITEM"; a name without a dot
    // is its own table.
    const QString table = field.section(QLatin1Char('.'), 0, 0);
    QString value = uiDef->GetUIAttributeValue(table, field, property);
    if (value.isEmpty()) value = uiDef->GetUILinkAttributeValue(baseObject, table, field, property);
    return value;
}

}  // namespace

zylgenlinksctl::zylgenlinksctl(QWidget* parent) : QWidget(parent), m_layout(new QFormLayout(this)) {
    setObjectName(QStringLiteral("zylgenlinksctl"));
    m_layout->setContentsMargins(4, 4, 4, 4);
}

zylgenlinksctl::~zylgenlinksctl() = default;

void zylgenlinksctl::clearFields() {
    while (m_layout->rowCount() > 0) m_layout->removeRow(0);
    m_fields.clear();
}

void zylgenlinksctl::PageInit(const QVariant& Buffer, const QVariant& XmlSection) {
    clearFields();
    std::unique_ptr<zyl::Collection> buffer;
    // An argument of another type is ignored: the buffer stays null or the section stays a null
    // node, which pageKeyOf accepts.
    if (Buffer.canConvert<zyl::Collection>()) buffer = std::make_unique<zyl::Collection>(Buffer.value<zyl::Collection>());
    zyl::XmlNode section;
    if (XmlSection.canConvert<zyl::XmlNode>()) section = XmlSection.value<zyl::XmlNode>();
    const QString pageKey = pageKeyOf(buffer.get(), section);
    // The key becomes part of an XPath expression below, so only a valid XML name may pass.
    if (pageKey.isEmpty() || !zyl::isXmlName(pageKey)) return;

    clsXmlWrapper settings;
    QString error;
    if (!settings.loadFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylProvider.xml"),
                           error))
        return;
    const zyl::XmlNode columns = settings.selectSingleNode(QStringLiteral("//") + pageKey + QStringLiteral("/GRID_COLS"));
    if (columns.isNull()) return;

    std::unique_ptr<clsUI_DefWrapper> uiDef;
    try {
        uiDef = std::make_unique<clsUI_DefWrapper>();
    } catch (...) {
        // uiDef stays null, and uiProperty then returns empty text, making the fields plain and
        // optional.
        zyl::logSkippedStep(zyl::lcComponents(), "zylgenlinksctl:PageInit", QStringLiteral("the UI definition"));
    }
    clsResWrapper res;
    const QString baseObject =
        pageKey == QLatin1String("MATERIAL_SUPPL_LIST_LINKS") ? QStringLiteral("MATERIAL") : QStringLiteral("ITEM");
    const QList<QPair<QString, QVariant>> presets =
        buffer && buffer->Exists(QStringLiteral("ARR_CHILD_LINK_DATA"))
            ? pairsOf(buffer->item(QStringLiteral("ARR_CHILD_LINK_DATA")))
            : QList<QPair<QString, QVariant>>();

    for (const zyl::XmlNode& column : columns.elementChildren()) {
        const QString name = column.nodeName();
        // Elements whose names begin with an underscore get no field.
        if (name.startsWith(QLatin1Char('_'))) continue;
        Field f;
        f.name = name;
        const QString labelKey = column.getAttribute(QStringLiteral("LABEL"));
        QString caption = labelKey.isEmpty() ? name : res.strResString(labelKey);
        // One try per column keeps a failed lookup from stopping the others. If only the second
        // lookup throws, the type already read is kept.
        try {
            f.type = uiProperty(uiDef.get(), baseObject, name, QStringLiteral("UI_TYPE"));
            f.required = uiProperty(uiDef.get(), baseObject, name, QStringLiteral("UI_MANDATORY")) == QLatin1String("1");
        } catch (...) {
            zyl::logSkippedStep(zyl::lcComponents(), "zylgenlinksctl:PageInit", QStringLiteral("the type of ") + name);
        }
        if (f.required) caption += QStringLiteral(" *");
        // There is no break, so the last of several presets with the same name wins.
        for (const auto& preset : presets)
            if (preset.first.compare(name, Qt::CaseInsensitive) == 0) f.preset = zyl::vbText(preset.second);
        f.label = new QLabel(caption, this);
        f.edit = new QLineEdit(this);
        f.edit->setObjectName(name);
        // QIntValidator works on int, so typed values are limited to the 32-bit range.
        if (f.type.compare(QLatin1String("long"), Qt::CaseInsensitive) == 0)
            f.edit->setValidator(new QIntValidator(f.edit));
        if (f.type.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
            f.edit->setPlaceholderText(QLocale().dateFormat(QLocale::ShortFormat));
        f.edit->setText(f.preset);
        m_layout->addRow(f.label, f.edit);
        m_fields.append(f);
    }
}

void zylgenlinksctl::wizardPageRefresh() {}

void zylgenlinksctl::clearme() {
    for (const Field& f : m_fields) f.edit->setText(f.preset);
}

// The presets are left alone, so clearme still returns to the values given to PageInit. For a
// repeated name the last value stays.
void zylgenlinksctl::FillValuesForUpdate(const QVariant& values) {
    for (const auto& pair : pairsOf(values))
        for (const Field& f : m_fields)
            if (f.name.compare(pair.first, Qt::CaseInsensitive) == 0) f.edit->setText(zyl::vbText(pair.second));
}

QVariant zylgenlinksctl::ControlDataAsArray() {
    if (m_fields.isEmpty()) return QVariant();
    // Row 0 holds names and row 1 values; three fields give (0 To 1, 0 To 2). The check above
    // prevents an upper bound of -1.
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(m_fields.size()) - 1);
    const clsDate date;
    for (int k = 0; k < m_fields.size(); ++k) {
        const Field& f = m_fields.at(k);
        QString value = f.edit->text().trimmed();
        // The text is already trimmed, so blanks alone do not satisfy a required field, and one
        // such field withholds the whole array.
        if (f.required && value.isEmpty()) return QVariant();
        // The two keywords match only in this exact spelling and skip the conversion, as does an
        // empty date.
        if (!value.isEmpty() && f.type.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0 &&
            value != QLatin1String("FOREVER") && value != QLatin1String("(**Today**)")) {
            try {
                value = date.ToServerDate(value);
            } catch (...) {
                // A text that reads as no date is handed on as typed; the page shows it empty.
                zyl::logSkippedStep(zyl::lcComponents(), "zylgenlinksctl:ControlDataAsArray",
                                    QStringLiteral("converting the date of ") + f.name);
            }
        }
        array.set(0, k, f.name);
        array.set(1, k, value);
    }
    return zyl::vbArray(array);
}

QStringList zylgenlinksctl::fieldNames() const {
    QStringList names;
    for (const Field& f : m_fields) names << f.name;
    return names;
}

// The pointer refers into m_fields and must not be kept across a PageInit, which empties that list
// and deletes the widgets.
const zylgenlinksctl::Field* zylgenlinksctl::find(const QString& name) const {
    for (const Field& f : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

QLineEdit* zylgenlinksctl::field(const QString& name) const {
    const Field* f = find(name);
    return f ? f->edit : nullptr;
}

QLabel* zylgenlinksctl::label(const QString& name) const {
    const Field* f = find(name);
    return f ? f->label : nullptr;
}

bool zylgenlinksctl::isRequired(const QString& name) const {
    const Field* f = find(name);
    return f && f->required;
}

bool zylgenlinksctl::isDate(const QString& name) const {
    const Field* f = find(name);
    return f && f->type.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0;
}

}  // namespace zylgenlinks

// Each factory call makes a new control without a parent widget, held by a shared pointer.
void registerZylGenLinksComponent() {
    zyl::registerComponent(QStringLiteral("zylgenlinks.zylgenlinksctl"),
                           [] { return std::make_shared<zylgenlinks::zylgenlinksctl>(); });
    zyl::registerComponent(QStringLiteral("zylgenlinks.ctlLinkPage"),
                           [] { return std::make_shared<zylgenlinks::ctlLinkPage>(); });
}
