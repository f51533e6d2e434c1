/*
 * Shows one object's attributes in a modal window built around the attributes control, and turns
 * the user's OK into a create, an update or a set of values for the caller. ShowByObject and
 * ShowByData settle mode and flag and pass on to show, which makes a new control, loads it, runs
 * the window and lets save act on each OK. The control is held in m_control past the showing, so
 * callers can still read its response and keys through objData. SaveOnOK and Buffer must be set
 * before a showing, and the results read before the next one, which clears them.
 */
#include "IclsAttributes.h"

#include "clsCommWrapper2.h"
#include "zylAttrs.h"

#include "ModGeneral.h"
#include "modUserText.h"

#include "Automation.h"
#include "ConfirmingDialog.h"
#include "Dispatch.h"
#include "IAttributesControl.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>


namespace zylattrs {

namespace {

// These numbers come from the caller and go unchanged into the control's Load, so they have to
// stay in step with the modes the control knows.
constexpr int kCreate = 1;
constexpr int kUpdate = 2;
constexpr int kDisplay = 3;
constexpr int kMultiUpdate = 4;

// The flag for a caller who gives none. Display has no flag of its own and shares the update one:
// mode 3 gives UI_ENABLED_UPDATE.
QString defaultFlag(int mode) {
    switch (mode) {
    case kCreate: return QStringLiteral("UI_ENABLED_CREATE");
    case kMultiUpdate: return QStringLiteral("UI_ENABLED_MULTI");
    default: return QStringLiteral("UI_ENABLED_UPDATE");
    }
}

// An argument left at its default (an invalid QVariant) and one passed as the missing marker both
// count as omitted.
bool isGiven(const QVariant& v) { return v.isValid() && !zyl::IsMissing(v); }

}  // namespace

IclsAttributes::IclsAttributes(QObject* parent) : QObject(parent) {}

// The control of the last showing is still held here and is closed first. An exception must not
// leave a destructor, as that would end the program, so an error is shown instead.
IclsAttributes::~IclsAttributes() {
    if (m_control) {
        try {
            zyl::attributesControl(m_control.get()).CloseMe();
        } catch (...) {
            ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes:Class_Terminate"));
        }
    }
}

// Errors from reading the arguments or from show end here: they are shown and answered with False,
// never passed to the caller. The six unnamed arguments are ignored.
bool IclsAttributes::ShowByObject(const QVariant& strObjectType, const QVariant& intMode, const QVariant& strFlag,
                                  const QVariant& arrKeys, const QVariant& arrValues, const QVariant&, const QVariant&,
                                  const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                                  const QVariant& Comm, const QVariant& Host) {
    try {
        const int mode = zyl::CInt(intMode);
        const QString flag = isGiven(strFlag) ? zyl::vbText(strFlag) : defaultFlag(mode);
        return show(zyl::vbText(strObjectType), mode, flag, arrKeys, arrValues, Comm, Host);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes.ShowByObject"));
        return false;
    }
}

// The default flag follows the multi-update mode, not the mode given: mode 2 without a flag gets
// UI_ENABLED_MULTI here, but UI_ENABLED_UPDATE in ShowByObject. Keys and values go on empty.
bool IclsAttributes::ShowByData(const QVariant& strObjectType, const QVariant& intMode, const QVariant& strFlag,
                                const QVariant&, const QVariant&, const QVariant&, const QVariant& Comm,
                                const QVariant& Host) {
    try {
        const int mode = isGiven(intMode) ? zyl::CInt(intMode) : kMultiUpdate;
        const QString flag = isGiven(strFlag) ? zyl::vbText(strFlag) : defaultFlag(kMultiUpdate);
        return show(zyl::vbText(strObjectType), mode, flag, QVariant(), QVariant(), Comm, Host);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes.ShowByData"));
        return false;
    }
}

bool IclsAttributes::show(const QString& type, int mode, const QString& flag, const QVariant& keys,
                          const QVariant& values, const QVariant& comm, const QVariant& host) {
    // Results of the previous showing go first, so a failed load cannot leave old rows for the
    // caller to read.
    m_gridData = QVariant();
    m_methodBuffer = zyl::Collection();
    // The setting is copied and put back to True before the control is made, so it counts for this
    // showing even when a later step raises or the load fails.
    const bool saveOnOK = m_saveOnOK;
    m_saveOnOK = true;
    // The previous control is closed and then given up here, so a pointer taken from objData must
    // not be kept across showings.
    if (m_control) zyl::attributesControl(m_control.get()).CloseMe();
    m_control = zyl::CreateObject(QStringLiteral("zylAttrsControl.ctlAttributes"));
    auto* controlWidget = qobject_cast<QWidget*>(m_control.get());
    if (!controlWidget) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The attributes control is no window"));
    QObject* control = m_control.get();
    IAttributesControl& attributes = zyl::attributesControl(control);

    zyl::ConfirmingDialog window;
    m_window = &window;
    window.setObjectName(QStringLiteral("frmAttributes"));
    window.resize(520, 560);
    auto* layout = new QVBoxLayout(&window);
    // The layout makes the window the control's parent, and a QWidget deletes its children. Left
    // that way, the control would be deleted by the window and again by m_control; Unparent below
    // prevents it, as it is declared after the window and so destroyed before it.
    layout->addWidget(controlWidget, 1);
    // The control belongs to this object (objData), never to the window: it leaves the window
    // before the window goes, on every way out of here.
    struct Unparent {
        QWidget* widget;
        IclsAttributes* self;
        ~Unparent() {
            widget->setParent(nullptr);
            self->m_window = nullptr;
        }
    } unparent{controlWidget, this};
    auto* buttons = new QDialogButtonBox(&window);
    layout->addWidget(buttons);
    QPushButton* ok = nullptr;
    // A display gets no OK button, so save is never reached in that mode.
    if (mode != kDisplay) {
        ok = buttons->addButton(QDialogButtonBox::Ok);
        ok->setObjectName(QStringLiteral("cmdOK"));
    }
    QPushButton* cancel = buttons->addButton(mode == kDisplay ? QDialogButtonBox::Close : QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    // The caller's host and buffer before the control starts; its communication after Init,
    // which takes the container's or a new one.
    if (QObject* h = zyl::toObject(host)) attributes.setHost(h);
    // m_hasBuffer stays set once a buffer has been given, so the same buffer also serves later
    // showings until another replaces it.
    if (m_hasBuffer) attributes.setBuffer(m_buffer);
    attributes.Init();
    if (QObject* c = zyl::toObject(comm)) attributes.setComm(c);
    if (m_hasBuffer) attributes.setBuffer(m_buffer);
    const bool loaded = attributes.Load(type, mode, keys, values, flag, true, true, false);
    if (!loaded) return false;
    if (mode == kUpdate || mode == kDisplay) attributes.DisplayObject();
    // A create starts from the buffer's preset values, as a wizard page does.
    if (mode == kCreate && m_hasBuffer && m_buffer.Exists(QStringLiteral("OBJECT_VALUES")) &&
        zyl::IsArray(m_buffer.item(QStringLiteral("OBJECT_VALUES"))))
        attributes.setarrGridData(m_buffer.item(QStringLiteral("OBJECT_VALUES")));
    window.setWindowTitle(m_caption.isEmpty()
                              ? zyl::resText(attributes.Resource(), QStringLiteral("LBL_") + type)
                              : m_caption);

    bool result = false;
    if (ok) {
        // The outcome of save decides both result and window: 1 accepts with result true; -1
        // accepts with result false, so show answers False; 0 leaves the window open for another
        // try. The references captured stay valid because exec below returns before these locals
        // go.
        QObject::connect(ok, &QPushButton::clicked, &window, [this, mode, saveOnOK, &window, &result] {
            try {
                const int outcome = save(mode, saveOnOK);
                result = outcome > 0;
                if (outcome != 0) window.accept();  // a refused save keeps the window and the edits
            } catch (...) {
                // A refusal before sending (missing mandatory values) is shown; the edits stay.
                ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes:cmdOK_Click"));
            }
        });
    }
    QObject::connect(cancel, &QPushButton::clicked, &window, [&window] { window.cancel(); });
    if (mode != kDisplay) {
        // Esc or the title bar's close with changed values asks first (a stray Esc, meant for a
        // list that had closed already, threw every change away without a word).
        window.mayDiscard = [&attributes, type, mode, values] {
            try {
                if (!attributes.HasUnsavedChanges()) return true;
                const QStringList keyValues = zyl::IsArray(values) ? zyl::toArray(values).toStringList() : QStringList();
                // A new object has no keys yet, so it is named by its type alone, with "the new"
                // in front.
                QString object = modUserText::ObjectText(type, mode == kCreate ? QStringList() : keyValues);
                if (mode == kCreate) object = QStringLiteral("the new ") + object;
                QString question = zyl::resText(attributes.Resource(), QStringLiteral("MSG_DISCARD_ATTRIBUTE_CHANGES"), {object});
                // A text that comes back empty or as its own key counts as not found, and the
                // English question takes its place.
                if (question.isEmpty() || question == QLatin1String("MSG_DISCARD_ATTRIBUTE_CHANGES"))
                    question = QStringLiteral("Do you want to discard your changes to %1?").arg(object);
                return zyl::askDiscard(question, zyl::resText(attributes.Resource(), QStringLiteral("LBL_APP_NAME")));
            } catch (...) {
                // When the question itself fails, the error is shown and the window closes, giving
                // up the edits.
                ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("IclsAttributes:Form_QueryUnload"));
                return true;
            }
        };
    }
    const int answer = window.exec();
    if (mode == kDisplay) return answer == QDialog::Rejected || answer == QDialog::Accepted;
    // Accepted alone is not enough: an update with nothing changed also accepts the window, but
    // with result false.
    const bool done = answer == QDialog::Accepted && result;
    if (done && saveOnOK && (mode == kCreate || mode == kUpdate)) {
        // The handler gets the address of a local, valid only during the emit, so it must be
        // connected directly and not queued. objData already holds the saved object's control.
        int choice = mode == kCreate ? 2 : 1;
        emit UserChoiceExecuted(&choice);
    }
    // An OK that raised after taking the rows leaves the window open; if the user then cancels,
    // those rows are dropped here.
    if (!done) m_gridData = QVariant();
    return done;
}

// OK of the window: 1 saved (close with success), -1 nothing to save (close), 0 refused by
// the server (stay open; the control has shown the messages).
int IclsAttributes::save(int mode, bool saveOnOK) {
    QObject* control = m_control.get();
    IAttributesControl& attributes = zyl::attributesControl(control);
    // No response at all counts as refused. The code is put in upper case before the comparison.
    auto accepted = [&attributes] {
        QObject* response = zyl::toObject(attributes.LastActionResponse());
        if (!response) return false;
        const QString code = zyl::vbText(zyl::GetProperty(response, QStringLiteral("ResultCode"))).toUpper();
        return clsCommWrapper2::IsSuccessCode(code);
    };
    switch (mode) {
    case kCreate:
        if (!saveOnOK) {
            // Only the values: checked as a save would check them, then left for the caller.
            QString missing;
            // Missing mandatory values raise, and the OK handler shows the message and keeps the
            // window; failed typed values return 0, which keeps it too.
            if (!attributes.CheckMandatory(missing)) {
                const QObject* resource = attributes.Resource();
                // Without a resource the fixed texts are empty, but the message still lists the
                // missing fields.
                auto text = [resource](const char* key) {
                    return resource ? zyl::resText(const_cast<QObject*>(resource), QLatin1String(key))
                                    : QString();
                };
                const QString lf = QStringLiteral("\n");
                zyl::vbRaise(zyl::err::UserError, text("MSG_MANDATORY_FIELDS_1") + lf + missing + lf +
                                                      text("MSG_MANDATORY_FIELDS_2") + lf + text("MSG_MANDATORY_FIELDS_3"));
            }
            if (!attributes.ValidateFields()) return 0;
            m_gridData = attributes.arrGridData();
            return 1;
        }
        attributes.CreateObject();
        return accepted() ? 1 : 0;
    case kUpdate: {
        // The response is remembered so that an answer from an earlier OK is not taken for this
        // one. If UpdateObject leaves the same response object in place, no new answer came and
        // the save counts as refused, even when the old code was a success.
        const QVariant before = attributes.LastActionResponse();
        attributes.UpdateObject();
        if (!attributes.isUpdated()) return -1;  // nothing changed
        const QVariant after = attributes.LastActionResponse();
        if (zyl::toObject(before) == zyl::toObject(after)) return 0;
        return accepted() ? 1 : 0;
    }
    // Multi-update sends nothing: the rows and, where there is one, the steps entry are copied out
    // for the caller. The method buffer starts empty again, so no entry from an earlier OK
    // remains.
    default: {
        m_gridData = attributes.arrGridData();
        const zyl::Collection buffer = attributes.Buffer();
        m_methodBuffer = zyl::Collection();
        if (buffer.Exists(QStringLiteral("STEPS_METHOD")))
            m_methodBuffer.Add(buffer.item(QStringLiteral("STEPS_METHOD")), QStringLiteral("STEPS_METHOD"));
        return 1;
    }
    }
}

}  // namespace zylattrs

// Must run before the dialog is created by identifier where no plugin supplies it; ZylAttrsPlugin
// answers to the same identifier.
void registerZylAttrsComponent() {
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"),
                           [] { return std::make_shared<zylattrs::IclsAttributes>(); });
}
