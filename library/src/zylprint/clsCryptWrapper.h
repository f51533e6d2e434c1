#pragma once
// The printing library's wrapper of the cipher component "zylcrypt.IclsEncrypt" (outside the
// system, which ships none). Creating the wrapper creates the component (429 when there is
// none, 13 when it does not offer IEncrypt) and reads the key: it is not compiled in, but read from the settings folder's
// "zylcrypt.xml" (docs/FORMATS.md, "Cipher key"): six groups of two lower-case letters
// joined by underscores ("ab_cd_ef_gh_ij_kl"); a missing file or a key of another form
// raises 5. The one key serves both directions. Keys and texts are never logged.

#include "IEncrypt.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zylprint {

class clsCryptWrapper {
public:
    clsCryptWrapper();
    ~clsCryptWrapper();

    // The component's EncryptString / DecryptString (IEncrypt) with the text and the key.
    QString EncryptString(const QString& text);
    QString DecryptString(const QString& text);

    // True for a key of the required form.
    static bool isKeyForm(const QString& key);

private:
    std::shared_ptr<IEncrypt> m_cipher;
    QString m_key;
};

}  // namespace zylprint
