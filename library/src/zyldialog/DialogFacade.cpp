/*
 * Shows a modal dialog described by a named section of an XML settings file and answers whether it
 * was confirmed. The setters prepare a state object; Showdialog narrows that state's XML to the
 * section, takes size and caption from it, then builds the window and blocks in its event loop.
 * UnloadDialog may be called from inside that loop, so Showdialog watches the state through a weak
 * pointer and the result is copied to m_lastResult before the state goes.
 */
#include "DialogFacade.h"

#include "clsdialog.h"
#include "frmDialog.h"
#include "modDialog.h"

#include "ModGeneral.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Logging.h"
#include "Variant.h"
#include "xml/Xml.h"
#include "xml/XmlText.h"

namespace zyldialog {

namespace {

constexpr double maxTwips = 60000;

// The number a size element holds, or nothing when it holds no number.
std::optional<int> sizeOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !zyl::IsNumeric(trimmed)) return std::nullopt;
    const double value = zyl::CDbl(trimmed);
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!(value >= 0)) return std::nullopt;
    // The bound comes before the conversion, so a huge number cannot overflow int: "75000" gives
    // 60000, "6795.9" gives 6795.
    return int(qMin(value, maxTwips));
}

}  // namespace

DialogFacade::DialogFacade() { makeState(); }

DialogFacade::~DialogFacade() {
    if (m_objDialog) m_objDialog->UnloadDialog();
}

void DialogFacade::makeState() {
    m_objDialog = std::make_unique<clsdialog>();
    // Signal to signal; each new state needs its own connection, as the old one went with its
    // state.
    connect(m_objDialog.get(), &clsdialog::OnOk, this, &DialogFacade::OnOk);
}

void DialogFacade::setHost(QObject* host) {
    if (!m_objDialog) makeState();
    m_objDialog->setHost(host);
}

void DialogFacade::setBuffer(const zyl::Collection& buffer) {
    if (!m_objDialog) makeState();
    m_objDialog->setBuffer(buffer);
}

void DialogFacade::setCallingClass(QObject* callingClass) {
    if (!m_objDialog) makeState();
    m_objDialog->setCallingClass(callingClass);
}

QObject* DialogFacade::Host() const { return m_objDialog ? m_objDialog->Host() : nullptr; }

zyl::Collection DialogFacade::Buffer() const {
    return m_objDialog && m_objDialog->hasBuffer() ? m_objDialog->Buffer() : zyl::Collection();
}

QObject* DialogFacade::CallingClass() const { return m_objDialog ? m_objDialog->CallingClass() : nullptr; }

void DialogFacade::UnloadDialog() {
    if (!m_objDialog) return;
    m_objDialog->UnloadDialog();
    // Closing the state leaves its Result alone, so it can still be read here for a Showdialog
    // waiting in exec.
    m_lastResult = m_objDialog->Result();
    // The state may be raising its OnOk right now (a caller that unloads from its handler):
    // it goes when the event loop next runs.
    m_objDialog.release()->deleteLater();
}

QVariant DialogFacade::Showdialog(const QString& strSection) {
    if (!m_objDialog) makeState();
    QPointer<clsdialog> dialog(m_objDialog.get());
    dialog->setResult(false);
    m_lastResult = false;
    if (dialog->Form()) return false;  // already showing: one window per state
    int widthTwips = 0;
    int heightTwips = 0;
    QString captionKey;
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + modDialog::sectionFileName();
        QString error;
        if (!dialog->SectionXml().loadFile(path, error)) return false;
        // The name becomes part of an XPath expression, so anything but an XML name is refused
        // first.
        if (!zyl::isXmlName(strSection)) return false;
        const zyl::XmlNode node = dialog->SectionXml().selectSingleNode(QStringLiteral("//") + strSection);
        if (node.isNull()) return false;
        // From here the wrapper holds just this section, so the "//" searches below, and the
        // window's later one for CONTROL_ID, cannot match another section.
        if (!dialog->SectionXml().loadXml(node.xml(), error)) return false;
        const std::optional<int> width = sizeOf(dialog->SectionXml().getNodeValue(QStringLiteral("//FORM_WIDTH")));
        const std::optional<int> height = sizeOf(dialog->SectionXml().getNodeValue(QStringLiteral("//FORM_HEIGHT")));
        if (!width || !height) {
            qCWarning(lcDialog) << "Iclsdialog:Showdialog: the section" << strSection << "has no size in twips";
            return false;
        }
        widthTwips = *width;
        heightTwips = *height;
        captionKey = dialog->SectionXml().getNodeValue(QStringLiteral("//FORM_CAPTION"));
    } catch (...) {
        zyl::logSkippedStep(lcDialog(), "Iclsdialog:Showdialog", QStringLiteral("showing the section ") + strSection);
        return false;
    }

    auto form = std::make_unique<frmDialog>();
    form->setDialog(dialog);
    dialog->setForm(form.get());
    ModGeneral::SetMousePointer(0);
    form->ApplySectionLayout(widthTwips, heightTwips, dialog->resourceText(captionKey));
    form->exec();
    // Counts only when the state was deleted during exec; a state that is still there gives its
    // own Result.
    bool result = m_lastResult;
    if (dialog) {
        if (dialog->Form() == form.get()) dialog->setForm(nullptr);
        result = dialog->Result();
    }
    form.reset();
    return result;
}

}  // namespace zyldialog
