/*
 * Joins the cipher component to a key read from the settings folder; an object exists only when
 * both were obtained, so the two text operations use them without a test.
 */
#include "clsCryptWrapper.h"

#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QRegularExpression>

namespace zylprint {

// The component is created before the settings are read, so when both are missing its error is the
// one raised.
clsCryptWrapper::clsCryptWrapper() : m_cipher(zyl::createObjectAs<IEncrypt>(QStringLiteral("zylcrypt.IclsEncrypt"))) {
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylcrypt.xml");
    clsXmlWrapper settings;
    QString error;
    if (!settings.loadFile(path, error))
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("No cipher key: %1 cannot be read").arg(path),
                     QStringLiteral("clsCryptWrapper"));
    const QString key = settings.getNodeValue(QStringLiteral("/ZYLCRYPT/@KEY"));
    // Tested before it is stored. The message names the file but not the text of the key.
    if (!isKeyForm(key))
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The cipher key in %1 is not of its form").arg(path),
                     QStringLiteral("clsCryptWrapper"));
    m_key = key;
}

clsCryptWrapper::~clsCryptWrapper() = default;

bool clsCryptWrapper::isKeyForm(const QString& key) {
    // One pair, then five times an underscore and a pair: 2 + 5 * 3 = 17 characters.
    static const QRegularExpression form(QStringLiteral("^[a-z]{2}(_[a-z]{2}){5}$"));
    return form.match(key).hasMatch();
}

QString clsCryptWrapper::EncryptString(const QString& text) {
    return m_cipher->EncryptString(text, m_key);
}

QString clsCryptWrapper::DecryptString(const QString& text) {
    return m_cipher->DecryptString(text, m_key);
}

}  // namespace zylprint
