#pragma once
// The cipher component "zylcrypt.IclsEncrypt" (an outside component without a stand-in in
// this system): the printing library's clsCryptWrapper reads the connection's password with
// it, through this interface.

#include <QString>
#include <QtPlugin>

class IEncrypt {
public:
    virtual ~IEncrypt() = default;
    virtual QString EncryptString(const QString& text, const QString& key) = 0;
    virtual QString DecryptString(const QString& text, const QString& key) = 0;
};

#define IEncrypt_iid "org.zyl.IEncrypt/1.0"
Q_DECLARE_INTERFACE(IEncrypt, IEncrypt_iid)
