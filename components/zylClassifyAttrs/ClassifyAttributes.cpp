// The classification of one object (ClassifyAttributes.h).

#include "ClassifyAttributes.h"
#include "zylClassifyAttrs.h"

#include "clsCommWrapper2.h"
#include "IMetaData.h"
#include "ModGeneral.h"

#include "Automation.h"
#include "Dispatch.h"
#include "IAttributesControl.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "ResourceTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylclassifyattrs {

namespace {

// The same numbers as in IclsAttributes, handed unchanged to the control's Load. There is no
// create here: an object must exist to be classified.
constexpr int kUpdate = 2;
constexpr int kDisplay = 3;
// The grid's colour of a value that cannot be edited (the attributes control's button face).
constexpr qint64 kReadOnlyValue = 0x8000000F;

// Looks a text up in the control's own resource. Without one the key itself is returned and the
// arguments are dropped, so the window shows the key rather than nothing.
QString classifyRes(QObject* control, const QString& key, const QVariantList& args = {}) {
    QObject* resource = zyl::attributesControl(control).Resource();
    if (!resource)
        return key;
    return zyl::resText(resource, key, args);
}

}  // namespace

// Only mode 3 displays; an omitted mode or another number, such as 1, becomes an update. The
// omitted cases are tested first, so CInt never sees them. Errors are shown here and answered with
// False.
bool ClassifyAttributes::ShowClassify(QVariant& strObjectType, QVariant& arrKeys, QVariant& arrValues, const QVariant& v4,
                                      const QVariant& v5, const QVariant& intMode) {
    Q_UNUSED(v4);
    Q_UNUSED(v5);
    try {
        const int mode = zyl::IsEmpty(intMode) || zyl::IsMissing(intMode) || zyl::CInt(intMode) != kDisplay ? kUpdate : kDisplay;
        return show(zyl::vbText(strObjectType), mode, arrKeys, arrValues);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes.ShowClassify"));
        return false;
    }
}

// Loads the object into a control made for this one showing, adds the rows of its category and
// runs the window. Unlike IclsAttributes, nothing of the control is kept afterwards.
bool ClassifyAttributes::show(const QString& type, int mode, const QVariant& keys, const QVariant& values) {
    // Declared before the window and the Release guard, so it goes last: first the guard takes the
    // control out of the window and closes it, then the window is destroyed, then this reference
    // ends. In another order the window would delete a control still owned here.
    const std::shared_ptr<QObject> made = zyl::CreateObject(QStringLiteral("zylAttrsControl.ctlAttributes"));
    auto* controlWidget = qobject_cast<QWidget*>(made.get());
    if (!controlWidget)
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The attributes control is no window"));
    QObject* control = made.get();
    IAttributesControl& attributes = zyl::attributesControl(control);
    // The control leaves the window before the window goes, and is closed, on every way out.
    struct Release {
        QWidget* widget;
        ClassifyAttributes* self;
        ~Release() {
            widget->setParent(nullptr);
            self->m_window = nullptr;
            // This runs in a destructor, possibly while another exception is on its way, so an
            // error from CloseMe has to be caught here.
            try {
                zyl::attributesControl(widget).CloseMe();
            } catch (...) {
                ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes:Class_Terminate"));
            }
        }
    };

    QDialog window;
    m_window = &window;
    window.setObjectName(QStringLiteral("frmClassifyAttrs"));
    window.resize(520, 600);
    auto* layout = new QVBoxLayout(&window);
    auto* categoryLabel = new QLabel(&window);
    categoryLabel->setObjectName(QStringLiteral("lblCategory"));
    layout->addWidget(categoryLabel);
    layout->addWidget(controlWidget, 1);
    Release release{controlWidget, this};
    auto* buttons = new QDialogButtonBox(&window);
    layout->addWidget(buttons);
    QPushButton* ok = nullptr;
    if (mode != kDisplay) {
        ok = buttons->addButton(QDialogButtonBox::Ok);
        ok->setObjectName(QStringLiteral("cmdOK"));
    }
    QPushButton* cancel = buttons->addButton(mode == kDisplay ? QDialogButtonBox::Close : QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    attributes.Init();
    const bool loaded = attributes.Load(type, mode, keys, values, QStringLiteral("UI_ENABLED_UPDATE"), true, true, false);
    if (!loaded)
        return false;
    attributes.DisplayObject();
    // Read from the loaded object, so it has to come after Load. For a type ECO the attribute
    // asked for is ECO.CATEGORY_ID.
    const QString category =
        attributes.GetAttributeProperty(type + QStringLiteral(".CATEGORY_ID"), QStringLiteral("VALUE"));
    if (addCategoryRows(control, category) > 0) {
        // The rows added count as unedited: what the object held when shown, category rows
        // included, is what an update compares with, so only the user's changes are sent.
        attributes.setarrOrigGridData(attributes.arrGridData());
    }
    categoryLabel->setText(category.isEmpty() ? classifyRes(control, QStringLiteral("LBL_CLASSIFY_NO_CATEGORY"))
                                              : classifyRes(control, QStringLiteral("LBL_CLASSIFY_CATEGORY"), {category}));
    // The type's label is looked up first and then put into the title text; a caption set by the
    // caller replaces both.
    window.setWindowTitle(m_caption.isEmpty() ? classifyRes(control, QStringLiteral("TTL_CLASSIFY_ATTRS"),
                                                            {classifyRes(control, QStringLiteral("LBL_") + type)})
                                              : m_caption);

    bool result = false;
    if (ok) {
        // save answers 1, -1 or 0. Both 1 and -1 close the window, but only 1 sets result, so an
        // update without changes makes show answer False.
        QObject::connect(ok, &QPushButton::clicked, &window, [this, control, &window, &result] {
            try {
                const int outcome = save(control);
                result = outcome > 0;
                if (outcome != 0)
                    window.accept();  // a refused save keeps the window and the edits
            } catch (...) {
                // A refusal before sending (missing mandatory values) is shown; the edits stay.
                ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes:cmdOK_Click"));
            }
        });
    }
    // Cancel, Close and Esc all reject the window at once, without asking about changed values.
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    const int answer = window.exec();
    // A display always answers False, however it was closed.
    return mode != kDisplay && answer == QDialog::Accepted && result;
}

// Appends one row to the grid for each named attribute of the category and returns how many were
// added. With no category, no FlexGrid or no readable description it returns 0, and show then
// leaves the original values as they were loaded.
int ClassifyAttributes::addCategoryRows(QObject* control, const QString& category) {
    if (category.trimmed().isEmpty())
        return 0;
    auto* grid = qobject_cast<zyl::FlexGrid*>(zyl::attributesControl(control).Grid());
    if (!grid)
        return 0;
    const std::shared_ptr<QObject> metadataObject = zyl::CreateObject(QStringLiteral("zylMetaData2.IMetaData"));
    auto* metadata = qobject_cast<IMetaData*>(metadataObject.get());
    if (!metadata)
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The metadata component lacks IMetaData"));
    // The category is const here, so the metadata call gets a copy it may change.
    QString id = category;
    zyl::XmlDocument document;
    if (!document.loadXML(metadata->getCategoryAtrrs(id)))
        return 0;  // a category the shipped file does not describe: no rows of its own
    zyl::FlexGridModel* g = grid->model();
    // A negative index means the grid has no such column; the colour below is then skipped.
    const int valueCol = g->ColIndex(QStringLiteral("DISPLAY_VALUE"));
    int added = 0;
    for (const zyl::XmlNode& attr : document.documentElement().elementChildren()) {
        const QString name = attr.getAttribute(QStringLiteral("ATTR_NAME"));
        // An attribute without a name is passed over and not counted.
        if (name.isEmpty())
            continue;
        // Rows are counted from 0, so the old count is the index of the new row: with 5 rows the
        // new one is row 5 and the count becomes 6.
        const int row = g->Rows();
        g->setRows(row + 1);
        // Columns the grid lacks are skipped, so a different grid layout loses a detail but does
        // not stop the fill.
        const auto set = [g, row](const char* column, const QString& text) {
            const int col = g->ColIndex(QString::fromLatin1(column));
            if (col >= 0)
                g->setTextMatrix(row, col, text);
        };
        set("ATTR_NAME", name);
        // LABEL holds a resource key, not the text itself; without one the attribute's name stands
        // in as the label.
        const QString label = attr.getAttribute(QStringLiteral("LABEL"));
        set("LABEL", label.isEmpty() ? name : classifyRes(control, label));
        set("ATTR_TYPE", attr.getAttribute(QStringLiteral("ATTR_TYPE")));
        set("VALUE_LEN", attr.getAttribute(QStringLiteral("VALUE_LEN")));
        set("VISIBLE", QStringLiteral("True"));
        set("EDITABLE", QStringLiteral("False"));
        if (valueCol >= 0)
            g->setCell(zyl::flex::cpBackColor, row, valueCol, QVariant(kReadOnlyValue));
        ++added;
    }
    return added;
}

// Sends the update and sorts the outcome: 1 accepted by the server, -1 nothing changed, 0 refused
// or not answered.
int ClassifyAttributes::save(QObject* control) {
    IAttributesControl& attributes = zyl::attributesControl(control);
    const auto accepted = [&attributes] {
        QObject* response = zyl::toObject(attributes.LastActionResponse());
        if (!response)
            return false;
        const QString code = zyl::vbText(zyl::GetProperty(response, QStringLiteral("ResultCode"))).toUpper();
        return clsCommWrapper2::IsSuccessCode(code);
    };
    // Taken before the update so that a second OK is not judged by the answer to the first. If the
    // response object is still the same afterwards, nothing new was answered and 0 keeps the
    // window open.
    const QVariant before = attributes.LastActionResponse();
    attributes.UpdateObject();
    if (!attributes.isUpdated())
        return -1;  // nothing changed
    const QVariant after = attributes.LastActionResponse();
    if (zyl::toObject(before) == zyl::toObject(after))
        return 0;
    return accepted() ? 1 : 0;
}

}  // namespace zylclassifyattrs

// The identifier differs from the attributes dialog's only in its library part, zylClassifyAttrs
// instead of zylAttrs, so both can be registered side by side.
void registerZylClassifyAttrsComponent() {
    zyl::registerComponent(QStringLiteral("zylClassifyAttrs.IclsAttributes"),
                           [] { return std::make_shared<zylclassifyattrs::ClassifyAttributes>(); });
}
