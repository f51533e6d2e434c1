#pragma once
// The printing library's wrapper of the cipher component "zylcrypt.IclsEncrypt" (outside the
// system, which ships none). Creating the wrapper creates the component (429 when there is
// none) and reads the key: it is not compiled in, but read from the settings folder's
// "zylcrypt.xml" (docs/FORMATS.md, "Cipher key"): six groups of two lower-case letters
// joined by underscores ("ab_cd_ef_gh_ij_kl"); a missing file or a key of another form
// raises 5. The one key serves both directions. Keys and texts are never logged.

#include <QObject>
#include <QString>

#include <memory>

namespace zylprint {

class clsCryptWrapper {
public:
    clsCryptWrapper();
    ~clsCryptWrapper();

    // The component's "EncryptString" / "DecryptString" by name with the text and the key.
    QString EncryptString(const QString& text);
    QString DecryptString(const QString& text);

    // True for a key of the required form.
    static bool isKeyForm(const QString& key);

private:
    std::shared_ptr<QObject> m_cipher;
    QString m_key;
};

}  // namespace zylprint
