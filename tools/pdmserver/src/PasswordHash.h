#pragma once
// Salted password hashes: PBKDF2-HMAC-SHA256, stored as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>". Passwords are never
// stored, logged or echoed in the clear.

#include <QByteArray>
#include <QString>

namespace pdm {

inline constexpr int kPasswordIterations = 50000;

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length = 32);
// A new hash with a random salt.
QString hashPassword(const QString& password, int iterations = kPasswordIterations);
// True when the password matches the stored hash (compared in constant time).
bool verifyPassword(const QString& password, const QString& stored);

}  // namespace pdm
